/*
 * Runs a private cupsd for tests and gives helpers that check what it prints. CupsServer::start
 * builds a configuration tree under its temporary folder and picks a free loopback port. It writes
 * the cupsd, cups-files and cups-pdf settings, then launches cupsd through unshare, so that a bind
 * mount replaces /etc/cups/cups-pdf.conf only inside that mount namespace. It then polls the port
 * until cupsd answers. StartCupsWithPdfPrinter starts the server, exports CUPS_SERVER and adds a
 * default cups-pdf queue; waitForPdfs, firstPdfPage and quartersInUse then collect, render and
 * measure the output, and the destructor stops cupsd.
 */
#include "tests/print/cups_server.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdlib>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lumvane::test {

const char* const kCupsPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

namespace {

bool writeText(const QString& path, const QString& text)
{
    QFile f(path);
    // Succeeds only when every UTF-8 byte was written; Truncate replaces whatever an earlier run
    // left in the file.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

QString runTool(const QString& program, const QStringList& args, int* exitCode)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Waits at most one minute; the status below is read after the wait whatever its outcome.
    p.waitForFinished(60000);
    // A crash reports -1, so callers cannot take it for a real exit code.
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

namespace {

sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A port on loopback that nothing listens on just now.
int freePort()
{
    // Binding to port 0 lets the kernel choose an unused port, which getsockname then reads back.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    socklen_t length = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    // 0 when bind or getsockname failed.
    return port;
}

bool answers(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = loopback(port);
    // A refused connection returns false at once, so the polling loop in start does not stall on
    // it.
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool CupsServer::start(QString& why)
{
    if (!root_.isValid()) {
        why = "no temporary folder";
        return false;
    }
    // Filters run as the lp user and must reach the spool.
    QFile::setPermissions(root_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QString r = root_.path();
    // These are the folders the three settings files below point at; cupsd and cups-pdf expect
    // them to exist.
    for (const char* sub : {"etc", "spool/tmp", "cache", "run", "log", "out", "pdfspool"})
        QDir().mkpath(r + "/" + sub);
    // Chosen before the settings are written, because cupsd.conf embeds it.
    port_ = freePort();
    // cupsd listens on loopback only, with no browsing, authentication or web pages; "Order
    // deny,allow" with no Deny line lets every operation through.
    const QString cupsd = QStringLiteral(
                              "LogLevel info\n"
                              "Listen 127.0.0.1:%1\n"
                              "Browsing Off\n"
                              "DefaultAuthType None\n"
                              "WebInterface No\n"
                              "<Location />\n  Order allow,deny\n  Allow 127.0.0.1\n</Location>\n"
                              "<Location /admin>\n  Order allow,deny\n  Allow 127.0.0.1\n</Location>\n"
                              "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                              .arg(port_);
    // Sends every path cupsd writes to into the temporary folder, so the host's spool and logs
    // stay untouched.
    const QString files = QStringLiteral(
                              "ServerRoot %1/etc\nRequestRoot %1/spool\nTempDir %1/spool/tmp\n"
                              "CacheDir %1/cache\nStateDir %1/run\nErrorLog %1/log/error_log\n"
                              "AccessLog %1/log/access_log\nPageLog %1/log/page_log\nSystemGroup root\n")
                              .arg(r);
    // cups-pdf writes both named and anonymous jobs to out; UserUMask 0022 leaves the PDFs
    // readable by the test.
    const QString pdf = QStringLiteral("Out %1/out\nAnonDirName %1/out\nSpool %1/pdfspool\nLog %1/log\n"
                                       "UserUMask 0022\n")
                            .arg(r);
    if (!writeText(r + "/etc/cupsd.conf", cupsd) || !writeText(r + "/etc/cups-files.conf", files) ||
        !writeText(r + "/cups-pdf.conf", pdf)) {
        why = "cannot write the configuration";
        return false;
    }

    process_.setProcessChannelMode(QProcess::MergedChannels);
    // unshare -m gives cupsd its own mount namespace, and private propagation keeps the bind mount
    // from reaching the host. "sh" becomes $0 and the three paths become $1 to $3. The mount needs
    // root, which is why a failure as another user is treated as a skip. cupsd -f stays in the
    // foreground, so process_ tracks it.
    process_.start("unshare", {"-m", "--propagation", "private", "sh", "-c",
                               "mount --bind \"$1\" /etc/cups/cups-pdf.conf && exec cupsd -f -c \"$2\" -s \"$3\"",
                               "sh", r + "/cups-pdf.conf", r + "/etc/cupsd.conf", r + "/etc/cups-files.conf"});
    if (!process_.waitForStarted(10000)) {
        why = "unshare could not be started";
        return false;
    }
    // Up when the port answers (or given up when the server ended).
    for (int i = 0; i < 200; ++i) {
        if (answers(port_))
            return true;
        // Stops early when sh or cupsd has already exited, for example after the mount failed.
        if (process_.state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    // Combines the merged shell output with cupsd's error log to explain the failure.
    why = "cupsd did not start: " + QString::fromUtf8(process_.readAll()) + log();
    return false;
}

CupsServer::~CupsServer()
{
    if (process_.state() != QProcess::NotRunning) {
        // Asks cupsd to stop first; it is killed only if it is still running after ten seconds.
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
}

// The form that lpadmin -h, lpstat -h and CUPS_SERVER accept.
QString CupsServer::server() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

QString CupsServer::outFolder() const { return root_.path() + "/out"; }

QString CupsServer::log() const
{
    QFile f(root_.path() + "/log/error_log");
    // Empty when cupsd has not written its log yet.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString missingTool(const QStringList& tools)
{
    for (const QString& tool : tools)
        if (std::system(("command -v " + tool + " >/dev/null").toLocal8Bit().constData()) != 0)
            return tool;
    return QString();
}

QImage firstPdfPage(const QString& pdf)
{
    // With -singlefile, pdftoppm converts only the first page and writes stem.png, with no page
    // number added, beside the PDF.
    const QString stem = QFileInfo(pdf).path() + "/" + QFileInfo(pdf).completeBaseName() + "-page";
    runTool("pdftoppm", {"-r", "20", "-png", "-singlefile", pdf, stem});
    // A null image when pdftoppm failed.
    return QImage(stem + ".png");
}

int quartersInUse(const QImage& page)
{
    int used = 0;
    for (int q = 0; q < 4; ++q) {
        // q % 2 picks the left or right half and q / 2 the top or bottom: 0 is top-left, 1
        // top-right, 2 bottom-left, 3 bottom-right.
        const QRect r((q % 2) * page.width() / 2, (q / 2) * page.height() / 2, page.width() / 2, page.height() / 2);
        int ink = 0;
        // Samples every second pixel in both directions, about a quarter of the pixels.
        for (int y = r.top(); y <= r.bottom(); y += 2)
            for (int x = r.left(); x <= r.right(); x += 2)
                if (QColor(page.pixel(x, y)).lightness() < 230)
                    ++ink;
        // ink * 4 estimates the inked pixels from the samples. For a 100 x 80 quarter (8000
        // pixels), more than 200 inked samples are needed.
        if (ink * 4 * 10 > r.width() * r.height())
            ++used;
    }
    return used;
}

QStringList waitForPdfs(const CupsServer& cups, int count)
{
    QStringList found;
    // 600 rounds of 100 ms, about a minute plus the time lpstat takes.
    for (int i = 0; i < 600; ++i) {
        found.clear();
        for (const QString& name : QDir(cups.outFolder()).entryList({"*.pdf"}, QDir::Files))
            found << cups.outFolder() + "/" + name;
        // Lists jobs not yet completed; a PDF can exist while its job is still open, so both the
        // file count and an empty queue are required.
        const QString pending = runTool("lpstat", {"-h", cups.server(), "-W", "not-completed", "-o"});
        if (found.size() >= count && pending.trimmed().isEmpty())
            break;
        QThread::msleep(100);
    }
    // Returns what was found even on timeout; callers check the count themselves.
    return found;
}

bool StartCupsWithPdfPrinter(CupsServer& cups, const QString& printer, QString& why, bool& skipped)
{
    skipped = false;
    if (!cups.start(why)) {
        // Only a non-root user's failure counts as a skip; as root, any failure is a real test
        // failure.
        skipped = ::geteuid() != 0;
        return false;
    }
    ::setenv("CUPS_SERVER", cups.server().toUtf8().constData(), 1);
    int rc = -1;
    const QString added =
        runTool("lpadmin", {"-h", cups.server(), "-p", printer, "-E", "-v", "cups-pdf:/", "-P", kCupsPdfPpd}, &rc);
    if (rc == 0)
        runTool("lpadmin", {"-h", cups.server(), "-d", printer}, &rc);
    if (rc != 0) {
        // Holds the output of the first lpadmin call only.
        why = "lpadmin failed: " + added;
        return false;
    }
    return true;
}

} // namespace lumvane::test
