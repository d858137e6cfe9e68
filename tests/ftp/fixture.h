#pragma once
// Helpers of the FTP tests: the loopback server on port 21 (in the test
// program's private network namespace), a small scripted server for replies
// no real server sends, and a publisher over records of its own.

#include "app/ftp/ftppublisher.h"
#include "app/timedcapture/lumvaneconf.h"
#include "platform/prompt.h"
#include "tools/ftpserver/ftprig.h"

#include <QLabel>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lumvane::test {

// A real server on 127.0.0.1:21 serving a fresh folder; skips the running
// test (with the reason) when the private network or pyftpdlib is missing.
#define LUMVANE_FTP_SERVER(var, ...)                                                                          \
    std::unique_ptr<::lumvane::test::LoopbackServer> var##_holder;                                            \
    {                                                                                                          \
        QString why;                                                                                           \
        var##_holder = ::lumvane::test::LoopbackServer::start(&why, ##__VA_ARGS__);                            \
        if (!var##_holder)                                                                                     \
            GTEST_SKIP() << why.toStdString();                                                                 \
    }                                                                                                          \
    ::lumvane::test::LoopbackServer& var = *var##_holder

class LoopbackServer {
public:
    // Nothing, with the reason, when no server can run here.
    static std::unique_ptr<LoopbackServer> start(QString* why, ftprig::Options options = {});
    // The folder the server serves.
    const QString& root() const { return root_; }
    QStringList commands() const { return server_->commands(); }
    // The commands without their arguments.
    QStringList verbs() const;

private:
    QString root_;
    std::unique_ptr<ftprig::Server> server_;
};

// True when a private network namespace is there (the reason in why when not).
bool havePrivateNetwork(QString* why);

// A server for one connection at a time on a loopback port (a free one
// unless given): sends the greeting (when not empty) and answers each
// command line with what the script returns (nothing: silence).
class ScriptedServer {
public:
    explicit ScriptedServer(QByteArray greeting = "220 Scripted server\r\n", quint16 port = 0);
    quint16 port() const { return server_.serverPort(); }
    std::function<QByteArray(const QString& line)> OnCommand;
    QStringList received;
    // A second listening socket for passive data connections; what arrives
    // there, and what the control connection is sent once a data
    // connection has closed.
    QTcpServer data;
    QByteArray dataReceived;
    QByteArray afterData;
    // Called once a data connection has closed, after afterData is sent.
    std::function<void()> OnDataClosed;
    // From now on sends reply on the control connection every ms of real
    // time, until the server ends; repeated() counts the sendings.
    void repeat(const QByteArray& reply, int ms);
    int repeated() const { return repeated_; }

private:
    QTimer repeat_;
    int repeated_ = 0;
    QTcpServer server_;
    QTcpSocket* control_ = nullptr;
    QByteArray greeting_;
    QByteArray inbox_;
};

// A file of size bytes where byte i is i mod 256 (every byte value).
QString writeEveryByteFile(const QString& path, int size);

// A publisher over records of its own, with the status lines it wrote.
struct Publishing {
    kx::tftpconfigdata ftp = kx::defaultFtpConfigData();
    kx::tcontactdata contact = kx::defaultContactData();
    kx::textradata extra = kx::defaultExtraData();
    tlumvanemanager manager;
    QLabel timedLine;
    QLabel captureLine;
    QLabel description;
    QStringList status;
    std::unique_ptr<tftppublisher> publisher;

    // A network connection (no dial-up) to 127.0.0.1 as bob with password
    // secret into folder, with FTP progress shown.
    explicit Publishing(const QString& folder = QString());
    tlumvanesettings& settings() { return manager.Settings; }
    QStringList progressLines() const;
};

} // namespace lumvane::test
