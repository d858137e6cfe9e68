#pragma once
// A real FTP server for tests and benchmarks: pyftpdlib on loopback port 21,
// inside a private network namespace that the calling process enters first.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace lumvane::ftprig {

// Moves the calling process into a network namespace of its own with the
// loopback interface up (as root a plain network namespace, otherwise inside
// a user namespace as well). Call it while the process has one thread, before
// anything else starts one. Returns false with the reason when no namespace
// can be made; the process then stays where it was.
bool enterPrivateNetwork(QString* why);
// The outcome of the first call of enterPrivateNetwork, made once.
bool privateNetwork(QString* why);

// The Python that has pyftpdlib, or empty.
QString python();

struct Options {
    QString root;                     // the folder the users see
    QString user = QStringLiteral("bob");
    QString password = QStringLiteral("secret");
    int port = 21;
    int readLimit = 0;                // upload bytes per second; 0 unlimited
    bool epsv = true;                 // false: EPSV is not understood
    QString refuse;                   // a file name STOR refuses
};

class Server {
public:
    explicit Server(const Options& options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool started() const { return started_; }
    const QString& error() const { return error_; }
    const Options& options() const { return options_; }
    // The server process's id (0 when it did not start).
    qint64 processId() const { return process_ ? process_->processId() : 0; }
    // Every command received so far, in order ("PASS" without its argument).
    QStringList commands() const;

    // What the server timed on its side, in the order it ended: each
    // upload from its STOR command to the file written whole ("upload",
    // the file's name), each session from connection to disconnection
    // ("session", the name of its first upload or "-").
    struct Timing {
        QString what;
        QString name;
        double seconds = 0;
    };
    std::vector<Timing> timings() const;

private:
    Options options_;
    QString log_;
    QString timings_;
    std::unique_ptr<QProcess> process_;
    bool started_ = false;
    QString error_;
};

} // namespace lumvane::ftprig
