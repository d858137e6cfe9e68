/*
 * Drives an FTP session in blocking calls: each public Ftp call runs its body through
 * runOperation, which marks the client busy, numbers the operation in op_ and reports an FtpError
 * through OnError or by throwing it. Bodies write commands on the control socket and wait in
 * waitUntil, which spins the event loop while readControl gathers whole replies into replies_.
 * Socket activity stamps lastActivity_, so the idle timeout restarts while traffic flows.
 * FtpCancel and the destructor raise op_, so a waiting body sees Wait::Cancelled and unwinds
 * quietly. Uploads use a passive data connection to the control connection's peer.
 */
#include "platform/net/ftpclient.h"

#include "platform/clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <optional>

namespace lumvane {

namespace {

// The operation ended by FtpCancel; it returns without an error.
struct Cancelled {};

// Upload pacing: the file is read in chunks and handed to the socket while
// less than a window of data waits to go out (the kernel's send buffer holds
// more). Small chunks are still in the processor's cache when the socket
// copies them: with 512 KiB ones an upload took twice the processor time.
constexpr qint64 kChunk = 128 * 1024;
// The pool in sendData holds kWindow / kChunk + 1 = 5 buffers, so a chunk can be read while the
// socket still holds a window's worth of earlier ones.
constexpr qint64 kWindow = 512 * 1024;
// How long a cancel waits for the server's answers to ABOR.
constexpr qint64 kAbortWaitMs = 1000;

bool hasLineBreak(const QString& text)
{
    // CR, LF and NUL all count; command and FtpSendFile refuse any name holding one.
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0));
}

