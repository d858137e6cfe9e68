/*
 * Tests tconman, which lays pictures out in a Rows × Columns grid on a SheetWidth × SheetHeight
 * image. Margin sets the gaps, Borders draws frames, and optional caption lines come from
 * tcontactcaptions. AddPicture fills the next cell. On the last cell it calls OnSheetFull once and
 * resets the count, but keeps Sheet() until DiscardSheet. The tests cover an OnSheetFull that
 * throws, which still ends the sheet, and a caption that cannot be read, which leaves its cell
 * free. They also cover a grid with no cells, grid changes during a sheet, sheet sizes clamped to
 * the edition's limits, and exact frame pixels.
 */
#include "library/catalogue/pictureproperties.h"
#include "library/print/conman.h"
#include "tests/print/print_test_util.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "tests/support/test_env.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace lumvane;
using namespace lumvane::print;
using lumvane::test::messageOf;
using lumvane::test::solid;

namespace {

const tcontactcaptions noCaptions{false, false, false};

// Writes that many 'x' bytes, so a size caption shows the count; the same path is returned.
QString writeFile(const QString& dir, const QString& name, int bytes)
{
    const QString path = dir + "/" + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(bytes, 'x'));
    return path;
}

// Rows of the sheet between top and bottom within [left, right) that hold a
// pixel darker than mid-grey.
bool hasInk(const QImage& sheet, int left, int top, int right, int bottom)
{
    // The bounds are clamped to the image, so rectangles that reach past it are safe to pass.
    for (int y = std::max(0, top); y < std::min(bottom, sheet.height()); ++y)
        for (int x = std::max(0, left); x < std::min(right, sheet.width()); ++x)
            if (qGray(sheet.pixel(x, y)) < 128)
                return true;
    return false;
}

} // namespace

TEST(ContactSheet, FullSheetGoesToTheCallbackOnce)
{
    tconman sheet;
    sheet.SetRows(4);
    sheet.SetColumns(6);
    sheet.SheetWidth = 640;
    sheet.SheetHeight = 480;
    sheet.Margin = 0.005;
    int calls = 0;
    int countAtCall = -1;
    sheet.OnSheetFull = [&](tconman& c) {
        ++calls;
        countAtCall = c.Count();
        EXPECT_EQ(c.Sheet().size(), QSize(640, 480));
    };
    // 23 of the 24 cells are filled, so the callback has not run yet.
    for (int i = 1; i <= 23; ++i)
        sheet.AddPicture(solid(40, 30), QString(), noCaptions);
    EXPECT_EQ(calls, 0);
    // CellRect counts from 1, row by row, so with 6 columns cell 7 starts the second row at the
    // left gap.
    EXPECT_EQ(sheet.CellRect(7), (Box{3, 122, 106, 240}));
    sheet.AddPicture(solid(40, 30), QString(), noCaptions);
    EXPECT_EQ(calls, 1);
    // The callback sees the full count of 24 before it is reset.
    EXPECT_EQ(countAtCall, 24);
    EXPECT_FALSE(sheet.InProgress());
    EXPECT_EQ(sheet.Count(), 0);
    EXPECT_FALSE(sheet.Sheet().isNull());  // kept for the owner

    // The next picture starts a fresh sheet.
    sheet.AddPicture(solid(40, 30), QString(), noCaptions);
    EXPECT_TRUE(sheet.InProgress());
    EXPECT_EQ(sheet.Count(), 1);
    EXPECT_EQ(calls, 1);

    // DiscardSheet drops the sheet without calling back.
    sheet.DiscardSheet();
    EXPECT_FALSE(sheet.InProgress());
    EXPECT_TRUE(sheet.Sheet().isNull());
    EXPECT_EQ(calls, 1);
}

TEST(ContactSheet, AFailingCallbackStillEndsTheSheet)
{
    tconman sheet;
    sheet.SetRows(1);
    sheet.SetColumns(2);
    sheet.OnSheetFull = [](tconman&) { throw Error("Disk full"); };
    sheet.AddPicture(solid(4, 4), QString(), noCaptions);
    // The callback's exception reaches the caller.
    EXPECT_EQ(messageOf([&] { sheet.AddPicture(solid(4, 4), QString(), noCaptions); }), "Disk full");
    EXPECT_FALSE(sheet.InProgress());
    EXPECT_EQ(sheet.Count(), 0);
    sheet.OnSheetFull = nullptr;
    // With no callback, adding goes on normally from cell 1.
    sheet.AddPicture(solid(4, 4), QString(), noCaptions);
    EXPECT_EQ(sheet.Count(), 1);  // a new sheet, first cell
}

