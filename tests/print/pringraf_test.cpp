/*
 * Tests the tlvprinter print buffer against a RecordingPrintDevice, which records each device call
 * by kind (pictures, frames, fonts, texts, ends, aborts) and renders the pages. Pictures are added
 * one at a time. A full page ends the current job, and the next picture opens a new one whose
 * title takes the next job number. Flush ends a part page and Cancel aborts it. The tests check
 * that refused settings, failing begins and failing ends leave the buffer consistent and idle.
 * They also check how pictures are placed, framed and titled within their cells, and how a JPEG is
 * reduced to fewer colours for an 8-bit display.
 */
#include "library/pixel/jpeg.h"
#include "library/pixel/jpegimage.h"
#include "library/print/pringraf.h"
#include "library/print/recordingprinter.h"
#include "tests/print/print_test_util.h"
#include "platform/edition.h"
#include "platform/error.h"

#include <QColor>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

using namespace lumvane;
using namespace lumvane::print;
using lumvane::test::messageOf;
using lumvane::test::solid;
using Call = RecordingPrintDevice::Call;

namespace {

// Counts the recorded calls of one kind.
int countOf(const RecordingPrintDevice& device, Call::Kind kind) { return int(device.callsOf(kind).size()); }

} // namespace

TEST(PrintBuffer, SixPicturesToAPageOneJobEach)
{
    struct Case { EditionId edition; const char* prefix; };
    // The KX and MD editions share the KXL title prefix, while FN has its own.
    for (const Case& c : {Case{EditionId::KX, "KXL print #"}, Case{EditionId::MD, "KXL print #"},
                          Case{EditionId::FN, "FNL print #"}}) {
        ScopedEdition edition(c.edition);
        RecordingPrintDevice device(QSize(600, 400));
        tlvprinter buffer(device);
        buffer.Margin = 0;
        buffer.Borders = false;
        buffer.SetRows(2);
        buffer.SetColumns(3);
        // In a 2 x 3 layout, the sixth picture fills the page and ends job 1, and the seventh
        // opens job 2 with one picture on it.
        for (int i = 1; i <= 7; ++i)
            buffer.AddPicture(solid(20, 20), QString());

        // The sixth picture ended job 1, the seventh opened job 2.
        ASSERT_EQ(device.printedTitles(), QStringList{QString::fromLatin1(c.prefix) + "1"});
        EXPECT_TRUE(buffer.Printing());
        EXPECT_EQ(buffer.Count(), 1);
        EXPECT_EQ(buffer.JobCounter(), 2);
        EXPECT_EQ(device.jobTitle(), QString::fromLatin1(c.prefix) + "2");

        // Six pictures between the first begin and end; the fourth in row 2, column 1.
        std::vector<Box> placed;
        // Collects only the first job's placements by stopping at the first End call.
        for (const Call& call : device.calls()) {
            if (call.kind == Call::End)
                break;
            if (call.kind == Call::Picture)
                placed.push_back(call.box);
        }
        ASSERT_EQ(placed.size(), 6u);
        // A 600 x 400 page with no margin, split into 3 columns and 2 rows, gives 200 x 200 cells.
        // The fourth cell is row 2, column 1, and a square picture with borders off fills it.
        EXPECT_EQ(placed[3], (Box{0, 200, 200, 400}));
        EXPECT_EQ(buffer.CellRect(4), (Box{0, 200, 200, 400}));

        // Flush ends job 2's part page, and the buffer returns to idle with its page number back
        // at 1.
        buffer.Flush();
        EXPECT_EQ(device.printedTitles().size(), 2);
        EXPECT_FALSE(buffer.Printing());
        EXPECT_EQ(buffer.Count(), 0);
        EXPECT_EQ(buffer.PageNumber(), 1);
    }
}

