/*
 * Tests the retoucher against worked pixel values: the Interpolate arithmetic, the contrast,
 * brightness, saturation, sharpness and FN gamma adjustments, progress reports, one-level undo and
 * revert, refused targets and the preview callback. The helpers build a one-pixel image, read
 * pixels through tfastbm, and run a settings lambda on a tretoucher whose base is the picture,
 * applying it to a copy. Every adjusting test calls SetImage before Apply, because without a
 * picture Apply leaves the target as it was.
 */
#include "library/pixel/advstretch.h"
#include "library/pixel/retoucher.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "tests/pixel/fixtures.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace lumvane;

namespace {

using Reports = std::vector<std::pair<int, QString>>;

QImage onePixel(Color c)
{
    return test::solidImage(1, 1, RedOf(c), GreenOf(c), BlueOf(c));
}

// Attaches read-only, so reading the pixel cannot change the image; the result is a Color
// comparable with MakeColor values.
Color pixelAt(const QImage& image, int x, int y)
{
    tfastbm bm;
    bm.AttachReadOnly(&image);
    return bm.GetPixel(x, y);
}

// Applies the given settings to a picture set as base, returns the result.
template <class Settings>
QImage applied(const QImage& picture, Settings&& settings)
{
    tretoucher r;
    r.SetImage(picture, false);
    settings(r);
    // Apply writes into the target, while the retoucher works from the base it copied in SetImage.
    QImage target = picture;
    r.Apply(&target);
    return target;
}

// Returns the message of a thrown Error, or an empty string when f returns normally; other
// exception types pass through.
std::string errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(tretoucher, InterpolateTruncatesEachDivision)
{
    // Equal colours at k 30 still lose one: the parts are 55 x 70 div 100 = 38 and 55 x 30 div 100
    // = 16, which sum to 54.
    EXPECT_EQ(tretoucher::Interpolate(MakeColor(55, 55, 55), MakeColor(55, 55, 55), 30), MakeColor(54, 54, 54));
    // Towards black at k 20, only the first part remains: 200 x 80 div 100 = 160.
    EXPECT_EQ(tretoucher::Interpolate(MakeColor(200, 100, 50), 0, 20), MakeColor(160, 80, 40));
    // Extrapolation clamps; a negative quotient truncates towards zero.
    EXPECT_EQ(tretoucher::Interpolate(MakeColor(200, 10, 0), MakeColor(0, 255, 3), -50),
              MakeColor(255, 0, 0));  // green 15 - 127 < 0; blue 0 + (-150 div 100 = -1) -> 0
    // At k 100 the result is exactly the second colour.
    EXPECT_EQ(tretoucher::Interpolate(MakeColor(10, 20, 30), MakeColor(90, 80, 70), 100), MakeColor(90, 80, 70));
}

TEST(tretoucher, BrightnessContrastSaturation)
{
    const QImage pixel = onePixel(MakeColor(200, 100, 50));
    struct Case { int brightness; Color want; };
    // Brightness acts like Interpolate towards black with k equal to the brightness. At 20 red is
    // 200 x 80 div 100 = 160. At -20 it is 240. At -100 each channel doubles, so 400 clamps to
    // 255.
    for (const Case& c : {Case{20, MakeColor(160, 80, 40)}, Case{-20, MakeColor(240, 120, 60)},
                          Case{-100, MakeColor(255, 200, 100)}}) {
        const QImage out = applied(pixel, [&](tretoucher& r) { r.SetBrightness(c.brightness); });
        EXPECT_EQ(pixelAt(out, 0, 0), c.want) << c.brightness;
    }

    // Contrast: the reference is the grey of the whole picture's mean luminance.
    const QImage two = test::imageFromRows({{0x404040, 0xc0c0c0}});  // mean Y = (64 + 192) div 2 = 128
    // Contrast 100 reaches the mean grey, and -100 extrapolates away from it, doubling each
    // pixel's distance from 128.
    const QImage flat = applied(two, [](tretoucher& r) { r.SetContrast(100); });
    EXPECT_EQ(pixelAt(flat, 0, 0), MakeColor(128, 128, 128));
    EXPECT_EQ(pixelAt(flat, 1, 0), MakeColor(128, 128, 128));
    const QImage wide = applied(two, [](tretoucher& r) { r.SetContrast(-100); });
    EXPECT_EQ(pixelAt(wide, 0, 0), MakeColor(0, 0, 0));        // 2 x 64 - 128
    EXPECT_EQ(pixelAt(wide, 1, 0), MakeColor(255, 255, 255));  // 2 x 192 - 128, clamped

    // Saturation towards the pixel's own luminance, per channel.
    const uint8_t y = RgbToY(MakeColor(200, 100, 50));  // 124
    const QImage grey = applied(pixel, [](tretoucher& r) { r.SetSaturation(100, 100, 100); });
    EXPECT_EQ(pixelAt(grey, 0, 0), MakeColor(y, y, y));
    // The three saturation values act on red, green and blue separately, so only red moves to the
    // luminance here.
    const QImage redOnly = applied(pixel, [](tretoucher& r) { r.SetSaturation(100, 0, 0); });
    EXPECT_EQ(pixelAt(redOnly, 0, 0), MakeColor(y, 100, 50));

    // Order: contrast, then brightness, then saturation.
    const QImage both = applied(pixel, [](tretoucher& r) {
        // The setters are called with brightness first, which shows that the order of the steps
        // does not follow the order of the calls.
        r.SetBrightness(50);
        r.SetContrast(100);
    });
    // Contrast 100 -> grey of Y 124; brightness 50 halves it.
    EXPECT_EQ(pixelAt(both, 0, 0), MakeColor(62, 62, 62));
}

TEST(tretoucher, ApplyStartsFromTheBaseCopyAndReports)
{
    const QImage picture = test::patternImage(25, 7);
    tretoucher r;
    Reports reports;
    r.OnProgress = [&](int position, int count, const QString& text) { reports.emplace_back(position, text); };
    r.SetImage(picture, false);
    r.SetBrightness(20);
    QImage target = picture;
    r.Apply(&target);
    const QImage once = target;
    // The second Apply starts again from the base copy taken by SetImage, so brightness 20 is
    // applied once and not twice.
    r.Apply(&target);
    EXPECT_EQ(target, once);  // no compounding
    const Reports want = {{0, "Adjusting"}, {40, "Adjusting"}, {80, "Adjusting"}, {0, "Done"}};
    // Only the first four reports are compared, because the second Apply appended more.
    EXPECT_EQ(Reports(reports.begin(), reports.begin() + 4), want);

    // All values 0: only an undo copy and "Done".
    reports.clear();
    r.ZeroAll();
    QImage untouched = test::solidImage(25, 7, 1, 2, 3);
    // The target is a different solid picture of the same size. It stays as it was, so with every
    // value 0 this Apply does not copy the base in.
    r.Apply(&untouched);
    EXPECT_EQ(untouched, test::solidImage(25, 7, 1, 2, 3));
    EXPECT_TRUE(r.UndoAvailable());
    EXPECT_EQ(reports, (Reports{{0, "Done"}}));
}

TEST(tretoucher, SharpenAndBlur)
{
    // 3 x 3 grey 100 with a centre of 160: the blurred centre is
    // (4 x 160 + 2 x 400 + 400) div 16 = 115; the border keeps its values.
    const QImage picture = test::imageFromRows({{0x646464, 0x646464, 0x646464},
                                                {0x646464, 0xa0a0a0, 0x646464},
                                                {0x646464, 0x646464, 0x646464}});
    tretoucher r;
    Reports reports;
    r.OnProgress = [&](int position, int, const QString& text) { reports.emplace_back(position, text); };
    r.SetImage(picture, false);
    // Sharpness s is used as k in Interpolate(pixel, blurred pixel, k): -25 gives k 100 and 10
    // gives k -40.
    r.SetSharpness(-25);  // k = 100: the blurred picture itself
    QImage blurred = picture;
    r.Apply(&blurred);
    EXPECT_EQ(pixelAt(blurred, 1, 1), MakeColor(115, 115, 115));
    EXPECT_EQ(pixelAt(blurred, 0, 0), MakeColor(100, 100, 100));
    // A blur reports once at 0 and then "Done", with no intermediate positions.
    EXPECT_EQ(reports, (Reports{{0, "Blurring"}, {0, "Done"}}));

    r.SetSharpness(10);  // k = -40: 1.4 x 160 - 0.4 x 115 = 224 - 46
    QImage sharp = picture;
    reports.clear();
    r.Apply(&sharp);
    EXPECT_EQ(pixelAt(sharp, 1, 1), MakeColor(178, 178, 178));
    EXPECT_EQ(reports.front(), std::make_pair(0, QString("Sharpening")));
    // Sharpening works on the current picture, so it compounds.
    r.Apply(&sharp);
    EXPECT_NE(pixelAt(sharp, 1, 1), MakeColor(178, 178, 178));

    // A 2 x 2 picture is never blurred: each pixel is interpolated with itself.
    const QImage small = test::imageFromRows({{0x373737, 0x393939}, {0x000000, 0xffffff}});
    const QImage out = applied(small, [](tretoucher& t) { t.SetSharpness(10); });
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(pixelAt(out, x, y), tretoucher::Interpolate(pixelAt(small, x, y), pixelAt(small, x, y), -40));
}

TEST(tretoucher, UndoAndRevert)
{
    // The same undo rules are checked under every edition.
    for (EditionId edition : {EditionId::KX, EditionId::MD, EditionId::FN}) {
        ScopedEdition scope(edition);
        const QImage picture = test::patternImage(12, 9);
        tretoucher r;
        QImage target = picture;
        // Before SetImage there is no base to revert to, so the target stays as it was.
        r.Revert(&target);  // before any picture: nothing
        EXPECT_EQ(target, picture);

        r.SetImage(picture, false);
        EXPECT_EQ(errorOf([&] { r.Undo(&target); }), "Cannot Undo");  // right after a new picture
        r.SetBrightness(30);
        r.Apply(&target);
        const QImage darker = target;
        EXPECT_NE(darker, picture);
        r.Undo(&target);
        EXPECT_EQ(target, picture);
        EXPECT_FALSE(r.UndoAvailable());
        // After one Undo the copy is gone, so a second Undo throws.
        EXPECT_EQ(errorOf([&] { r.Undo(&target); }), "Cannot Undo");  // only one level

        r.Apply(&target);
        r.Apply(&target);
        r.Revert(&target);
        EXPECT_EQ(target, picture);
        EXPECT_TRUE(r.UndoAvailable());  // revert keeps undo
        // The undo copy was taken by the second Apply, of the first Apply's result. Apply does not
        // compound, so that copy equals darker.
        r.Undo(&target);
        EXPECT_EQ(target, darker);
    }
}

TEST(tretoucher, RefusedTargets)
{
    const QImage picture = test::patternImage(8, 6);
    tretoucher r;
    QImage target = picture;
    r.SetBrightness(50);
    r.Apply(&target);  // not ready: nothing
    EXPECT_EQ(target, picture);

    r.SetImage(picture, false);
    QImage other = test::patternImage(9, 6);
    // The target must have the size of the base copy.
    EXPECT_EQ(errorOf([&] { r.Apply(&other); }), "Picture size does not match the retouch copy");
    QImage rgb32 = picture.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(errorOf([&] { r.Apply(&rgb32); }), "Not 24 bit bitmap");
    // A refused Apply takes no undo copy.
    EXPECT_FALSE(r.UndoAvailable());
    EXPECT_EQ(errorOf([&] { r.Apply(nullptr); }), "Nil pointer to bitmap");

    ScopedEdition md(EditionId::MD);
    r.ClearUndo();
    r.Apply(&target);
    // Under MD, with undo cleared, Apply leaves this target as it was.
    EXPECT_EQ(target, picture);
}

TEST(tretoucher, PreviewShowsTheAreaWithTheSettings)
{
    const QImage picture = test::patternImage(300, 200);
    tretoucher r;
    std::vector<QImage> shown;
    r.PreviewImage = [&](const QImage& preview) { shown.push_back(preview); };
    r.SetPreviewArea(QRect(0, 0, 132, 84), QRect(0, 0, 300, 200));  // no picture yet: nothing
    EXPECT_TRUE(shown.empty());

    r.SetImage(picture, false);
    // Only SetPreviewArea or a changed value triggers a redraw.
    EXPECT_TRUE(shown.empty());  // setting a picture does not redraw
    const QRect area(40, 30, 132, 84);
    r.SetPreviewArea(area, QRect(0, 0, 300, 200));
    ASSERT_EQ(shown.size(), 1u);
    // When the displayed rectangle has the picture's own size, the preview is the area copied at
    // full scale.
    EXPECT_EQ(shown.back(), picture.copy(area));
    long long sum = 0;
    for (int y = 30; y < 114; ++y)
        for (int x = 40; x < 172; ++x)
            sum += RgbToY(pixelAt(picture, x, y));
    // MeanLuminance is the integer mean over the preview area: 132 x 84 = 11088 pixels.
    EXPECT_EQ(r.MeanLuminance(), sum / 11088);

    r.SetBrightness(20);
    r.SetBrightness(20);  // unchanged: no redraw
    // The first SetBrightness(20) drew once and the repeated call did not, so there are two
    // images.
    ASSERT_EQ(shown.size(), 2u);
    // The preview shows what Apply makes of the area.
    EXPECT_EQ(shown[1], applied(picture.copy(area), [](tretoucher& t) { t.SetBrightness(20); }));
    EXPECT_EQ(shown[0], picture.copy(area));  // the control's copy is not drawn over

    r.SetSaturation(0, 0, 0);  // unchanged
    EXPECT_EQ(shown.size(), 2u);
    r.ZeroAll();
    // ZeroAll redraws because brightness changed from 20 to 0.
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown.back(), picture.copy(area));

