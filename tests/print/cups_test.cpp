// Prints a page through a real CUPS server with a PDF printer: the test starts
// its own cupsd on loopback with its configuration in a temporary folder, adds
// a cups-pdf queue and checks the PDF that arrives.

#include "library/print/pringraf.h"
#include "library/ui/qtprinter.h"
#include "platform/error.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace lumvane;
using namespace lumvane::print;

namespace {

const char* const ppdPath = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

bool writeText(const QString& path, const QString& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) == text.toUtf8().size();
}

QString run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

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
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    socklen_t length = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

bool answers(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = loopback(port);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// A cupsd of its own: configuration, spool, logs and PDF output all live in
// one temporary folder. cups-pdf reads its settings from a fixed place, so the
// server runs in a private mount namespace where that file is the test's own.
class CupsServer {
public:
    bool start(QString& why)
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
        for (const char* sub : {"etc", "spool/tmp", "cache", "run", "log", "out", "pdfspool"})
            QDir().mkpath(r + "/" + sub);
        port_ = freePort();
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
        const QString files = QStringLiteral(
                                  "ServerRoot %1/etc\nRequestRoot %1/spool\nTempDir %1/spool/tmp\n"
                                  "CacheDir %1/cache\nStateDir %1/run\nErrorLog %1/log/error_log\n"
                                  "AccessLog %1/log/access_log\nPageLog %1/log/page_log\nSystemGroup root\n")
                                  .arg(r);
        const QString pdf = QStringLiteral("Out %1/out\nAnonDirName %1/out\nSpool %1/pdfspool\nLog %1/log\n"
                                           "UserUMask 0022\n")
                                .arg(r);
        if (!writeText(r + "/etc/cupsd.conf", cupsd) || !writeText(r + "/etc/cups-files.conf", files) ||
            !writeText(r + "/cups-pdf.conf", pdf)) {
            why = "cannot write the configuration";
            return false;
        }

        process_.setProcessChannelMode(QProcess::MergedChannels);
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
            if (process_.state() == QProcess::NotRunning)
                break;
            QThread::msleep(50);
        }
        why = "cupsd did not start: " + QString::fromUtf8(process_.readAll()) + log();
        return false;
    }

    ~CupsServer()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(10000)) {
                process_.kill();
                process_.waitForFinished(5000);
            }
        }
    }

    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    QString outFolder() const { return root_.path() + "/out"; }
    QString log() const
    {
        QFile f(root_.path() + "/log/error_log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir root_{QDir::tempPath() + "/lumvane-cups-XXXXXX"};
    QProcess process_;
    int port_ = 0;
};

// The PDF files in the printer's output folder once the server has no job
// left to finish and at least count have arrived (or after a minute).
QStringList waitForPdfs(const CupsServer& cups, int count)
{
    QStringList found;
    for (int i = 0; i < 600; ++i) {
        found.clear();
        for (const QString& name : QDir(cups.outFolder()).entryList({"*.pdf"}, QDir::Files))
            found << cups.outFolder() + "/" + name;
        const QString pending = run("lpstat", {"-h", cups.server(), "-W", "not-completed", "-o"});
        if (found.size() >= count && pending.trimmed().isEmpty())
            break;
        QThread::msleep(100);
    }
    return found;
}

QImage solid(QColor colour)
{
    QImage image(60, 40, QImage::Format_BGR888);
    image.fill(colour);
    return image;
}

} // namespace

