#pragma once
// TFTP: a small FTP client over QTcpSocket for uploads. Every operation is
// blocking: it returns when its work is over, and keeps processing the
// program's messages meanwhile, so that a Stop button can cancel it. Only
// passive data connections are made, and only to the host the control
// connection reached. The client never writes a password anywhere: not in
// its reply texts, its error texts or its state texts.
//
// Failures either raise lumvane::FtpError or, while OnError is set, are
// reported through OnError and the operation returns. Each failure is also
// kept in the pending error list (FtpErrors).

#include "platform/error.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

class QFile;
class QTcpSocket;

namespace lumvane {

// Connection states (State).
enum : quint16 {
    ftpNotConnected = 0,
    ftpResolvingHost = 1,
    ftpHostResolved = 2,
    ftpConnecting = 3,
    ftpConnected = 4,
    ftpDisconnecting = 5,
    ftpDisconnected = 6,
};

// Protocol states (ProtocolState).
enum : quint16 {
    ftpBase = 0,           // no session
    ftpAuthentication = 1, // connected, not logged in
    ftpTransaction = 2,    // logged in
};

// Transfer types of FtpSetType.
enum : int { ftpAscii = 1, ftpImage = 2 };

// How the client gets through an FTP proxy ("firewall"):
//   Off            straight to the host;
//   Site           to the firewall, log in there when a firewall user is set,
//                  "SITE host", then the user's own login;
//   Open           as Site with "OPEN host";
//   User Login     to the firewall, log in there, then "USER user@host";
//   User No Login  to the firewall, "USER user@host".
enum class FirewallMode : quint16 { Off = 0, Site = 1, Open = 2, UserLogin = 3, UserNoLogin = 4 };

struct FtpFirewall {
    QString Host;
    FirewallMode Mode = FirewallMode::Off;
    QString Password;
    int Port = 0; // 0 or less: 21
    QString UserName;
};

class FtpError : public Error {
public:
    FtpError(int code, const QString& text) : Error(text), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// One failure, as the pending error list and OnError give it.
struct FtpErrorItem {
    int Code = 0;         // the server's reply code, or one of the client's own below
    QString Description;
};

// Codes of failures that are not a server's reply.
enum : int {
    ftpErrorBusy = 10001,        // another operation is running
    ftpErrorNotConnected = 10002,
    ftpErrorConnect = 10003,     // the control connection could not be made or was lost
    ftpErrorTimeout = 10004,     // the server stayed silent too long
    ftpErrorProtocol = 10005,    // a reply the client cannot read, or one too long
    ftpErrorDataConnection = 10006,
    ftpErrorLocalFile = 10007,
    ftpErrorArgument = 10008,    // a name with a line break or NUL in it
};

// What OnError receives. CancelDisplay is left as it comes.
struct FtpErrorArgs {
    int Number = 0;
    QString Description;
    int Scode = 0;
    QString Source;
    QString HelpFile;
    int HelpContext = 0;
    bool CancelDisplay = false;
};

class TFTP : public QObject {
public:
    // The longest reply line and the longest whole reply a server may send.
    static constexpr int kMaxReplyLine = 8 * 1024;
    static constexpr int kMaxReply = 64 * 1024;

    explicit TFTP(QObject* parent = nullptr);
    ~TFTP() override;
    TFTP(const TFTP&) = delete;
    TFTP& operator=(const TFTP&) = delete;

    // ---- properties ----
    // Kept for the callers that set it; every operation blocks.
    bool Blocking = true;
    // How long the server may stay silent (connecting, a reply, the data
    // connection making no progress) before the operation fails.
    qint64 TimeoutMs = 60000;
    // Preliminary (1xx) replies show that the server is alive, but they
    // cannot hold an operation up for ever: a final reply must come within
    // this many times TimeoutMs of the command (of the connection, for the
    // greeting; of the end of the data, for an upload): two minutes with
    // the default time-out. Then the operation fails as if the server had
    // stayed silent.
    static constexpr int kFinalReplyFactor = 2;
    quint16 State() const { return state_; }
    quint16 ProtocolState() const { return protocolState_; }
    // The server's last reply, its lines joined by CR LF.
    const QString& ReplyString() const { return reply_; }
    int ReplyCode() const { return replyCode_; }
    bool Busy() const { return busy_; }
    QString StateString() const;
    QString ProtocolStateString() const;
    // The folder the last FtpPrintDir reported.
    const QString& RemoteDirectory() const { return remoteDirectory_; }
    // Bytes sent by the running or last upload.
    qint64 BytesSent() const { return bytesSent_; }