    // A picture displayed at half size: the area is taken from the shrunk picture.
    r.SetPreviewArea(QRect(0, 0, 132, 84), QRect(0, 0, 150, 100));
    QImage half(150, 100, QImage::Format_BGR888);
    PlainStretch(&picture, &half);
    EXPECT_EQ(shown.back(), half.copy(0, 0, 132, 84));
}

TEST(tretoucher, FnGammaInPlaceOfSharpness)
{
    ScopedEdition fn(EditionId::FN);
    struct Case { int gamma; int in; int out; };
    // 0 stays 0 at any gamma, and gamma 0 is the identity. Positive gamma brightens, so 100
    // becomes 251 and 128 clamps to 255. Negative gamma darkens, so 255 becomes 84.
    const Case cases[] = {{100, 100, 251}, {100, 128, 255}, {-100, 255, 84}, {-100, 100, 40},
                          {-50, 128, 79},  {100, 0, 0},     {-100, 1, 1},    {0, 77, 77}};
    for (const Case& c : cases) {
        const QImage grey = test::solidImage(3, 3, uint8_t(c.in), uint8_t(c.in), uint8_t(c.in));
        const QImage out = applied(grey, [&](tretoucher& r) { r.SetGamma(c.gamma); });
        EXPECT_EQ(pixelAt(out, 1, 1), MakeColor(uint8_t(c.out), uint8_t(c.out), uint8_t(c.out)))
            << c.gamma << " " << c.in;
    }
}

