#include "library/pixel/fastbm.h"
#include "library/pixel/filters.h"
#include "library/pixel/jpeg.h"
#include "library/pixel/jpegimage.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "tests/pixel/fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace lumvane;
using test::rgbAt;

namespace {

using Reports = std::vector<std::pair<int, QString>>;

ProgressRoutine recorder(Reports& reports)
{
    return [&reports](int position, int count, const QString& text) {
        EXPECT_EQ(count, 0);
        reports.emplace_back(position, text);
    };
}

uint32_t grey(int v) { return uint32_t(v) * 0x010101u; }

// A picture four pixels wide whose column 2 is examined against columns 1
// and 3. Each letter is one row: F a fringe centre (200 between 100 and 100),
// R a regular one (100 between 90 and 110), N a neutral one (105 against
// 100 and 100: under 10 % out). Row 0 is never examined.
QImage columnPicture(const std::string& pattern)
{
    QImage image(4, static_cast<int>(pattern.size()), QImage::Format_BGR888);
    tfastbm bm;
    bm.Attach(&image);
    for (int y = 0; y < bm.Height(); ++y) {
        const char k = pattern[static_cast<size_t>(y)];
        const int left = k == 'R' ? 90 : 100, right = k == 'R' ? 110 : 100;
        const int centre = k == 'F' ? 200 : k == 'R' ? 100 : 105;
        bm.SetPixel(0, y, grey(100));
        bm.SetPixel(1, y, grey(left));
        bm.SetPixel(2, y, grey(centre));
        bm.SetPixel(3, y, grey(right));
    }
    return image;
}

QImage transposed(const QImage& image)
{
    QImage t(image.height(), image.width(), QImage::Format_BGR888);
    tfastbm a, b;
    a.AttachReadOnly(&image);
    b.Attach(&t);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            b.SetPixel(y, x, a.GetPixel(x, y));
    return t;
}

// "X" for every row changed by the filter, "." for every row left alone.
std::string changedRows(const QImage& before, const QImage& after)
{
    std::string out;
    for (int y = 0; y < before.height(); ++y) {
        bool changed = false;
        for (int x = 0; x < 4; ++x)
            changed = changed || rgbAt(before, x, y) != rgbAt(after, x, y);
        out += changed ? 'X' : '.';
    }
    return out;
}

} // namespace

TEST(DeFringe, RunRules)
{
    struct Case { const char* pattern; const char* changed; };
    const Case cases[] = {
        {"FFFF", "...."},              // row 0 is never a centre: three fringes only
        {"FFFFF", ".XXXX"},            // four in a row: one run
        {"FFFRFF", ".XXXXX"},          // fringe, fringe, regular, fringe, fringe: one run of 5
        {"FFFRRF", "......"},          // a run of 2 ends at the second regular; a lone 1 follows
        {"FFFNFF", ".XXXX."},          // the neutral pixel neither counts nor ends the run
        {"RFFFFRRFFFFR", ".XXXX..XXXX."},
        {"RFFFFR", ".XXXX."},          // the run's smoothing stops at its count
        {"RRRNNRR", "......."},
    };
    for (const Case& c : cases) {
        const QImage original = columnPicture(c.pattern);
        // Column pass on the picture, row pass on its transpose: the same runs.
        QImage work = original;
        QImage result;
        DeFringe(&work, &result, true, {}, false);
        EXPECT_EQ(changedRows(original, result), c.changed) << c.pattern << " columns";
        EXPECT_EQ(result, work);

        QImage across = transposed(original);
        QImage acrossResult;
        DeFringe(&across, &acrossResult, false, {}, true);
        EXPECT_EQ(changedRows(original, transposed(acrossResult)), c.changed) << c.pattern << " rows";
    }
}

TEST(DeFringe, SmoothingEvensTheLuminanceAndKeepsColourDifferences)
{
    QImage work = columnPicture("FFFFF");
    QImage result;
    DeFringe(&work, &result, true, {}, false);
    // Y' = (200 + 200 + 200) / 5 = 120 in the centre; (200 + 120) / 3 = 106.67
    // beside it, which comes back as (107, 106, 107): green is computed from
    // the rounded red and blue.
    for (int y = 1; y < 5; ++y) {
        EXPECT_EQ(rgbAt(result, 1, y), 0x6b6a6bu) << y;
        EXPECT_EQ(rgbAt(result, 2, y), grey(120)) << y;
        EXPECT_EQ(rgbAt(result, 3, y), 0x6b6a6bu) << y;
    }

    // A coloured centre keeps its colour difference: only its luminance moves.
    QImage colour = columnPicture("FFFFF");
    tfastbm bm;
    bm.Attach(&colour);
    for (int y = 0; y < 5; ++y)
        bm.SetPixel(2, y, MakeColor(250, 180, 200));
    double y0, cb0, cr0;
    RgbToYCbCrFloat(MakeColor(250, 180, 200), y0, cb0, cr0);
    QImage out;
    DeFringe(&colour, &out, true, {}, false);
    const double centreY = (200 + y0 + 200) / 5;
    tfastbm check;
    check.Attach(&out);
    EXPECT_EQ(check.GetPixel(2, 2), YCbCrFloatToRgb(centreY, cb0, cr0));
    EXPECT_EQ(check.GetPixel(2, 2), MakeColor(167, 98, 117));
}