TEST(ContactSheet, APictureWhoseCaptionCannotBeReadTakesNoCell)
{
    // The last cell's picture fails (its properties cannot be read): the
    // next picture still fills that cell and ends the sheet.
    const QString dir = lumvane::test::freshDir("conman-unreadable");
    const QString good = writeFile(dir, "good.jpg", 10);
    const QString bad = writeFile(dir, "bad.jpg", 10);
    // A folder in the place of bad.jpg's properties file makes reading its title fail.
    QDir().mkpath(dir + "/bad.KXJ");  // no file to read
    tconman sheet;
    sheet.SetRows(1);
    sheet.SetColumns(2);
    sheet.Borders = false;
    const tcontactcaptions titles{true, false, false};
    QImage full;
    sheet.OnSheetFull = [&](tconman& c) { full = c.Sheet(); };
    sheet.AddPicture(solid(4, 4, Qt::red), good, titles);
    EXPECT_TRUE(messageOf([&] { sheet.AddPicture(solid(4, 4, Qt::green), bad, titles); }).startsWith("Cannot open"));
    // The failed picture took no cell.
    EXPECT_EQ(sheet.Count(), 1);
    sheet.AddPicture(solid(4, 4, Qt::blue), good, titles);
    EXPECT_FALSE(sheet.InProgress());
    ASSERT_FALSE(full.isNull());
    const Box second = sheet.CellRect(2);
    // Blue, the third picture added, landed in cell 2, and the callback got the finished sheet.
    EXPECT_EQ(full.pixelColor((second.left + second.right) / 2, (second.top + second.bottom) / 2), QColor(Qt::blue));
}

TEST(ContactSheet, Refusals)
{
    tconman sheet;
    sheet.SetRows(0);
    // No cells per sheet is refused before any sheet is started.
    EXPECT_EQ(messageOf([&] { sheet.AddPicture(solid(4, 4), QString(), noCaptions); }), "Zero pics per page!");
    EXPECT_FALSE(sheet.InProgress());
    EXPECT_TRUE(sheet.Sheet().isNull());

    sheet.SetRows(2);
    sheet.AddPicture(solid(4, 4), QString(), noCaptions);
    // The grid cannot change while a sheet is under way; both old values are kept.
    EXPECT_EQ(messageOf([&] { sheet.SetRows(3); }), "Cannot change this while making a contact sheet");
    EXPECT_EQ(messageOf([&] { sheet.SetColumns(3); }), "Cannot change this while making a contact sheet");
    EXPECT_EQ(sheet.Rows(), 2);
    // 6 is the column count the sheet started with; this test never set it.
    EXPECT_EQ(sheet.Columns(), 6);
}

TEST(ContactSheet, SheetSizeKeepsWithinTheEditionsLimits)
{
    struct Case { EditionId edition; int side; };
    for (const Case& c : {Case{EditionId::KX, 4000}, Case{EditionId::FN, 1280}}) {
        ScopedEdition edition(c.edition);
        tconman sheet;
        // An oversized width is cut to the edition's limit and a negative height is raised to 1.
        sheet.SheetWidth = 100000;
        sheet.SheetHeight = -5;
        sheet.StartSheet();
        EXPECT_EQ(sheet.Sheet().size(), QSize(c.side, 1));
    }
}

TEST(ContactSheet, WhiteOutsideThePicturesAndFramesAroundThem)
{
    struct Case { EditionId edition; std::vector<int> frames; };
    for (const Case& c : {Case{EditionId::KX, {1, 3}}, Case{EditionId::FN, {1, 2}}}) {
        ScopedEdition edition(c.edition);
        tconman sheet;
        sheet.SetRows(2);
        sheet.SetColumns(2);
        sheet.SheetWidth = 200;
        sheet.SheetHeight = 100;
        sheet.Margin = 0.04;
        sheet.Borders = true;
        // One 40 × 20 picture in a 2 × 2 grid with 4% margins: 8 px horizontally and 4 px
        // vertically.
        sheet.AddPicture(solid(40, 20, Qt::red), QString(), noCaptions);
        const QImage& image = sheet.Sheet();

        // Cell 1: gaps 8 and 4, cell 88 x 44 at (8, 4); inset by 6: 76 x 32 at
        // (14, 10); the 2:1 picture is 32 high and 64 wide, centred: 20 .. 84.
        const Box cell = sheet.CellRect(1);
        EXPECT_EQ(cell, (Box{8, 4, 96, 48}));
        const Box picture{20, 10, 84, 42};
        EXPECT_EQ(QColor(image.pixel(picture.left, picture.top)), QColor(Qt::red));
        EXPECT_EQ(QColor(image.pixel(picture.right - 1, picture.bottom - 1)), QColor(Qt::red));

        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const bool inside = x >= picture.left && x < picture.right && y >= picture.top && y < picture.bottom;
                // Distance outside the picture (Chebyshev), 0 inside.
                const int dx = x < picture.left ? picture.left - x : (x >= picture.right ? x - picture.right + 1 : 0);
                const int dy = y < picture.top ? picture.top - y : (y >= picture.bottom ? y - picture.bottom + 1 : 0);
                const int d = std::max(dx, dy);
                // Frame rings lie at the listed distances from the picture; every other pixel
                // outside it must be white.
                const bool framed = !inside && std::find(c.frames.begin(), c.frames.end(), d) != c.frames.end();
                const QColor expected = inside ? QColor(Qt::red) : framed ? QColor(Qt::black) : QColor(Qt::white);
                ASSERT_EQ(QColor(image.pixel(x, y)), expected) << "at " << x << "," << y;
            }
        }
    }
}

