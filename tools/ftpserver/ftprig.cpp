/*
 * Runs a real FTP server for tests. The free functions move the process into a private network
 * namespace with loopback up and find a Python that has pyftpdlib; both cache their first result
 * in function statics, so each runs once per process. Server starts the server script as a child
 * process and hands it two temporary files, a command log and a timings file, then waits for
 * "ready" on the child's standard output. commands() and timings() read those files back while the
 * server runs, and the destructor kills the process and removes both files.
 */
#include "tools/ftpserver/ftprig.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lumvane::ftprig {

namespace {

// Uses one write call, and the kernel takes uid_map and gid_map only when given in a single write.
bool writeProcFile(const char* path, const QByteArray& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), static_cast<size_t>(text.size())) == text.size();
    ::close(fd);
    return ok;
}

// Reads errno when called, so it must follow the failing call before anything else can change
// errno.
QString systemError(const char* what) { return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno))); }

// Reads lo's flags with SIOCGIFFLAGS and writes them back with IFF_UP added, keeping the other
// flags; loopback starts down in a new network namespace.
bool loopbackUp(QString* why)
{
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        *why = systemError("socket");
        return false;
    }
    ifreq request{};
    // Copying at most IFNAMSIZ - 1 bytes leaves the last byte zero from the value-initialised
    // request.
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ::ioctl(s, SIOCGIFFLAGS, &request) == 0;
    if (ok) {
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
        ok = ::ioctl(s, SIOCSIFFLAGS, &request) == 0;
    }
    if (!ok)
        *why = systemError("bringing up lo");
    ::close(s);
    return ok;
}

} // namespace

bool enterPrivateNetwork(QString* why)
{
    QString reason;
    // Taken before unsharing, while they still name the outer user and group that the maps below
    // need.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    // A plain network namespace needs administrator rights, so it is tried first and the user
    // namespace only when it fails.
    if (::unshare(CLONE_NEWNET) != 0) {
        // Without the right to make one, a user namespace of our own gives it.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
            if (why)
                *why = systemError("unshare");
            return false;
        }
        // setgroups must be denied before an unprivileged process may write gid_map. Each map
        // makes root inside stand for one outer id, e.g. uid 1000 gives "0 1000 1".
        if (!writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/uid_map", QByteArray("0 ") + QByteArray::number(uid) + " 1") ||
            !writeProcFile("/proc/self/gid_map", QByteArray("0 ") + QByteArray::number(gid) + " 1")) {
            if (why)
                *why = systemError("mapping the user");
            return false;
        }
    }
    // A local reason is needed because why may be null.
    if (!loopbackUp(&reason)) {
        if (why)
            *why = reason;
        return false;
    }
    return true;
}

bool privateNetwork(QString* why)
{
    // Both statics are set by the first call alone, so later callers get that call's outcome and
    // reason.
    static QString reason;
    static const bool entered = enterPrivateNetwork(&reason);
    if (why)
        *why = reason;
    return entered;
}

QString python()
{
    // Tries /usr/bin/python3, then python3 from PATH; a candidate counts only when importing
    // pyftpdlib exits normally with 0 within 20 s.
    static const QString found = [] {
        for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
            QProcess p;
            p.start(candidate, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")});
            if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
                return candidate;
        }
        return QString();
    }();
    return found;
}

Server::Server(const Options& options) : options_(options)
{
    const QString py = python();
    if (py.isEmpty()) {
        error_ = QStringLiteral("no Python with pyftpdlib (Debian package python3-pyftpdlib)");
        return;
    }
    // An empty file of the server's that stays when its object goes.
    auto kept = [](const char* suffix) {
        // With auto-removal off the file outlives the QTemporaryFile; the Server destructor
        // removes it. An empty name means the file could not be made.
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/ftprig-XXXXXX.") + QLatin1String(suffix));
        file.setAutoRemove(false);
        return file.open() ? file.fileName() : QString();
    };
    log_ = kept("log");
    timings_ = kept("times");
    if (log_.isEmpty() || timings_.isEmpty()) {
        error_ = QStringLiteral("cannot make the server's command log and timings file in ") + QDir::tempPath();
        return;
    }
    // The user and password travel as one "user:password" argument.
    QStringList args = {QStringLiteral(LUMVANE_FTPSERVER_SCRIPT),
                        QStringLiteral("--root"), options.root,
                        QStringLiteral("--user"), options.user + QLatin1Char(':') + options.password,
                        QStringLiteral("--port"), QString::number(options.port),
                        QStringLiteral("--log"), log_,
                        QStringLiteral("--timings"), timings_};
    // Optional flags are passed only when they differ from the defaults.
    if (options.readLimit > 0)
        args << QStringLiteral("--read-limit") << QString::number(options.readLimit);
    if (!options.epsv)
        args << QStringLiteral("--no-epsv");
    if (!options.refuse.isEmpty())
        args << QStringLiteral("--refuse") << options.refuse;
    process_ = std::make_unique<QProcess>();
    // Keeping stderr separate leaves stdout for the ready line and stderr for the failure reason.
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    process_->start(py, args);
    if (!process_->waitForStarted(20000)) {
        error_ = QStringLiteral("the server did not start: ") + process_->errorString();
        return;
    }
    QByteArray out;
    // Output can arrive in pieces, so it is gathered until "ready\n" appears. A wait fails when
    // nothing arrives within 20 s or the process ends, and stderr then gives the reason.
    while (!out.contains("ready\n")) {
        if (!process_->waitForReadyRead(20000)) {
            error_ = QStringLiteral("the server did not come up: ") +
                     QString::fromLocal8Bit(process_->readAllStandardError()).trimmed();
            return;
        }
        out += process_->readAllStandardOutput();
    }
    // Only this line sets started_; each earlier return leaves error_ set instead.
    started_ = true;
}

Server::~Server()
{
    if (process_) {
        // Waiting for the kill lets the server stop writing its files before they are removed
        // below.
        process_->kill();
        process_->waitForFinished(5000);
    }
    for (const QString& file : {log_, timings_})
        if (!file.isEmpty())
            QFile::remove(file);
}

QStringList Server::commands() const
{
    QFile f(log_);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty piece after the final newline.
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

std::vector<Server::Timing> Server::timings() const
{
    std::vector<Timing> list;
    QFile f(timings_);
    if (!f.open(QIODevice::ReadOnly))
        return list;
    // Each line holds what, seconds and name separated by tabs; lines without exactly three
    // fields, such as the trailing empty one, are skipped, and a bad number reads as 0.
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 3)
            list.push_back({QString::fromUtf8(fields[0]), QString::fromUtf8(fields[2]), fields[1].toDouble()});
    }
    return list;
}

} // namespace lumvane::ftprig