TEST(tretoucher, FnApplyAlwaysRecomputesAndSetImageZeroes)
{
    ScopedEdition fn(EditionId::FN);
    const QImage picture = test::patternImage(15, 5);
    tretoucher r;
    Reports reports;
    r.OnProgress = [&](int position, int, const QString& text) { reports.emplace_back(position, text); };
    int drawn = 0;
    r.PreviewImage = [&](const QImage&) { ++drawn; };
    r.SetImage(picture, false);
    r.SetPreviewArea(QRect(0, 0, 132, 84), QRect(0, 0, 15, 5));
    r.SetBrightness(40);
    r.SetGamma(30);
    QImage target = picture;
    r.Apply(&target);
    EXPECT_NE(target, picture);
    r.ZeroAll();
    reports.clear();
    r.Apply(&target);  // every value 0: the base picture again, with an undo copy
    EXPECT_EQ(target, picture);
    EXPECT_TRUE(r.UndoAvailable());
    // Under FN, Apply goes through a full "Processing" pass even when every value is 0.
    EXPECT_EQ(reports, (Reports{{0, "Processing"}, {66, "Processing"}, {0, "Done"}}));

    r.SetContrast(20);
    r.SetSaturation(1, 2, 3);
    const int before = drawn;
    // With true as the second argument, SetImage zeroes every value and drops the undo copy.
    r.SetImage(picture, true);
    EXPECT_EQ(r.Contrast(), 0);
    EXPECT_EQ(r.RedSaturation(), 0);
    EXPECT_EQ(drawn, before + 1);  // the zeroed values are drawn before the new picture is taken
    EXPECT_FALSE(r.UndoAvailable());
}