TEST(PrintBuffer, RefusalsChangeNothing)
{
    RecordingPrintDevice device;
    tlvprinter buffer(device);

    buffer.SetColumns(0);
    // The refusal comes before any device call, so no job opens and the counter stays at 0.
    EXPECT_EQ(messageOf([&] { buffer.AddPicture(solid(4, 4), QString()); }), "Zero pics per page!");
    EXPECT_TRUE(device.calls().empty());
    EXPECT_FALSE(buffer.Printing());
    EXPECT_EQ(buffer.JobCounter(), 0);
    buffer.SetColumns(-3);  // a damaged setting counts as none
    EXPECT_EQ(messageOf([&] { buffer.AddPicture(solid(4, 4), QString()); }), "Zero pics per page!");

    buffer.SetColumns(2);
    buffer.SetRows(2);
    buffer.AddPicture(solid(4, 4), QString());
    // While a job is open, a layout change throws and leaves the old values in place.
    EXPECT_EQ(messageOf([&] { buffer.SetRows(3); }), "Cannot change this while printing");
    EXPECT_EQ(messageOf([&] { buffer.SetColumns(3); }), "Cannot change this while printing");
    EXPECT_EQ(buffer.Rows(), 2);
    EXPECT_EQ(buffer.Columns(), 2);

    // Cancel makes the buffer idle again, so the change is accepted afterwards.
    buffer.Cancel();
    buffer.SetRows(3);
    EXPECT_EQ(buffer.Rows(), 3);
}

TEST(PrintBuffer, CancelDropsThePageAndFlushOrCancelWhenIdleDoNothing)
{
    RecordingPrintDevice device;
    tlvprinter buffer(device);
    buffer.SetRows(3);
    // Flush and Cancel on an idle buffer reach the device not at all.
    buffer.Flush();
    buffer.Cancel();
    EXPECT_TRUE(device.calls().empty());

    buffer.AddPicture(solid(4, 4), QString());
    buffer.AddPicture(solid(4, 4), QString());
    // Aborting a page that holds two pictures records one Abort and prints nothing.
    buffer.Cancel();
    EXPECT_EQ(countOf(device, Call::Abort), 1);
    EXPECT_TRUE(device.printedTitles().isEmpty());
    EXPECT_FALSE(buffer.Printing());
    EXPECT_EQ(buffer.Count(), 0);

    // The job number goes on: the cancelled page was job 1.
    buffer.AddPicture(solid(4, 4), QString());
    buffer.Flush();
    EXPECT_EQ(device.printedTitles(), QStringList{"KXL print #2"});
}

TEST(PrintBuffer, APrinterThatCannotBeginLeavesTheBufferIdle)
{
    RecordingPrintDevice device;
    tlvprinter buffer(device);
    buffer.SetRows(2);
    // The device throws on its next begin. The buffer passes the message on without counting a
    // job, so the next job is still #1.
    device.failNextBegin("There is no printer to print to.");
    EXPECT_EQ(messageOf([&] { buffer.AddPicture(solid(4, 4), QString()); }), "There is no printer to print to.");
    EXPECT_FALSE(buffer.Printing());
    EXPECT_EQ(buffer.Count(), 0);
    EXPECT_EQ(buffer.JobCounter(), 0);
    // This would throw if the buffer still believed a job was open.
    buffer.SetRows(1);  // not stuck refusing changes

    buffer.AddPicture(solid(4, 4), QString());
    EXPECT_EQ(device.printedTitles(), QStringList{"KXL print #1"});
}