    // ---- operations ----
    void FtpConnectHost(const QString& host, int port);
    void FtpAfterConnect();
    void FtpLogin(const QString& userName, const QString& password);
    void FtpChangeDir(const QString& folder);
    void FtpPrintDir();
    void FtpSetType(int type);
    void FtpSendFile(const QString& localFile, const QString& remoteFile);
    void FtpQuit();
    // Stops the operation in progress: an upload is aborted (ABOR), anything
    // else drops the connection. Busy is clear when this returns.
    void FtpCancel();

    // ---- pending errors ----
    int ErrorCount() const { return static_cast<int>(errors_.size()); }
    // 1-based; raises outside 1..ErrorCount.
    FtpErrorItem ErrorItem(int n) const;
    void ClearErrors() { errors_.clear(); }

    // ---- firewall ----
    FtpFirewall Firewall;
    // A line on how the client reaches the server (no password in it).
    QString FirewallStatus() const;

    // ---- events ----
    std::function<void(FtpErrorArgs&)> OnError;
    std::function<void(int state)> OnStateChanged;
    std::function<void(int protocolState)> OnProtocolStateChanged;
    std::function<void(bool isBusy)> OnBusy;
    std::function<void()> OnCancel;
    std::function<void()> OnChangeDir;
    std::function<void()> OnPrintDir;
    std::function<void()> OnType_;
    std::function<void(qint64 bytesSent)> OnDocInput;

private:
    struct Reply {
        int code = 0;
        QString text;
    };
    enum class Wait { Done, TimedOut, Ended, Cancelled };
    class Operation;

    bool firewallUsed() const;
    void setState(quint16 state);
    void setProtocolState(quint16 state);
    [[noreturn]] void fail(int code, const QString& text);
    void failReply(const Reply& reply);
    void reportFailure(int code, const QString& text);
    static constexpr qint64 kNoDeadline = std::numeric_limits<qint64>::max();
    // Pumps messages until done() holds; the clock restarts at each sign of
    // life from the server, but the wait never goes past deadlineMs (on the
    // clock service's monotonic clock).
    Wait waitUntil(quint64 op, const std::function<bool()>& done, qint64 timeoutMs,
                   qint64 deadlineMs = kNoDeadline);
    void readControl();
    void protocolError(const QString& text);
    void dropConnection();
    void resetDataConnection();
    void command(const QString& verb, const QString& argument = QString());
    Reply awaitReply(quint64 op, qint64 deadlineMs = kNoDeadline);
    // The final reply, skipping preliminary ones, within kFinalReplyFactor
    // times TimeoutMs from now.
    Reply awaitFinalReply(quint64 op);
    // The command's first reply (a preliminary one included).
    Reply exchange1(quint64 op, const QString& verb, const QString& argument);
    // The command's final reply.
    Reply exchange(quint64 op, const QString& verb, const QString& argument = QString());
    void login(quint64 op, const QString& userName, const QString& password);
    void openDataConnection(quint64 op);
    void sendData(quint64 op, QFile& file);
    void runOperation(const std::function<void(quint64 op)>& body, bool needsSession);

    QTcpSocket* control_;
    QTcpSocket* data_;
    quint16 state_ = ftpNotConnected;
    quint16 protocolState_ = ftpBase;
    QString reply_;
    int replyCode_ = 0;
    QString remoteDirectory_;
    QString remoteHost_;       // the host the user asked for
    QHostAddress peer_;        // where the control connection goes
    bool epsvRefused_ = false;
    bool busy_ = false;
    bool transferring_ = false;
    quint64 op_ = 0;           // the running operation; a new number ends it
    qint64 lastActivity_ = 0;
    qint64 bytesSent_ = 0;
    QByteArray inbox_;         // control bytes not yet read as lines
    std::vector<QString> partial_; // lines of a reply still coming
    qsizetype partialSize_ = 0;
    std::deque<Reply> replies_;
    QString controlError_;     // why the control connection ended
    int controlErrorCode_ = 0;
    bool cancelling_ = false;
    std::vector<FtpErrorItem> errors_;
};

} // namespace lumvane
