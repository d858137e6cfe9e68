/*
 * Drives a tlvprinter buffer into a PDF print device and checks the files it writes with the
 * poppler tools pdfinfo and pdftoppm, skipping when they are not installed. The first test aborts
 * one job, fills a 1 x 2 page in the next, and reads the title, page count, orientation and cell
 * colours back from the PDF. It then points a second device at the same folder to show that a
 * clashing job title gets a suffixed name. The second test makes the page wider than 16-bit
 * coordinates can hold and checks that the far cell still holds its picture.
 */
#include "library/print/pdfprinter.h"
#include "library/print/pringraf.h"
#include "tests/print/print_test_util.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace lumvane;
using namespace lumvane::print;

namespace {

// Waits up to 30 seconds and ignores the exit status, so a failing tool shows up only as missing
// text or a null image in the checks that follow.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(PdfPrinter, EachPageIsAFileNamedAfterItsJobAndAbortedJobsLeaveNone)
{
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    const QString dir = test::freshDir("pdf");
    PdfPrintDevice device(dir, QPageSize(QPageSize::A5), QPageLayout::Landscape, 150);
    EXPECT_TRUE(device.landscape());
    tlvprinter buffer(device);
    // A margin with one row and two columns: the second picture completes the page.
    buffer.Margin = 0.05;
    buffer.SetRows(1);
    buffer.SetColumns(2);

    QImage red(40, 30, QImage::Format_BGR888);
    red.fill(Qt::red);
    QImage blue(40, 30, QImage::Format_BGR888);
    blue.fill(Qt::blue);
    buffer.AddPicture(red, QString());
    // The job counter still advances, so the next page is job 2, and an aborted job writes no
    // file.
    buffer.Cancel();                  // job 1: nothing
    buffer.AddPicture(red, QString());
    buffer.AddPicture(blue, QString());  // job 2: full page

    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"KXL print #2.pdf"});
    const QString pdf = dir + "/KXL print #2.pdf";
    const QString info = run("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+KXL print #2"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();

    // With -singlefile the output is page.png, with no page-number suffix.
    run("pdftoppm", {"-r", "30", "-png", "-singlefile", pdf, dir + "/page"});
    QImage page(dir + "/page.png");
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height());
    // Left half red, right half blue, at the cells' centres.
    const QSize area = device.pageSize();
    // Scales a cell's centre from device units to rendered pixels; multiplying before dividing
    // keeps integer precision, and a centre at a quarter of the device width lands at a quarter of
    // the image width.
    const auto at = [&](const Box& b) {
        return QColor(page.pixel(page.width() * (b.left + b.right) / 2 / area.width(),
                                 page.height() * (b.top + b.bottom) / 2 / area.height()));
    };
    const QColor left = at(buffer.CellRect(1));
    const QColor right = at(buffer.CellRect(2));
    EXPECT_GT(left.red(), 200);
    EXPECT_LT(left.blue(), 60);
    EXPECT_GT(right.blue(), 200);
    EXPECT_LT(right.red(), 60);

    // A second run with the same job title never replaces the earlier file.
    PdfPrintDevice again(dir);
    tlvprinter second(again);
    second.AddPicture(red, QString());
    second.AddPicture(red, QString());
    // Job 1 of the first run was cancelled, so this run's job 1 takes the plain name.
    EXPECT_TRUE(QFile::exists(dir + "/KXL print #1.pdf"));
    second.AddPicture(red, QString());
    // Job 2 clashes with the first run's file, so it is written under a " (2)" suffix and the
    // earlier file is kept.
    EXPECT_TRUE(QFile::exists(dir + "/KXL print #2 (2).pdf"));
}

TEST(PdfPrinter, PagesWiderThanSixteenBitCoordinates)
{
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    const QString dir = test::freshDir("wide");
    // A3 landscape at 4800 dpi makes the page more than 65535 units wide.
    PdfPrintDevice device(dir, QPageSize(QPageSize::A3), QPageLayout::Landscape, 4800);
    ASSERT_GT(device.pageSize().width(), 65535);
    tlvprinter buffer(device);
    buffer.SetColumns(2);
    buffer.AddPicture(test::solid(40, 30, Qt::red), QString());
    buffer.AddPicture(test::solid(40, 30, Qt::blue), QString());

    run("pdftoppm", {"-r", "10", "-png", "-singlefile", device.filePath(), dir + "/page"});
    const QImage page(dir + "/page.png");
    ASSERT_FALSE(page.isNull());
    // The right cell starts past 32767 units and still holds its picture.
    ASSERT_GT(buffer.CellRect(2).left, 32767);
    // Three quarters across and halfway down lies in the right-hand cell of a two-column page.
    const QColor right(page.pixel(page.width() * 3 / 4, page.height() / 2));
    EXPECT_GT(right.blue(), 200);
    EXPECT_LT(right.red(), 80);
}