TEST(CupsPrinting, APageArrivesAsAPdfWithItsJobTitle)
{
    for (const char* tool : {"cupsd", "lpadmin", "unshare", "pdfinfo", "pdftoppm"})
        ASSERT_EQ(std::system((std::string("command -v ") + tool + " >/dev/null").c_str()), 0) << tool << " is missing";
    ASSERT_TRUE(QFile::exists(ppdPath));
    ASSERT_TRUE(QFile::exists("/etc/cups/cups-pdf.conf"));

    CupsServer cups;
    QString why;
    if (!cups.start(why)) {
        if (::geteuid() != 0)
            GTEST_SKIP() << "cupsd cannot start as this user: " << why.toStdString();
        FAIL() << why.toStdString();
    }
    ::setenv("CUPS_SERVER", cups.server().toUtf8().constData(), 1);

    int rc = -1;
    const QString added = run("lpadmin", {"-h", cups.server(), "-p", "LumvanePDF", "-E", "-v", "cups-pdf:/", "-P", ppdPath}, &rc);
    ASSERT_EQ(rc, 0) << added.toStdString();

    // A printer name the server does not know: a clear message, the buffer idle.
    {
        QtPrintDevice nowhere("NoSuchPrinter");
        tlvprinter buffer(nowhere);
        try {
            buffer.AddPicture(solid(Qt::red), QString());
            ADD_FAILURE() << "printing to a missing printer succeeded";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), "The printer \"NoSuchPrinter\" is not available");
        }
        EXPECT_FALSE(buffer.Printing());
        EXPECT_EQ(buffer.Count(), 0);
    }

    QtPrintDevice device("LumvanePDF");
    tlvprinter buffer(device);
    buffer.Margin = 0.05;
    buffer.SetRows(1);
    buffer.SetColumns(2);
    buffer.AddPicture(solid(Qt::red), QString());
    buffer.AddPicture(solid(Qt::blue), QString());  // the page is full: job "KXL print #1" goes out
    EXPECT_FALSE(buffer.Printing());

    const QStringList pdfs = waitForPdfs(cups, 1);
    ASSERT_EQ(pdfs.size(), 1) << "no PDF arrived\n" << cups.log().toStdString();
    const QString pdf = pdfs.first();

    const QString info = run("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains("KXL print #1")) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();

    const QString stem = QFileInfo(pdf).path() + "/page";
    run("pdftoppm", {"-r", "30", "-png", "-singlefile", pdf, stem});
    const QImage page(stem + ".png");
    ASSERT_FALSE(page.isNull());
    if (const char* keep = std::getenv("LUMVANE_KEEP_PRINTS")) {  // for a look by hand
        QFile::copy(pdf, QString::fromLocal8Bit(keep) + "/cups-page.pdf");
        QFile::copy(stem + ".png", QString::fromLocal8Bit(keep) + "/cups-page.png");
    }

    // The two cells' centres on the sheet: red on the left, blue on the right.
    const int dpi = device.printer().resolution();
    const QRect full = device.printer().pageLayout().fullRectPixels(dpi);
    const QRect paint = device.printer().pageLayout().paintRectPixels(dpi);
    const auto colourAt = [&](const Box& b) {
        const double x = (paint.left() + (b.left + b.right) / 2.0) / full.width();
        const double y = (paint.top() + (b.top + b.bottom) / 2.0) / full.height();
        return QColor(page.pixel(int(x * page.width()), int(y * page.height())));
    };
    const QColor left = colourAt(buffer.CellRect(1));
    const QColor right = colourAt(buffer.CellRect(2));
    EXPECT_GT(left.red(), 200);
    EXPECT_LT(left.blue(), 80);
    EXPECT_GT(right.blue(), 200);
    EXPECT_LT(right.red(), 80);
    // The gap around the page is white.
    EXPECT_EQ(QColor(page.pixel(page.width() / 2, 2)), QColor(Qt::white));

    // A cancelled page never reaches the printer; the next one is job 3.
    buffer.AddPicture(solid(Qt::green), QString());
    buffer.Cancel();
    buffer.AddPicture(solid(Qt::green), QString());
    buffer.AddPicture(solid(Qt::green), QString());
    const QStringList after = waitForPdfs(cups, 2);
    ASSERT_EQ(after.size(), 2) << cups.log().toStdString();
    const QString third = after.value(0) == pdf ? after.value(1) : after.value(0);
    EXPECT_TRUE(run("pdfinfo", {third}).contains("KXL print #3"));
}