TEST(PrintBuffer, SquarePictureCentredInALandscapeCell)
{
    // The page is wider than it is tall, so the cell is landscape and a square picture must take
    // the full cell height, with equal gaps beside it. The check allows one unit for an odd
    // difference.
    RecordingPrintDevice device(QSize(1000, 500));
    tlvprinter buffer(device);
    buffer.Margin = 0.03;
    buffer.Borders = false;
    buffer.AddPicture(solid(64, 64, Qt::blue), QString());
    ASSERT_EQ(device.printedPages().size(), 1u);

    const Box cell = buffer.CellRect(1);
    const Box picture = device.callsOf(Call::Picture).at(0).box;
    EXPECT_EQ(picture.top, cell.top);
    EXPECT_EQ(picture.bottom, cell.bottom);
    EXPECT_EQ(picture.width(), picture.height());
    EXPECT_LE(std::abs((picture.left - cell.left) - (cell.right - picture.right)), 1);

    // On the page: blue inside, white in the gaps beside it.
    const QImage& page = device.printedPages()[0];
    // Boxes are half-open: right - 1 is the last picture column and right is already outside it.
    const int mid = (picture.top + picture.bottom) / 2;
    EXPECT_EQ(QColor(page.pixel(picture.left, mid)), QColor(Qt::blue));
    EXPECT_EQ(QColor(page.pixel(picture.right - 1, mid)), QColor(Qt::blue));
    EXPECT_EQ(QColor(page.pixel(picture.left - 1, mid)), QColor(Qt::white));
    EXPECT_EQ(QColor(page.pixel(picture.right, mid)), QColor(Qt::white));
}

TEST(PrintBuffer, BordersInsetThePictureAndFrameIt)
{
    struct Case { EditionId edition; std::vector<int> frames; };
    // KX draws four frames at distances 2, 3, 11 and 12 from the picture, and FN draws five at 1
    // to 5.
    for (const Case& c : {Case{EditionId::KX, {2, 3, 11, 12}}, Case{EditionId::FN, {1, 2, 3, 4, 5}}}) {
        ScopedEdition edition(c.edition);
        RecordingPrintDevice device(QSize(400, 400));
        tlvprinter buffer(device);
        buffer.Margin = 0;
        buffer.Borders = true;
        buffer.AddPicture(solid(10, 10, Qt::green), QString());
        const Box picture = device.callsOf(Call::Picture).at(0).box;
        // With borders on and no margin, the picture is inset 14 units on each side of the 400 x
        // 400 cell.
        EXPECT_EQ(picture, (Box{14, 14, 386, 386}));

        const auto frames = device.callsOf(Call::Frame);
        ASSERT_EQ(frames.size(), c.frames.size());
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_EQ(frames[i].box, picture.inflated(c.frames[i]));

        // Pixels on the left of the picture, row through its middle: black where
        // a frame runs, white elsewhere.
        const QImage& page = device.printedPages().at(0);
        // Walks the 14-unit inset outward on both sides: black only at the frame distances.
        for (int d = 1; d <= 14; ++d) {
            const bool framed = std::find(c.frames.begin(), c.frames.end(), d) != c.frames.end();
            EXPECT_EQ(QColor(page.pixel(picture.left - d, 200)), framed ? QColor(Qt::black) : QColor(Qt::white))
                << "distance " << d;
            EXPECT_EQ(QColor(page.pixel(picture.right - 1 + d, 200)),
                      framed ? QColor(Qt::black) : QColor(Qt::white))
                << "distance " << d;
        }
    }
}

