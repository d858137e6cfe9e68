// The Casio colour correction's pixel pass, brightness spread and the
// strength table of the automatic correction.

#include "app/retouch/colourcurve.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "tests/mainpages/fixtures.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace lumvane;

namespace {

// Uniform grey bitmap of the given size and value, from the shared test helper.
QImage grey(int w, int h, int v) { return test::greyPicture(w, h, v); }

// Left half one grey, right half another.
QImage halves(int w, int h, int left, int right)
{
    QImage image = grey(w, h, left);
    QPainter p(&image);
    // The right part starts at column w / 2, so with odd widths it is the wider one, and with w =
    // 1 the whole picture takes the right-hand grey.
    p.fillRect(w / 2, 0, w - w / 2, h, QColor(right, right, right));
    return image;
}

} // namespace

TEST(ColourCurve, StrengthBlendsTheCurveWithThePicture)
{
    struct Case {
        int value, strength, expected;
    };
    // Results follow (strength x curve + (10 - strength) x value) div 10, clamped to 0..255, using
    // curve[96] = 111, curve[250] = 252 and curve[1] = 0.
    const Case cases[] = {
        {96, 20, 126},   // (20 x 111 - 10 x 96) div 10
        {96, 10, 111},   // the curve itself
        {96, 0, 96},     // the picture unchanged
        {96, 5, 103},    // (5 x 111 + 5 x 96) div 10 = 103.5 truncated
        {250, 20, 254},  // (20 x 252 - 10 x 250) div 10
        {1, 20, 0},      // (20 x 0 - 10 x 1) div 10 = -1, clamped
        {0, 20, 0},
        {255, 20, 255},
    };
    for (const Case& c : cases) {
        // The picture is uniform, so its centre pixel stands for every pixel.
        QImage image = grey(9, 5, c.value);
        ApplyToneCurve(&image, c.strength, {});
        EXPECT_EQ(image.pixelColor(4, 2), QColor(c.expected, c.expected, c.expected))
            << c.value << " at " << c.strength;
    }
}

TEST(ColourCurve, EveryChannelGoesThroughTheCurve)
{
    QImage image(2, 1, QImage::Format_BGR888);
    image.setPixelColor(0, 0, QColor(74, 178, 0));
    image.setPixelColor(1, 0, QColor(255, 128, 64));
    ApplyToneCurve(&image, 10, {});
    const auto& curve = ToneCurve();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(curve[74], curve[178], curve[0]));
    // Second pixel: curve[255] = 255, curve[128] = 166 and curve[64] = 60.
    EXPECT_EQ(image.pixelColor(1, 0), QColor(255, 166, 60));
    EXPECT_EQ(curve[74], 72);
    EXPECT_EQ(curve[178], 213);
}

TEST(ColourCurve, ProgressAfterEverySeventhOfTheColumns)
{
    struct Case {
        int width, reports;
    };
    // 640 columns: bands of 91, seven whole ones; narrower than 7: one per column.
    for (const Case c : {Case{640, 7}, Case{700, 7}, Case{14, 7}, Case{3, 3}, Case{1, 1}}) {
        QImage image = grey(c.width, 4, 100);
        int reports = 0;
        ApplyToneCurve(&image, 10, [&](int position, int count, const QString& text) {
            EXPECT_EQ(position, -10);
            EXPECT_EQ(count, 0);
            EXPECT_EQ(text, "Correcting");
            ++reports;
        });
        EXPECT_EQ(reports, c.reports) << c.width;
        // 119 is curve[100] at strength 10. Checking the last column shows that the columns past
        // the last whole band are corrected too.
        EXPECT_EQ(image.pixelColor(c.width - 1, 3), QColor(119, 119, 119)) << c.width;
    }
}

TEST(ColourCurve, RefusedBitmapsRaiseBeforeAnyPixelChanges)
{
    // Under the KX edition, a 2 x 2401 bitmap is over the size limit.
    const ScopedEdition kx(EditionId::KX);
    QImage tall = grey(2, 2401, 96);
    try {
        ApplyToneCurve(&tall, 20, {});
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Bitmap too big for this operation");
    }
    // The corner pixel is still 96, so the size check comes before any pixel is touched.
    EXPECT_EQ(tall.pixelColor(0, 0), QColor(96, 96, 96));
    QImage rgb32(4, 4, QImage::Format_RGB32);
    // A 32-bit RGB bitmap is refused as well.
    EXPECT_THROW(ApplyToneCurve(&rgb32, 20, {}), Error);
}

TEST(ColourCurve, BrightnessSpread)
{
    struct Case {
        QImage picture;
        int spread;
    };
    const Case cases[] = {
        {halves(640, 480, 74, 178), 52},  // mean 126, every pixel 52 from it
        {grey(640, 480, 200), 0},
        {halves(4, 2, 0, 255), 128},      // mean round(127.5) = 128: deviations 128 and 127
        {halves(1, 1, 30, 30), 0},
        {halves(6, 3, 10, 20), 5},        // narrower than 7 columns
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeasureBrightnessSpread(c.picture), c.spread) << c.picture.width();
    // An empty picture gives 0 rather than failing on zero pixels.
    EXPECT_EQ(MeasureBrightnessSpread(QImage(0, 0, QImage::Format_BGR888)), 0);

    // Luminance uses the integer weights: pure red is 76.
    QImage red(2, 1, QImage::Format_BGR888);
    red.setPixelColor(0, 0, Qt::red);
    red.setPixelColor(1, 0, Qt::black);
    // Red at 76 and black at 0 give a mean of 38, with each pixel 38 away from it.
    EXPECT_EQ(MeasureBrightnessSpread(red), 38);
}

TEST(ColourCurve, StrengthForSpread)
{
    // The pairs test both ends of each band: below 40 gives 15, 40–44 gives 14, 45–49 gives 12,
    // 50–54 gives 10, 55–59 gives 8, 60–64 gives 5, 65–69 gives 4, 70–74 gives 3, 75–79 gives 2,
    // 80–89 gives 1, and 90 and up gives 0.
    const std::pair<int, int> table[] = {
        {0, 15},  {39, 15}, {40, 14}, {44, 14}, {45, 12}, {49, 12}, {50, 10}, {52, 10}, {54, 10},
        {55, 8},  {59, 8},  {60, 5},  {64, 5},  {65, 4},  {69, 4},  {70, 3},  {74, 3},  {75, 2},
        {79, 2},  {80, 1},  {89, 1},  {90, 0},  {128, 0},
    };
    for (const auto& [spread, strength] : table)
        EXPECT_EQ(StrengthForSpread(spread), strength) << spread;
}