// The port of an EPSV answer: "229 Entering Extended Passive Mode (|||6446|)".
int epsvPort(const QString& text)
{
    // The delimiter is whatever the first character is, required three times before the port and
    // once after: "(|||6446|)" gives 6446, any other shape 0, which openDataConnection rejects.
    static const QRegularExpression re(QStringLiteral("\\((.)\\1\\1(\\d{1,5})\\1\\)"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(2).toInt() : 0;
}

// The port of a PASV answer: "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)".
// The address in it is not used: data connections go to the control
// connection's host.
int pasvPort(const QString& text)
{
    // The first run of six numbers is taken and only the last two make the port:
    // "(h1,h2,h3,h4,25,46)" gives 25 * 256 + 46 = 6446; a part above 255 gives 0.
    static const QRegularExpression re(
        QStringLiteral("(\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3})"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return 0;
    const int high = m.captured(5).toInt();
    const int low = m.captured(6).toInt();
    return high > 255 || low > 255 ? 0 : high * 256 + low;
}

// The folder of a PWD answer: the text between the first quote and its
// closing quote, "" standing for one quote.
QString quotedFolder(const QString& text)
{
    const qsizetype start = text.indexOf(QLatin1Char('"'));
    if (start < 0)
        return QString();
    QString folder;
    // "257 \"/a\"\"b\" created" gives /a"b; text without any quote, or with no closing one, gives
    // an empty string.
    for (qsizetype i = start + 1; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('"')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                folder += QLatin1Char('"');
                ++i;
                continue;
            }
            return folder;
        }
        folder += text[i];
    }
    return QString();
}

// The first digit of the three-digit code: 1 preliminary, 2 completed, 3 more needed, 4 and 5
// failed.
int replyClass(int code) { return code / 100; }

} // namespace

TFTP::TFTP(QObject* parent) : QObject(parent), control_(new QTcpSocket(this)), data_(new QTcpSocket(this))
{
    // Both sockets connect directly, ignoring any application-wide proxy.
    for (QTcpSocket* socket : {control_, data_})
        socket->setProxy(QNetworkProxy::NoProxy);
    // Qt buffers no more than this; the rest waits in the kernel until read.
    control_->setReadBufferSize(kMaxReplyLine);
    connect(control_, &QTcpSocket::readyRead, this, [this] { readControl(); });
    connect(control_, &QAbstractSocket::stateChanged, this, [this](QAbstractSocket::SocketState s) {
        lastActivity_ = clockService().monotonicMs();
        // Any control socket change counts as activity for the idle timeout of a running wait.
        if (s == QAbstractSocket::HostLookupState)
            setState(ftpResolvingHost);
        else if (s == QAbstractSocket::ConnectingState) {
            // Stepping through ftpHostResolved lets OnStateChanged see each stage in order; a
            // direct address skips the lookup and both stages.
            if (state_ == ftpResolvingHost)
                setState(ftpHostResolved);
            setState(ftpConnecting);
        } else if (s == QAbstractSocket::UnconnectedState && state_ != ftpNotConnected && state_ != ftpDisconnected) {
            setProtocolState(ftpBase);
            setState(ftpDisconnected);
        }
    });
    // Only the first error is kept, so the aborts that follow cannot replace the cause;
    // protocolError also fills it, and FtpConnectHost clears it per connection.
    connect(control_, &QAbstractSocket::errorOccurred, this, [this] {
        if (controlError_.isEmpty())
            controlError_ = control_->errorString();
    });
    connect(data_, &QTcpSocket::bytesWritten, this, [this](qint64 bytes) {
        lastActivity_ = clockService().monotonicMs();
        // A running total of the current upload, which FtpSendFile resets to 0, as OnDocInput
        // receives it.
        bytesSent_ += bytes;
        if (OnDocInput)
            OnDocInput(bytesSent_);
    });
    connect(data_, &QAbstractSocket::stateChanged, this,
            [this] { lastActivity_ = clockService().monotonicMs(); });
}

TFTP::~TFTP()
{
    // Raising op_ tells any operation still waiting that it has ended, as FtpCancel does.
    ++op_;
    control_->abort();
    data_->abort();
}

QString TFTP::StateString() const
{
    switch (state_) {
    case ftpResolvingHost: return QStringLiteral("Resolving host");
    case ftpHostResolved: return QStringLiteral("Host resolved");
    case ftpConnecting: return QStringLiteral("Connecting");
    case ftpConnected: return QStringLiteral("Connected");
    case ftpDisconnecting: return QStringLiteral("Disconnecting");
    case ftpDisconnected: return QStringLiteral("Disconnected");
    default: return QStringLiteral("Not connected");
    }
}

QString TFTP::ProtocolStateString() const
{
    switch (protocolState_) {
    case ftpAuthentication: return QStringLiteral("Authentication");
    case ftpTransaction: return QStringLiteral("Transaction");
    default: return QStringLiteral("Base");
    }
}

QString TFTP::FirewallStatus() const
{
    if (!firewallUsed())
        return QStringLiteral("No firewall");
    static const char* const modes[] = {"Off", "Site", "Open", "User Login", "User No Login"};
    const auto mode = static_cast<size_t>(Firewall.Mode);
    // A port of zero or below shows as 21, the port connections then use; the mode's number
    // indexes the names, "unknown" past the five.
    return QStringLiteral("Firewall %1:%2, mode %3")
        .arg(Firewall.Host)
        .arg(Firewall.Port > 0 ? Firewall.Port : 21)
        .arg(QLatin1String(mode < 5 ? modes[mode] : "unknown"));
}

FtpErrorItem TFTP::ErrorItem(int n) const
{
    // Numbered from 1: the first failure kept in errors_ is item 1.
    if (n < 1 || n > ErrorCount())
        throw Error(QStringLiteral("FTP error index %1 out of range").arg(n));
    return errors_[static_cast<size_t>(n - 1)];
}

bool TFTP::firewallUsed() const { return Firewall.Mode != FirewallMode::Off; }

void TFTP::setState(quint16 state)
{
    // Only a real change reaches OnStateChanged, so repeated calls with one state are silent.
    if (state_ == state)
        return;
    state_ = state;
    if (OnStateChanged)
        OnStateChanged(state);
}

void TFTP::setProtocolState(quint16 state)
{
    if (protocolState_ == state)
        return;
    protocolState_ = state;
    if (OnProtocolStateChanged)
        OnProtocolStateChanged(state);
}

// Always throws, so no step after a failing check runs; awaitReply relies on this to end without a
// return.
void TFTP::fail(int code, const QString& text) { throw FtpError(code, text); }

void TFTP::failReply(const Reply& reply) { fail(reply.code, reply.text); }

void TFTP::reportFailure(int code, const QString& text)
{
    // Every failure is kept for ErrorItem before reporting; with no OnError handler it is thrown
    // to the caller instead.
    errors_.push_back({code, text});
    const FtpError error(code, text);
    if (!OnError)
        throw error;
    FtpErrorArgs event;
    event.Number = code;
    event.Scode = code;
    event.Description = text;
    event.Source = QStringLiteral("FTP client");
    OnError(event);
}

TFTP::Wait TFTP::waitUntil(quint64 op, const std::function<bool()>& done, qint64 timeoutMs, qint64 deadlineMs)
{
    ClockService& clock = clockService();
    // The idle time counts from the call, not from earlier traffic.
    lastActivity_ = clock.monotonicMs();
    QTimer wake;
    wake.setSingleShot(true);
    for (;;) {
        if (op_ != op)
            return Wait::Cancelled;
        if (done())
            return Wait::Done;
        // The sooner of the idle limit and the deadline: with TimeoutMs 30000, last activity at
        // 1000, deadline 20000 and now 5000, 15000 ms are left.
        const qint64 left = std::min(lastActivity_ + timeoutMs, deadlineMs) - clock.monotonicMs();
        if (left <= 0)
            return Wait::TimedOut;
        // The single-shot timer lets the event wait return no later than a second (or the time
        // left) from now, so the checks above run again even when nothing happens.
        wake.start(std::max(1, clock.timerMs(std::min<qint64>(left, 1000))));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void TFTP::protocolError(const QString& text)
{
    // The first cause wins, with ftpErrorProtocol as its code, so awaitReply reports it rather
    // than a plain closed connection.
    if (controlError_.isEmpty()) {
        controlError_ = text;
        controlErrorCode_ = ftpErrorProtocol;
    }
    dropConnection();
}

void TFTP::readControl()
{
    lastActivity_ = clockService().monotonicMs();
    // Stops once a protocol error has aborted the socket; bytes the read buffer holds back stay in
    // the kernel until the next readyRead.
    while (control_->bytesAvailable() > 0 && control_->state() == QAbstractSocket::ConnectedState) {
        inbox_ += control_->read(kMaxReplyLine);
        qsizetype end;
        while ((end = inbox_.indexOf('\n')) >= 0) {
            QByteArray bytes = inbox_.left(end);
            // Lines end at LF, with a CR before it dropped; the rest of the buffer waits for more
            // bytes.
            inbox_.remove(0, end + 1);
            if (bytes.endsWith('\r'))
                bytes.chop(1);
            if (bytes.size() > kMaxReplyLine)
                return protocolError(QStringLiteral("The server's reply is too long"));
            const QString line = QString::fromUtf8(bytes);
            // The 2 counts the CR LF of each line, so kMaxReply bounds the reply as sent.
            partialSize_ += line.size() + 2;
            if (partialSize_ > kMaxReply)
                return protocolError(QStringLiteral("The server's reply is too long"));
            // Three digits then nothing, a space or a hyphen: "200", "220 ready" and "230-Welcome"
            // all pass.
            const bool numbered = line.size() >= 3 && line[0].isDigit() && line[1].isDigit() && line[2].isDigit() &&
                                  (line.size() == 3 || line[3] == QLatin1Char(' ') || line[3] == QLatin1Char('-'));
            if (partial_.empty() && !numbered)
                return protocolError(QStringLiteral("The server sent a line that is no FTP reply"));
            partial_.push_back(line);
            const QString first = partial_.front();
            const bool multi = first.size() > 3 && first[3] == QLatin1Char('-');
            // A reply opened by "nnn-" ends only at a line with the same code and a space or
            // nothing after it: "230-Welcome", " hello", "230 Done" make one reply of code 230 and
            // three lines.
            const bool last = !multi || (partial_.size() > 1 && numbered && line.left(3) == first.left(3) &&
                                         (line.size() == 3 || line[3] == QLatin1Char(' ')));
            if (!last)
                continue;
            Reply reply;
            reply.code = first.left(3).toInt();
            QStringList lines(partial_.begin(), partial_.end());
            reply.text = lines.join(QStringLiteral("\r\n"));
            partial_.clear();
            partialSize_ = 0;
            // reply_ and replyCode_ hold the latest reply for callers; replies_ queues them for
            // the waiting operation.
            reply_ = reply.text;
            replyCode_ = reply.code;
            replies_.push_back(reply);
        }
        // What is left after whole lines is an unfinished line, too long once it passes
        // kMaxReplyLine.
        if (inbox_.size() > kMaxReplyLine)
            return protocolError(QStringLiteral("The server's reply is too long"));
    }
}

void TFTP::dropConnection()
{
    // Partial and queued replies go too, so a new connection never reads answers from the old one;
    // controlError_ stays for awaitReply to report.
    data_->abort();
    control_->abort();
    inbox_.clear();
    partial_.clear();
    partialSize_ = 0;
    replies_.clear();
    setProtocolState(ftpBase);
    if (state_ != ftpNotConnected)
        setState(ftpDisconnected);
}

void TFTP::command(const QString& verb, const QString& argument)
{
    if (control_->state() != QAbstractSocket::ConnectedState)
        fail(ftpErrorNotConnected, QStringLiteral("Not connected to an FTP server"));
    // A line break would end the command early and start another one.
    if (hasLineBreak(argument))
        fail(ftpErrorArgument, QStringLiteral("The %1 name holds a character FTP cannot send").arg(verb));
    // Unread earlier replies are dropped, so the next reply taken is this command's answer.
    replies_.clear();
    const QString line = argument.isEmpty() ? verb : verb + QLatin1Char(' ') + argument;
    control_->write((line + QStringLiteral("\r\n")).toUtf8());
}

TFTP::Reply TFTP::awaitReply(quint64 op, qint64 deadlineMs)
{
    // A reply already queued is taken even if the connection has closed since.
    const Wait wait = waitUntil(
        op, [this] { return !replies_.empty() || control_->state() != QAbstractSocket::ConnectedState; },
        TimeoutMs, deadlineMs);
    if (wait == Wait::Cancelled)
        throw Cancelled{};
    if (!replies_.empty()) {
        Reply reply = replies_.front();
        replies_.pop_front();
        return reply;
    }
    if (wait == Wait::TimedOut) {
        dropConnection();
        // fail throws, so a timeout never reaches the closed-connection report below.
        fail(ftpErrorTimeout, QStringLiteral("The server did not answer in time"));
    }
    // Socket errors leave the code 0 and report as ftpErrorConnect with the socket's text; only
    // protocolError sets a code.
    const int code = controlErrorCode_ ? controlErrorCode_ : ftpErrorConnect;
    const QString text = controlError_.isEmpty() ? QStringLiteral("The server closed the connection") : controlError_;
    dropConnection();
    fail(code, text);
}

TFTP::Reply TFTP::awaitFinalReply(quint64 op)
{
    // One deadline covers all preliminary replies, so a server sending 1xx replies forever still
    // ends within kFinalReplyFactor * TimeoutMs.
    const qint64 deadline = clockService().monotonicMs() + kFinalReplyFactor * TimeoutMs;
    Reply reply = awaitReply(op, deadline);
    while (replyClass(reply.code) == 1)
        reply = awaitReply(op, deadline);
    return reply;
}

TFTP::Reply TFTP::exchange(quint64 op, const QString& verb, const QString& argument)
{
    command(verb, argument);
    return awaitFinalReply(op);
}

void TFTP::login(quint64 op, const QString& userName, const QString& password)
{
    // A 2xx to USER means no password is needed; 331 asks for PASS; any other code fails.
    Reply reply = exchange(op, QStringLiteral("USER"), userName);
    if (replyClass(reply.code) == 2)
        return;
    if (reply.code != 331)
        failReply(reply);
    reply = exchange(op, QStringLiteral("PASS"), password);
    // A PASS answer other than 2xx fails, a 332 asking for an account included.
    if (replyClass(reply.code) != 2)
        failReply(reply);
}

void TFTP::runOperation(const std::function<void(quint64 op)>& body, bool needsSession)
{
    if (busy_) {
        // Goes through reportFailure: with no OnError handler a second operation while one runs
        // throws FtpError.
        reportFailure(ftpErrorBusy, QStringLiteral("The FTP client is busy"));
        return;
    }
    busy_ = true;
    const quint64 op = ++op_;
    if (OnBusy)
        OnBusy(true);
    auto finish = [&] {
        // A cancel has finished the operation already.
        if (op_ != op)
            return;
        busy_ = false;
        transferring_ = false;
        if (OnBusy)
            OnBusy(false);
    };
    std::optional<FtpError> failure;
    try {
        // Both the client's own state and the socket must be connected, so calls before the
        // greeting or after a drop fail here.
        if (needsSession && (state_ != ftpConnected || control_->state() != QAbstractSocket::ConnectedState))
            fail(ftpErrorNotConnected, QStringLiteral("Not connected to an FTP server"));
        body(op);
    } catch (const FtpError& e) {
        // Reported only after finish, so an OnError handler finds the client idle and may start
        // another operation; a Cancelled ends without any report.
        failure = e;
    } catch (const Cancelled&) {
    } catch (...) {
        finish();
        throw;
    }
    finish();
    if (failure)
        reportFailure(failure->code(), failure->message());
}

void TFTP::FtpConnectHost(const QString& host, int port)
{
    runOperation(
        [&](quint64 op) {
            // A second connect drops the first; EPSV refusal and error state belong to one
            // connection and are reset below.
            if (control_->state() != QAbstractSocket::UnconnectedState)
                dropConnection();
            epsvRefused_ = false;
            reply_.clear();
            replyCode_ = 0;
            controlError_.clear();
            controlErrorCode_ = 0;
            remoteHost_ = host;
            // Behind a firewall the socket goes to the firewall, and remoteHost_ keeps the real
            // host for SITE, OPEN or user@host in FtpLogin.
            const QString target = firewallUsed() ? Firewall.Host : host;
            int targetPort = firewallUsed() ? Firewall.Port : port;
            if (targetPort <= 0 || targetPort > 65535)
                targetPort = 21;
            setProtocolState(ftpBase);
            setState(ftpResolvingHost);
            control_->connectToHost(target, static_cast<quint16>(targetPort));
            const Wait wait = waitUntil(
                op,
                [this] {
                    const auto s = control_->state();
                    return s == QAbstractSocket::ConnectedState || s == QAbstractSocket::UnconnectedState;
                },
                TimeoutMs);
            if (wait == Wait::Cancelled)
                throw Cancelled{};
            if (wait == Wait::TimedOut) {
                dropConnection();
                fail(ftpErrorTimeout, QStringLiteral("Timed out connecting to %1").arg(target));
            }
            if (control_->state() != QAbstractSocket::ConnectedState) {
                const QString why = control_->errorString();
                dropConnection();
                fail(ftpErrorConnect, QStringLiteral("Cannot connect to %1 : %2").arg(target, why));
            }
            // Sets TCP_NODELAY, so short commands go out at once.
            control_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            // Every data connection goes to this address, whatever PASV answers name.
            peer_ = control_->peerAddress();
            const Reply greeting = awaitFinalReply(op);
            // A 120 greeting is preliminary and skipped by awaitFinalReply; anything but 220
            // afterwards ends the connection.
            if (greeting.code != 220) {
                dropConnection();
                failReply(greeting);
            }
            // ftpConnected only after the greeting, so the session calls need it.
            setState(ftpConnected);
            setProtocolState(ftpAuthentication);
        },
        false);
}

void TFTP::FtpAfterConnect()
{
    // Nothing more is needed once the greeting has come.
    runOperation([](quint64) {}, true);
}

void TFTP::FtpLogin(const QString& userName, const QString& password)
{
    runOperation(
        [&](quint64 op) {
            setProtocolState(ftpAuthentication);
            const FirewallMode mode = firewallUsed() ? Firewall.Mode : FirewallMode::Off;
            // The login "user@host" asks the firewall to pass the session on to that host.
            const QString atHost = userName + QLatin1Char('@') + remoteHost_;
            switch (mode) {
            case FirewallMode::Off:
                login(op, userName, password);
                break;
            case FirewallMode::Site:
            // Logs into the firewall only when it has a user name, then asks it with SITE or OPEN
            // for the host before logging in there.
            case FirewallMode::Open: {
                if (!Firewall.UserName.isEmpty())
                    login(op, Firewall.UserName, Firewall.Password);
                const Reply reply = exchange(
                    op, mode == FirewallMode::Site ? QStringLiteral("SITE") : QStringLiteral("OPEN"), remoteHost_);
                if (replyClass(reply.code) != 2)
                    failReply(reply);
                login(op, userName, password);
                break;
            }
            case FirewallMode::UserLogin:
                login(op, Firewall.UserName, Firewall.Password);
                login(op, atHost, password);
                break;
            case FirewallMode::UserNoLogin:
                login(op, atHost, password);
                break;
            }
            // Reached only when every step succeeded; a failure leaves ftpAuthentication.
            setProtocolState(ftpTransaction);
        },
        true);
}

void TFTP::FtpChangeDir(const QString& folder)
{
    runOperation(
        [&](quint64 op) {
            const Reply reply = exchange(op, QStringLiteral("CWD"), folder);
            if (replyClass(reply.code) != 2)
                failReply(reply);
            // Called only after the server accepted the folder with a 2xx reply.
            if (OnChangeDir)
                OnChangeDir();
        },
        true);
}

void TFTP::FtpPrintDir()
{
    runOperation(
        [&](quint64 op) {
            const Reply reply = exchange(op, QStringLiteral("PWD"));
            // Only 257 is accepted; a reply without a quoted name leaves remoteDirectory_ empty.
            if (reply.code != 257)
                failReply(reply);
            remoteDirectory_ = quotedFolder(reply.text);
            if (OnPrintDir)
                OnPrintDir();
        },
        true);
}

void TFTP::FtpSetType(int type)
{
    runOperation(
        [&](quint64 op) {
            // Only the two known types are sent, as "A" or "I".
            if (type != ftpAscii && type != ftpImage)
                fail(ftpErrorArgument, QStringLiteral("Unknown transfer type %1").arg(type));
            const Reply reply = exchange(op, QStringLiteral("TYPE"),
                                         type == ftpImage ? QStringLiteral("I") : QStringLiteral("A"));
            if (replyClass(reply.code) != 2)
                failReply(reply);
            if (OnType_)
                OnType_();
        },
        true);
}

void TFTP::openDataConnection(quint64 op)
{
    int port = 0;
    // A 5xx to EPSV is remembered until the next FtpConnectHost, so PASV is used directly from
    // then on; any other answer than 229 or 5xx fails.
    if (!epsvRefused_) {
        const Reply reply = exchange(op, QStringLiteral("EPSV"));
        if (reply.code == 229)
            port = epsvPort(reply.text);
        else if (replyClass(reply.code) == 5)
            epsvRefused_ = true;
        else
            failReply(reply);
    }
    if (epsvRefused_) {
        const Reply reply = exchange(op, QStringLiteral("PASV"));
        if (reply.code != 227)
            failReply(reply);
        port = pasvPort(reply.text);
    }
    // A 229 or 227 whose text does not parse gives port 0 and ends here.
    if (port < 1 || port > 65535)
        fail(ftpErrorProtocol, QStringLiteral("The server gave no usable data port"));
    // Any leftover data connection is closed before a new one is made.
    data_->abort();
    data_->connectToHost(peer_, static_cast<quint16>(port));
    const Wait wait = waitUntil(
        op,
        [this] {
            const auto s = data_->state();
            return s == QAbstractSocket::ConnectedState || s == QAbstractSocket::UnconnectedState;
        },
        TimeoutMs);
    if (wait == Wait::Cancelled)
        throw Cancelled{};
    // Only the data socket is closed; the control session stays for further commands.
    if (wait == Wait::TimedOut || data_->state() != QAbstractSocket::ConnectedState) {
        const QString why = wait == Wait::TimedOut ? QStringLiteral("timed out") : data_->errorString();
        data_->abort();
        fail(ftpErrorDataConnection, QStringLiteral("Cannot make the data connection : %1").arg(why));
    }
}

void TFTP::sendData(quint64 op, QFile& file)
{
    bool end = false;
    bool readError = false;
    // The socket keeps a share of each chunk until it has gone out; a chunk
    // that only this pool holds again is read into anew, so the upload
    // allocates nothing after its start.
    std::array<QByteArray, kWindow / kChunk + 1> pool;
    auto fill = [&] {
        // Chunks go to the socket while less than a window waits, stopping at end of file or when
        // all pool buffers are still shared with the socket.
        while (!end && data_->bytesToWrite() < kWindow) {
            const auto free = std::find_if(pool.begin(), pool.end(),
                                           [](const QByteArray& b) { return b.isNull() || b.isDetached(); });
            if (free == pool.end())
                return;
            free->resize(kChunk);
            const qint64 n = file.read(free->data(), kChunk);
            // 0 is end of file, below 0 a read error, which ends the filling the same way and is
            // reported after the wait.
            if (n <= 0) {
                readError = n < 0;
                end = true;
                return;
            }
            // The last chunk is cut to what was read, so no trailing bytes are sent.
            free->truncate(n);
            data_->write(*free);
        }
    };
    fill();
    const Wait wait = waitUntil(
        op,
        [&] {
            // A closed data socket or any server reply ends the wait early; otherwise each wake
            // tops the socket up and the wait ends when the file is read and all sent.
            if (data_->state() != QAbstractSocket::ConnectedState || !replies_.empty())
                return true;
            fill();
            return end && data_->bytesToWrite() == 0;
        },
        TimeoutMs);
    if (wait == Wait::Cancelled)
        throw Cancelled{};
    // Checked in this order: a read error, then a server reply, then a stall, then a closed data
    // socket.
    if (readError) {
        data_->abort();
        fail(ftpErrorLocalFile, QStringLiteral("Cannot read file %1").arg(file.fileName()));
    }
    if (!replies_.empty()) {
        // The server ended the transfer on its own.
        data_->abort();
        const Reply reply = replies_.front();
        replies_.pop_front();
        failReply(reply);
    }
    if (wait == Wait::TimedOut) {
        dropConnection();
        fail(ftpErrorTimeout, QStringLiteral("The upload made no progress"));
    }
    if (data_->state() != QAbstractSocket::ConnectedState)
        fail(ftpErrorDataConnection, QStringLiteral("The data connection was closed"));
    // The end of the data connection is the end of the file.
    data_->disconnectFromHost();
    // The close must complete before the final reply is awaited.
    const Wait closed =
        waitUntil(op, [this] { return data_->state() == QAbstractSocket::UnconnectedState; }, TimeoutMs);
    if (closed == Wait::Cancelled)
        throw Cancelled{};
    if (closed == Wait::TimedOut) {
        dropConnection();
        fail(ftpErrorTimeout, QStringLiteral("The upload made no progress"));
    }
}

void TFTP::FtpSendFile(const QString& localFile, const QString& remoteFile)
{
    runOperation(
        [&](quint64 op) {
            bytesSent_ = 0;
            QFile file(localFile);
            // Unbuffered makes QFile read straight into the pool buffers.
            if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
                fail(ftpErrorLocalFile, QStringLiteral("Cannot open file %1").arg(localFile));
            // Checked before the data connection is made, so a bad name opens none.
            if (hasLineBreak(remoteFile))
                fail(ftpErrorArgument, QStringLiteral("The STOR name holds a character FTP cannot send"));
            openDataConnection(op);
            transferring_ = true;
            // exchange1 takes the first reply, so the 1xx that opens the transfer is seen; a
            // completed or failed reply here means no transfer started.
            Reply reply = exchange1(op, QStringLiteral("STOR"), remoteFile);
            if (replyClass(reply.code) != 1) {
                data_->abort();
                failReply(reply);
            }
            sendData(op, file);
            reply = awaitFinalReply(op);
            // On failure finish clears this, so FtpCancel after an error does not send ABOR.
            transferring_ = false;
            if (replyClass(reply.code) != 2)
                failReply(reply);
        },
        true);
}

TFTP::Reply TFTP::exchange1(quint64 op, const QString& verb, const QString& argument)
{
    command(verb, argument);
    return awaitReply(op);
}

void TFTP::FtpQuit()
{
    runOperation(
        [&](quint64 op) {
            // With no connection there is nothing to say QUIT to; the state is still reset.
            if (control_->state() != QAbstractSocket::ConnectedState) {
                dropConnection();
                return;
            }
            setState(ftpDisconnecting);
            try {
                exchange(op, QStringLiteral("QUIT"));
            } catch (const FtpError&) {
                // Gone or silent: the connection ends either way.
            }
            // The connection ends whether or not QUIT was answered; only a cancel skips this.
            dropConnection();
        },
        false);
}

void TFTP::resetDataConnection()
{
    // A reset, not an orderly close: the server must not take the end of the
    // data for the end of the file.
    if (data_->socketDescriptor() >= 0) {
        // SO_LINGER on with zero time makes the close send a reset instead of FIN.
        const linger reset{1, 0};
        ::setsockopt(static_cast<int>(data_->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    data_->abort();
}

void TFTP::FtpCancel()
{
    // Returns when idle or when called again from a handler or event run during its own wait.
    if (!busy_ || cancelling_)
        return;
    cancelling_ = true;
    // The cancelled body unwinds with Cancelled at its next check, and its finish does nothing, so
    // the state is cleared below.
    const quint64 op = ++op_; // the running operation sees that it has ended
    if (transferring_ && control_->state() == QAbstractSocket::ConnectedState) {
        // ABOR first, then reset the data connection; the server answers for
        // the transfer and for ABOR (or once when nothing was left to abort).
        replies_.clear();
        control_->write("ABOR\r\n");
        resetDataConnection();
        std::vector<int> codes;
        const Wait wait = waitUntil(
            op,
            [&] {
                while (!replies_.empty()) {
                    codes.push_back(replies_.front().code);
                    replies_.pop_front();
                }
                // Two replies, a single 225, or a closed connection end the wait: 426 then 226
                // keeps the connection, while a lone 500 waits out the time and drops it.
                return codes.size() >= 2 || (codes.size() == 1 && codes[0] == 225) ||
                       control_->state() != QAbstractSocket::ConnectedState;
            },
            std::min(TimeoutMs, kAbortWaitMs));
        const bool clean = wait == Wait::Done && control_->state() == QAbstractSocket::ConnectedState &&
                           !codes.empty() && replyClass(codes.back()) == 2;
        if (!clean)
            dropConnection();
    } else {
        // Outside a transfer no command can be aborted, so the connection is dropped, ending any
        // reply still awaited.
        dropConnection();
    }
    transferring_ = false;
    busy_ = false;
    cancelling_ = false;
    if (OnBusy)
        OnBusy(false);
    if (OnCancel)
        OnCancel();
}

} // namespace lumvane