TEST(PrintBuffer, TitlesTakeAStripUnderThePicture)
{
    // At 100 dpi, the text height computed from the 12-point size sets the strip height.
    RecordingPrintDevice device(QSize(600, 400), 100);
    tlvprinter buffer(device);
    buffer.Margin = 0;
    buffer.Borders = false;
    buffer.Titles = true;
    buffer.FontName = "Arial";
    buffer.FontSize = 12;
    buffer.FontColor = 0x0000FF;  // red
    buffer.SetColumns(2);
    buffer.AddPicture(solid(10, 20), "Harbour at dawn");
    // A picture without a title still reserves the strip, so both pictures end at the same height.
    buffer.AddPicture(solid(10, 20), QString());  // strip reserved, nothing drawn

    const auto pictures = device.callsOf(Call::Picture);
    const auto texts = device.callsOf(Call::Text);
    const auto fonts = device.callsOf(Call::Font);
    ASSERT_EQ(pictures.size(), 2u);
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_FALSE(fonts.empty());
    EXPECT_EQ(fonts[0].font, (PrintFont{"Arial", 12, 0x0000FF, 0}));

    // Text height at 12 points and 100 dpi is about 17 units.
    const int strip = 400 - pictures[0].box.bottom;
    EXPECT_GT(strip, 20);
    EXPECT_EQ(strip % 2, 0);
    EXPECT_EQ(pictures[1].box.bottom, pictures[0].box.bottom);
    const Call& text = texts[0];
    EXPECT_EQ(text.text, "Harbour at dawn");
    // The text box spans the whole first cell (half of 600 with no margin) and the height of the
    // strip.
    EXPECT_EQ(text.box, (Box{0, 400 - strip, 300, 400}));
    // The baseline top sits a quarter of the strip below the strip's top.
    EXPECT_EQ(text.top, 400 - strip + strip / 4);
    EXPECT_GT(text.left, 0);
    EXPECT_LT(text.left, 150);

    // The title is drawn in red inside its strip.
    buffer.Flush();
    const QImage& page = device.printedPages().at(0);
    bool red = false;
    for (int y = 400 - strip; y < 400; ++y)
        for (int x = 0; x < 300; ++x)
            red = red || QColor(page.pixel(x, y)) == QColor(Qt::red);
    EXPECT_TRUE(red);
}

TEST(PrintBuffer, AFailingEndStillReturnsToIdle)
{
    // The end of a job fails in a device whose job was closed behind its back.
    struct FailingEnd : RecordingPrintDevice {
        // Aborts the recording before throwing, so the buffer's cleanup meets a device with no
        // open job.
        void endJob() override
        {
            RecordingPrintDevice::abortJob();
            throw Error("The printer refused the print job");
        }
    } device;
    tlvprinter buffer(device);
    buffer.SetRows(2);
    buffer.AddPicture(solid(4, 4), QString());
    // The error reaches the caller, yet the buffer still goes idle, and the SetRows below must not
    // throw.
    EXPECT_EQ(messageOf([&] { buffer.Flush(); }), "The printer refused the print job");
    EXPECT_FALSE(buffer.Printing());
    EXPECT_EQ(buffer.Count(), 0);
    buffer.SetRows(3);
}

TEST(PrintBuffer, PrintJpegDecodesAndReducesColoursOnPaletteDisplays)
{
    // A gradient gives far more than 256 distinct colours, so the effect of reducing them shows.
    QImage gradient(64, 48, QImage::Format_BGR888);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            gradient.setPixelColor(x, y, QColor(x * 4, y * 5, (x + y) * 2));
    JpegImage picture;
    picture.loadFromData(jpeg::encode(gradient, {95, false}));

    for (int depth : {24, 8}) {
        RecordingPrintDevice device(QSize(200, 200));
        tlvprinter buffer(device);
        buffer.SetRows(2);
        // With two rows the page stays open, so the picture is read from the current page and not
        // a printed one.
        buffer.PrintJPEG(picture, depth, QString());
        const auto pictures = device.callsOf(Call::Picture);
        ASSERT_EQ(pictures.size(), 1u);
        // The recorded size is the decoded JPEG's own 64 x 48, not its box on the page.
        EXPECT_EQ(pictures[0].pictureSize, QSize(64, 48));
        QSet<QRgb> colours;
        const QImage& page = device.currentPage();
        const Box b = pictures[0].box;
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x)
                colours.insert(page.pixel(x, y));
        // At depth 8 the picture is cut down to at most 256 colours, while at 24 it keeps more.
        if (depth == 8)
            EXPECT_LE(colours.size(), 256);
        else
            EXPECT_GT(colours.size(), 256);
    }
}