TEST(ContactSheet, CaptionLines)
{
    const QString dir = test::freshDir("captions");
    // 1234 bytes, so the size caption reads "1234 bytes".
    const QString jpg = writeFile(dir, "harbour.jpg", 1234);
    const QString png = writeFile(dir, "drawing.png", 10);
    const QString titled = writeFile(dir, "Quay.JPG", 77);
    tpictureproperties properties;
    properties.SetPictureFile(titled);
    properties.SetTitle(QString::fromUtf8("Café at the quay"));
    // Saves a properties file that gives Quay.JPG a title.
    properties.Save();
    const tcontactcaptions all{true, true, true};

    struct Case {
        const char* what;
        QString file;
        tcontactcaptions captions;
        QStringList lines;
    };
    const Case cases[] = {
        // No properties file: the title line is there, blank.
        {"all three", jpg, all, {"", "harbour.jpg", "1234 bytes"}},
        {"with a title", titled, all, {QString::fromUtf8("Café at the quay"), "Quay.JPG", "77 bytes"}},
        {"file name only", jpg, {false, true, false}, {"harbour.jpg"}},
        {"no file", QString(), all, {}},
        // A kind without properties files gets a blank title instead of failing.
        {"other kind", png, {true, false, false}, {""}},
        {"missing file", dir + "/gone.jpg", {false, false, true}, {"0 bytes"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tconman::CaptionLines(c.file, c.captions), c.lines) << c.what;

    ScopedEdition md(EditionId::MD);
    // Under MD, a missing file is an error instead of a size of 0 bytes.
    EXPECT_EQ(messageOf([&] { tconman::CaptionLines(dir + "/gone.jpg", {false, false, true}); }), "I/O error 2");
}

TEST(ContactSheet, CaptionsAreDrawnLineByLineUnderThePicture)
{
    const QString dir = test::freshDir("drawn");
    const QString jpg = writeFile(dir, "harbour.jpg", 1234);
    tconman sheet;
    sheet.SetRows(1);
    sheet.SetColumns(1);
    sheet.SheetWidth = 300;
    sheet.SheetHeight = 300;
    sheet.Margin = 0;
    sheet.Borders = false;
    sheet.FontSize = 10;
    // A 10 × 10 picture with no margin and no border, at the top of a 300 × 300 cell, with all
    // three caption lines.
    sheet.AddPicture(solid(10, 10, Qt::yellow), jpg, {true, true, true});
    sheet.FinishSheet();
    const QImage& image = sheet.Sheet();

    // Yellow square at the top; three line slots below it, the first blank.
    int bottom = 0;
    // Walks down the centre column until the yellow ends; what lies below is the caption strip.
    while (bottom < 300 && QColor(image.pixel(150, bottom)) == QColor(Qt::yellow))
        ++bottom;
    const int strip = 300 - bottom;
    ASSERT_GT(strip, 30);
    const int pitch = (strip + 1) / 3;  // round(3 h 1.3) vs 3 round(h 1.3): within a unit
    // The first slot holds the blank title line; the last row is left out to allow for rounding.
    EXPECT_FALSE(hasInk(image, 0, bottom, 300, bottom + pitch - 1));
    EXPECT_TRUE(hasInk(image, 0, bottom + pitch, 300, bottom + 2 * pitch));
    EXPECT_TRUE(hasInk(image, 0, bottom + 2 * pitch, 300, 300));
    // Lines are centred: no ink near the sheet's sides.
    EXPECT_FALSE(hasInk(image, 0, bottom, 60, 300));
    EXPECT_FALSE(hasInk(image, 240, bottom, 300, 300));
}