TEST(DeFringe, ReportsProgressEvenWithoutEdges)
{
    const QImage flat = test::solidImage(16, 24, 30, 60, 90);
    QImage work = flat;
    QImage result;
    Reports reports;
    DeFringe(&work, &result, true, recorder(reports), true);
    EXPECT_EQ(result, flat);
    const QString find = "Finding Fringes", process = "Processing Fringes";
    // Columns: 7 examined, step 16 div 8 = 2 -> advances after the 2nd, 4th, 6th.
    // Rows: 11 examined, step 24 div 8 = 3 -> after the 3rd, 6th, 9th. No runs.
    const Reports want = {{10, find}, {-10, find}, {-10, find}, {-10, find}, {50, process},
                          {10, find}, {-10, find}, {-10, find}, {-10, find}, {50, process}};
    EXPECT_EQ(reports, want);

    // Too narrow and too low for any examined line: only the two texts per pass.
    QImage tiny = test::solidImage(3, 3, 0, 0, 0);
    Reports few;
    DeFringe(&tiny, &result, true, recorder(few), true);
    EXPECT_EQ(few, (Reports{{10, find}, {50, process}, {10, find}, {50, process}}));
}

TEST(DeFringe, ProgressAdvancesOncePerQuarterOfTheRuns)
{
    // Eight columns with a run each (columns 2, 4, ..., 16 of a 19-wide picture).
    QImage image(19, 6, QImage::Format_BGR888);
    tfastbm bm;
    bm.Attach(&image);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 19; ++x)
            bm.SetPixel(x, y, grey(x % 2 == 0 && x >= 2 && x <= 16 && y >= 1 ? 200 : 100));
    QImage result;
    Reports reports;
    DeFringe(&image, &result, true, recorder(reports), false);
    int processing = 0;
    for (const auto& r : reports)
        processing += r.second == "Processing Fringes" && r.first == -10;
    EXPECT_EQ(processing, 4);  // 8 runs, step 2
}

TEST(DeFringe, FailureStillCopiesTheSource)
{
    ScopedEdition fn(EditionId::FN);
    QImage high = test::solidImage(4, 1801, 1, 2, 3);
    QImage result;
    try {
        DeFringe(&high, &result, true, {}, true);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Bitmap too big for this operation");
    }
    EXPECT_EQ(result, high);
}

TEST(ColorExpand, LevelOutsideTheRangeChangesNothing)
{
    const QImage original = test::patternImage(40, 30);
    for (int level : {0, 101, -3}) {
        QImage image = original;
        ColorExpand(&image, level);
        EXPECT_EQ(image, original) << level;
    }
}

TEST(ColorExpand, CraftedHistogram)
{
    // 640 x 480 at level 5: clip count 614. Red: 614 at 10 and one at 11 put lo
    // at 12; 614 at 240 and one at 239 put hi at 238; a thousand at 0 and 255
    // never count. Green: all 100 -> lo 101, hi 99, so every value becomes 0.
    // Blue: all 255 -> the downward search finds nothing in 0..253: unchanged.
    QImage image(640, 480, QImage::Format_BGR888);
    tfastbm bm;
    bm.Attach(&image);
    int n = 0;
    auto redFor = [](int i) {
        if (i < 614) return 10;
        if (i == 614) return 11;
        if (i < 1229) return 240;
        if (i == 1229) return 239;
        if (i < 2230) return 0;
        if (i < 3230) return 255;
        return 128;
    };
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            bm.SetPixel(x, y, MakeColor(static_cast<uint8_t>(redFor(n++)), 100, 255));
    ColorExpand(&image, 5);
    bm.Attach(&image);
    auto redAt = [&](int i) { return RedOf(bm.GetPixel(i % 640, i / 640)); };
    EXPECT_EQ(redAt(0), 0);      // 10 <= lo
    EXPECT_EQ(redAt(614), 0);    // 11
    EXPECT_EQ(redAt(615), 255);  // 240 >= hi
    EXPECT_EQ(redAt(1229), 255); // 239
    EXPECT_EQ(redAt(1500), 0);
    EXPECT_EQ(redAt(3000), 255);
    EXPECT_EQ(redAt(5000), 131);  // round((128 - 12) * 255 / 226) = round(130.88)
    EXPECT_EQ(GreenOf(bm.GetPixel(5, 5)), 0);
    EXPECT_EQ(BlueOf(bm.GetPixel(5, 5)), 255);
}

