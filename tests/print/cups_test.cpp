// Prints a page through a real CUPS server with a PDF printer: the test starts
// its own cupsd on loopback with its configuration in a temporary folder, adds
// a cups-pdf queue and checks the PDF that arrives.

#include "library/print/pringraf.h"
#include "library/ui/qtprinter.h"
#include "platform/error.h"
#include "tests/print/cups_server.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>

#include <cstdlib>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace lumvane;
using namespace lumvane::print;
using namespace lumvane::test;

namespace {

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
    ASSERT_TRUE(QFile::exists(kCupsPdfPpd));
    ASSERT_TRUE(QFile::exists("/etc/cups/cups-pdf.conf"));

    CupsServer cups;
    QString why;
    bool skipped = false;
    if (!StartCupsWithPdfPrinter(cups, "LumvanePDF", why, skipped)) {
        if (skipped)
            GTEST_SKIP() << "cupsd cannot start as this user: " << why.toStdString();
        FAIL() << why.toStdString();
    }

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

    const QString info = runTool("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains("KXL print #1")) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();

    const QString stem = QFileInfo(pdf).path() + "/page";
    runTool("pdftoppm", {"-r", "30", "-png", "-singlefile", pdf, stem});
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
    EXPECT_TRUE(runTool("pdfinfo", {third}).contains("KXL print #3"));
}
