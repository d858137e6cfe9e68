#pragma once
// Real servers on loopback for the mail and version-check tests: the small
// SMTP sink and the HTTP server of servers/, each run as its own Python
// process for the life of one object.

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace lumvane::test {

class PythonServer {
public:
    // Starts servers/<script> with the arguments and waits for its port.
    PythonServer(const QString& script, const QStringList& arguments = {});
    ~PythonServer();
    PythonServer(const PythonServer&) = delete;
    PythonServer& operator=(const PythonServer&) = delete;

    int port() const { return port_; }
    // Stops the server and returns the JSON lines it printed.
    QList<QJsonObject> stop();

private:
    QProcess process_;
    int port_ = 0;
    QByteArray output_;
};

// The path of a file in servers/.
QString serverFile(const QString& name);

// A loopback port where nothing listens.
int closedPort();

// Stores the text as a value of the MD-Lumvane settings key.
void setMdValue(const char* name, const QString& text);

} // namespace lumvane::test