TEST(ColorExpand, HalvesRoundToEven)
{
    // 100 x 100 at level 100: clip 400. Red: 401 at 39 -> lo 40; 401 at 211 -> hi 210;
    // scale 255 / 170 = 1.5: v = 41 -> 1.5 -> 2, v = 43 -> 4.5 -> 4.
    QImage image(100, 100, QImage::Format_BGR888);
    tfastbm bm;
    bm.Attach(&image);
    for (int i = 0; i < 10000; ++i) {
        int v = 128;
        if (i < 401) v = 39;
        else if (i < 802) v = 211;
        else if (i < 803) v = 41;
        else if (i < 804) v = 43;
        bm.SetPixel(i % 100, i / 100, MakeColor(static_cast<uint8_t>(v), 0, 0));
    }
    ColorExpand(&image, 100);
    bm.Attach(&image);
    EXPECT_EQ(RedOf(bm.GetPixel(2, 8)), 2);  // pixel 802: 41
    EXPECT_EQ(RedOf(bm.GetPixel(3, 8)), 4);  // pixel 803: 43
}

TEST(ColorExpandJpeg, TargetTakesThePixels)
{
    JpegImage source;
    source.loadFromData(jpeg::encode(test::patternImage(50, 40)));
    JpegImage plainTarget, expandedTarget;
    ColorExpandJpeg(source, plainTarget, 5, false);
    EXPECT_FALSE(plainTarget.hasOriginalData());
    EXPECT_EQ(plainTarget.bitmap(), source.bitmap());
    ColorExpandJpeg(source, expandedTarget, 100, true);
    QImage expected = source.bitmap();
    ColorExpand(&expected, 100);
    EXPECT_EQ(expandedTarget.bitmap(), expected);
}

TEST(RotateJpeg, QuarterAndHalfTurns)
{
    const QImage source = test::imageFromRows({{0x000001, 0x000002, 0x000003}, {0x000004, 0x000005, 0x000006}});
    const QImage clockwise = RotateBitmap(source, 1);
    EXPECT_EQ(clockwise, test::imageFromRows({{4, 1}, {5, 2}, {6, 3}}));
    EXPECT_EQ(RotateBitmap(source, 3), test::imageFromRows({{3, 6}, {2, 5}, {1, 4}}));
    EXPECT_EQ(RotateBitmap(source, 2), test::imageFromRows({{6, 5, 4}, {3, 2, 1}}));
    EXPECT_EQ(RotateBitmap(source, 9), source);

    // Turns and their inverses on a larger picture (more than one tile).
    const QImage big = test::patternImage(150, 70);
    EXPECT_EQ(RotateBitmap(RotateBitmap(big, 1), 3), big);
    EXPECT_EQ(RotateBitmap(RotateBitmap(big, 3), 1), big);
    EXPECT_EQ(RotateBitmap(RotateBitmap(big, 2), 2), big);
    EXPECT_EQ(RotateBitmap(RotateBitmap(big, 1), 1), RotateBitmap(big, 2));
}

TEST(RotateJpeg, CodesOnJpegPictures)
{
    const QByteArray data = jpeg::encode(test::patternImage(64, 48), {77, true});
    JpegImage source;
    source.loadFromData(data);

    JpegImage same;
    RotateJpeg(source, same, 0);
    EXPECT_TRUE(same.hasOriginalData());
    EXPECT_EQ(same.data(), data);  // no recompression

    JpegImage turned, back;
    RotateJpeg(source, turned, 1);
    EXPECT_EQ(turned.size(), QSize(48, 64));
    RotateJpeg(turned, back, 3);
    EXPECT_EQ(back.bitmap(), source.bitmap());

    JpegImage untouched;
    untouched.loadFromData(data);
    RotateJpeg(turned, untouched, 7);
    EXPECT_EQ(untouched.data(), data);
    EXPECT_TRUE(untouched.hasOriginalData());
}

TEST(RotateJpeg, FailureLeavesTheTarget)
{
    ScopedEdition kx(EditionId::KX);
    JpegImage wide;
    wide.setBitmap(test::solidImage(2500, 2, 1, 2, 3));
    const QByteArray data = jpeg::encode(test::patternImage(8, 8));
    JpegImage target;
    target.loadFromData(data);
    EXPECT_THROW(RotateJpeg(wide, target, 1), Error);  // 2500 rows after the turn
    EXPECT_EQ(target.data(), data);
    RotateJpeg(wide, target, 2);  // a half turn keeps 2 rows
    EXPECT_EQ(target.size(), QSize(2500, 2));
}
