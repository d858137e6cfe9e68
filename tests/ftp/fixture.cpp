/*
 * Implements the FTP test helpers: a loopback FTP server that runs only inside a private network
 * namespace, and a scripted TCP server that answers control-connection lines through a callback
 * and collects passive data. It also writes a file holding every byte value and builds the
 * Publishing fixture around a publisher over its own records. The namespace is entered once during
 * static initialisation, while only one thread exists. havePrivateNetwork tries again on demand if
 * that failed, and LoopbackServer::start calls it before it starts the server.
 */
#include "tests/ftp/fixture.h"

#include "app/ftp/ftpprogress.h"
#include "tests/support/test_env.h"

#include <QFile>

namespace lumvane::test {

namespace {
// Entered while the program still has one thread: before main.
const bool g_entered = ftprig::privateNetwork(nullptr);
} // namespace

bool havePrivateNetwork(QString* why)
{
    QString reason;
    // When entering the namespace at start-up failed, one more attempt is made now, and reason
    // collects the cause for the skip message.
    if (!g_entered && !ftprig::privateNetwork(&reason)) {
        if (why)
            *why = QStringLiteral("no private network namespace for a server on port 21 (") + reason + QLatin1Char(')');
        return false;
    }
    return true;
}

std::unique_ptr<LoopbackServer> LoopbackServer::start(QString* why, ftprig::Options options)
{
    if (!havePrivateNetwork(why))
        return nullptr;
    auto server = std::unique_ptr<LoopbackServer>(new LoopbackServer);
    // An empty root gets a new folder of its own, which root() then reports.
    if (options.root.isEmpty())
        options.root = freshDir(QStringLiteral("ftproot"));
    server->root_ = options.root;
    server->server_ = std::make_unique<ftprig::Server>(options);
    if (!server->server_->started()) {
        *why = QStringLiteral("no loopback FTP server: ") + server->server_->error();
        return nullptr;
    }
    return server;
}

QStringList LoopbackServer::verbs() const
{
    QStringList verbs;
    // The verb is the text before the first space, upper-cased, so "stor a.jpg" becomes "STOR".
    for (const QString& line : commands())
        verbs << line.section(QLatin1Char(' '), 0, 0).toUpper();
    return verbs;
}

ScriptedServer::ScriptedServer(QByteArray greeting, quint16 port) : greeting_(std::move(greeting))
{
    server_.listen(QHostAddress::LocalHost, port);
    data.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
        QTcpSocket* socket = server_.nextPendingConnection();
        // control_ tracks only the newest connection; afterData and repeat() write to that one.
        control_ = socket;
        if (!greeting_.isEmpty())
            socket->write(greeting_);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            inbox_ += socket->readAll();
            qsizetype end;
            // Splits the buffered bytes at each CRLF. A partial line stays in inbox_ until the
            // rest arrives, and each complete line is recorded before OnCommand's reply, if any,
            // is written.
            while ((end = inbox_.indexOf("\r\n")) >= 0) {
                const QString line = QString::fromUtf8(inbox_.left(end));
                inbox_.remove(0, end + 2);
                received << line;
                if (OnCommand)
                    socket->write(OnCommand(line));
            }
        });
    });
    QObject::connect(&data, &QTcpServer::newConnection, [this] {
        QTcpSocket* socket = data.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { dataReceived += socket->readAll(); });
        // Bytes still buffered are read before afterData goes out on the control connection, so
        // dataReceived is complete when the reply and OnDataClosed follow.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            dataReceived += socket->readAll();
            if (control_ && !afterData.isEmpty())
                control_->write(afterData);
            if (OnDataClosed)
                OnDataClosed();
        });
    });
}

void ScriptedServer::repeat(const QByteArray& reply, int ms)
{
    // Dropping the earlier timeout connection means that only the latest reply repeats.
    repeat_.disconnect();
    QObject::connect(&repeat_, &QTimer::timeout, [this, reply] {
        // A reply is sent, and counted in repeated_, only while the control connection is up.
        if (control_ && control_->state() == QAbstractSocket::ConnectedState) {
            control_->write(reply);
            ++repeated_;
        }
    });
    repeat_.start(ms);
}

QString writeEveryByteFile(const QString& path, int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i & 0xFF);
    writeFile(path, bytes);
    return path;
}

Publishing::Publishing(const QString& folder)
{
    // An entry of -1 means a plain network connection with no dial-up.
    contact.dialUpEntry = -1;
    ftp.showFtpProgress = 1;
    settings().ftpHost.set(QStringLiteral("127.0.0.1"));
    settings().ftpUserName.set(QStringLiteral("bob"));
    settings().ftpPassword.set(QStringLiteral("secret"));
    settings().ftpFolder.set(folder);
    // Each status text the publisher reports is appended to status, where the tests search it.
    tftppublisherfields fields{ftp, contact, extra, manager, [this](const QString& text) { status << text; }};
    fields.TimedCaptureLine = &timedLine;
    fields.AutoCaptureLine = &captureLine;
    fields.DescriptionLine = &description;
    publisher = std::make_unique<tftppublisher>(std::move(fields));
    // Short enough for a test; long enough for a loaded machine.
    publisher->FtpTimeoutMs = 10000;
}

QStringList Publishing::progressLines() const { return publisher->Progress().Lines(); }

} // namespace lumvane::test
