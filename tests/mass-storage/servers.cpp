/*
 * Runs a Python script from the servers folder as a child process and learns its port from the
 * first line it prints, which must start with "PORT ". Later output is kept and parsed as one JSON
 * object per line when the server stops; the destructor also calls stop(), so the process never
 * outlives the object. Two helpers find a loopback port with no listener and store a text value
 * under the MD settings key.
 */
#include "tests/mass-storage/servers.h"

#include "platform/settings/settings_key.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace lumvane::test {

QString serverFile(const QString& name) { return QStringLiteral(LUMVANE_SERVERS_DIR "/") + name; }

PythonServer::PythonServer(const QString& script, const QStringList& arguments)
{
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process_.start(QStringLiteral(LUMVANE_PYTHON), QStringList{serverFile(script)} + arguments);
    if (!process_.waitForStarted(10000)) {
        ADD_FAILURE() << "cannot start " << script.toStdString();
        return;
    }
    // Reads stdout until a newline has arrived or 10 s pass with no new data. Bytes after the
    // first line stay in output_ for stop().
    while (!output_.contains('\n') && process_.waitForReadyRead(10000))
        output_ += process_.readAllStandardOutput();
    const qsizetype end = output_.indexOf('\n');
    const QByteArray first = output_.left(end);
    output_ = output_.mid(end + 1);
    if (!first.startsWith("PORT ")) {
        ADD_FAILURE() << script.toStdString() << " did not start: " << process_.readAllStandardError().toStdString();
        return;
    }
    // port_ stays 0 when the process fails to start or its first line lacks the prefix.
    port_ = first.mid(5).trimmed().toInt();
}

PythonServer::~PythonServer() { stop(); }

QList<QJsonObject> PythonServer::stop()
{
    // The process is asked to terminate first and is killed only if it has not exited within 5 s.
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    output_ += process_.readAllStandardOutput();
    QList<QJsonObject> events;
    // Blank lines are skipped, and a line that is not a JSON object yields an empty object.
    for (const QByteArray& line : output_.split('\n'))
        if (!line.trimmed().isEmpty())
            events.append(QJsonDocument::fromJson(line).object());
    output_.clear();
    return events;
}

// Listening on port 0 lets the system pick a free port. It is closed again at once, so a
// connection made right after is refused.
int closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

void setMdValue(const char* name, const QString& text)
{
    SettingsKey key;
    OpenedKey opened(key);
    key.writeBinary(QString::fromLatin1(name), text.toUtf8());
}

} // namespace lumvane::test
