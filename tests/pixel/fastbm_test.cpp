/*
 * Checks tfastbm, the accessor for 24-bit Format_BGR888 pictures, together with the integer and
 * floating colour conversions and the NewBitmap allocator. Attach has to succeed before any pixel
 * read or write. The edition chosen through ScopedEdition sets how many rows Attach accepts.
 * Attach also makes a shared QImage copy private, so writing through tfastbm never changes other
 * copies. NewBitmap hands back padded BGR888 images, and a block freed by a large image can serve
 * the next large one.
 */
#include "library/pixel/fastbm.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "tests/pixel/fixtures.h"

#include <gtest/gtest.h>

using namespace lumvane;

namespace {
// Uses a fresh tfastbm for each call and returns the text of the thrown Error, or an empty string
// when Attach succeeds.
std::string attachError(QImage* image)
{
    tfastbm bm;
    try {
        bm.Attach(image);
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}
} // namespace

TEST(tfastbm, RowCapacityFollowsTheEdition)
{
    struct Case { EditionId id; int rows; };
    // The row limit for each edition is 2400 for KX, 10000 for MD and 1800 for FN. A picture
    // exactly at the limit is accepted, and one row more is refused.
    for (const Case& c : {Case{EditionId::KX, 2400}, Case{EditionId::MD, 10000}, Case{EditionId::FN, 1800}}) {
        ScopedEdition scope(c.id);
        QImage fits(1, c.rows, QImage::Format_BGR888);
        QImage tooHigh(1, c.rows + 1, QImage::Format_BGR888);
        EXPECT_EQ(attachError(&fits), "");
        EXPECT_EQ(attachError(&tooHigh), "Bitmap too big for this operation") << c.rows;
    }
    ScopedEdition fn(EditionId::FN);
    // Only the height is limited, so a picture 20000 wide is accepted even under FN's small row
    // limit.
    QImage wide(20000, 2, QImage::Format_BGR888);
    EXPECT_EQ(attachError(&wide), "");
}

TEST(tfastbm, RefusesMissingAndOtherFormats)
{
    EXPECT_EQ(attachError(nullptr), "Nil pointer to bitmap");
    // Only Format_BGR888 is accepted. Format_RGB888 is refused too, although it also has three
    // bytes per pixel.
    for (QImage::Format f : {QImage::Format_Indexed8, QImage::Format_RGB32, QImage::Format_ARGB32,
                             QImage::Format_RGB888, QImage::Format_Grayscale8}) {
        QImage image(4, 4, f);
        EXPECT_EQ(attachError(&image), "Not 24 bit bitmap") << f;
    }
    // The format is checked before the height.
    ScopedEdition kx(EditionId::KX);
    // 3000 rows is over KX's 2400, but the format error is the one reported.
    QImage high(1, 3000, QImage::Format_RGB32);
    EXPECT_EQ(attachError(&high), "Not 24 bit bitmap");
    tfastbm bm;
    // A tfastbm that was never attached reports a pixel step of 0.
    EXPECT_EQ(bm.PixelStep(), 0);
}

TEST(tfastbm, PixelsAreStoredBlueGreenRed)
{
    QImage image = test::solidImage(3, 2, 0, 0, 0);
    tfastbm bm;
    bm.Attach(&image);
    EXPECT_EQ(bm.PixelStep(), 3);
    // Color keeps red in the low byte and blue in the third byte. So 0x123456 is red 0x56, green
    // 0x34 and blue 0x12. Pixel x = 2 begins at byte 2 * 3 = 6 of its row.
    bm.SetPixel(2, 1, 0xAB123456);  // top byte ignored
    EXPECT_EQ(bm.GetPixel(2, 1), 0x00123456u);
    const uint8_t* p = image.constScanLine(1) + 6;
    EXPECT_EQ(p[0], 0x12);  // blue
    EXPECT_EQ(p[1], 0x34);  // green
    EXPECT_EQ(p[2], 0x56);  // red
    EXPECT_EQ(bm.GetPixel(1, 1), 0u);
}

TEST(tfastbm, WritingDetachesASharedCopy)
{
    const QImage original = test::solidImage(2, 2, 1, 2, 3);
    // This copy shares its pixel data with original, so the write must detach it to leave original
    // unchanged.
    QImage copy = original;
    tfastbm bm;
    bm.Attach(&copy);
    bm.SetPixel(0, 0, MakeColor(9, 9, 9));
    EXPECT_EQ(test::rgbAt(original, 0, 0), 0x010203u);
    EXPECT_EQ(test::rgbAt(copy, 0, 0), 0x090909u);
}

TEST(ColourConversion, IntegerFormKnownValues)
{
    // back is the colour that YCbCrToRgb returns from y, cb and cr. Pure red comes back as 254
    // because of truncation.
    struct Case { Color rgb; uint8_t y, cb, cr; Color back; };
    const Case cases[] = {
        {MakeColor(255, 0, 0), 76, 85, 255, MakeColor(254, 0, 0)},  // truncations lose a step
        {MakeColor(255, 255, 255), 255, 128, 128, MakeColor(255, 255, 255)},
        {MakeColor(128, 128, 128), 128, 128, 128, MakeColor(128, 128, 128)},
        {MakeColor(0, 0, 0), 0, 128, 128, MakeColor(0, 0, 0)},
        {MakeColor(0, 0, 255), 29, 255, 108, MakeColor(1, 0, 254)},
    };
    for (const Case& c : cases) {
        uint8_t y, cb, cr;
        RgbToYCbCr(c.rgb, y, cb, cr);
        EXPECT_EQ(y, c.y) << std::hex << c.rgb;
        EXPECT_EQ(cb, c.cb) << std::hex << c.rgb;
        EXPECT_EQ(cr, c.cr) << std::hex << c.rgb;
        EXPECT_EQ(RgbToY(c.rgb), c.y);
        EXPECT_EQ(YCbCrToRgb(c.y, c.cb, c.cr), c.back) << std::hex << c.rgb;
    }
    // Negative quotients truncate towards zero: Cr of (0, 0, 1) is 0 + 128, not -1 + 128.
    uint8_t y, cb, cr;
    RgbToYCbCr(MakeColor(0, 0, 1), y, cb, cr);
    EXPECT_EQ(cr, 128);
    // Colour differences that drive a channel out of range are clamped, never wrapped.
    EXPECT_EQ(YCbCrToRgb(250, 255, 255), MakeColor(255, 117, 255));
    EXPECT_EQ(YCbCrToRgb(5, 0, 0), MakeColor(0, 140, 0));
}

TEST(ColourConversion, FloatingFormRoundTrips)
{
    // The floating form returns every one of these colours exactly, the extremes included.
    for (Color c : {MakeColor(255, 0, 0), MakeColor(200, 100, 50), MakeColor(0, 255, 0),
                    MakeColor(17, 34, 251), MakeColor(255, 255, 255), MakeColor(0, 0, 0)}) {
        double y, cb, cr;
        RgbToYCbCrFloat(c, y, cb, cr);
        EXPECT_EQ(YCbCrFloatToRgb(y, cb, cr), c) << std::hex << c;
    }
    double y, cb, cr;
    RgbToYCbCrFloat(MakeColor(255, 0, 0), y, cb, cr);
    // 0.299 * 255 = 76.245. Red contributes nothing else to luma.
    EXPECT_DOUBLE_EQ(y, 76.245);
    EXPECT_NEAR(cr, (255 - 76.245) / 1.402, 1e-12);
    EXPECT_DOUBLE_EQ(Luma(MakeColor(200, 100, 50)), 124.2);
    // Out of range results clamp; integer input takes the same path.
    // G uses the rounded, not yet clamped R = 390 and B = 427.
    EXPECT_EQ(YCbCrFloatToRgb(250, 100, 100), MakeColor(255, 144, 255));
    EXPECT_EQ(SignedYCbCrToRgb(250, 100, 100), MakeColor(255, 144, 255));
    EXPECT_EQ(SignedYCbCrToRgb(10, -100, -100), MakeColor(0, 116, 0));
    // Halves go to the even neighbour.
    EXPECT_EQ(RedOf(YCbCrFloatToRgb(0.5, 0, 0)), 0);
    EXPECT_EQ(RedOf(YCbCrFloatToRgb(1.5, 0, 0)), 2);
    EXPECT_EQ(BlueOf(YCbCrFloatToRgb(2.5, 0, 0)), 2);
}

TEST(NewBitmap, LargeAndSmallBitmapsBehaveAlike)
{
    // bytesPerLine is each row's 3 * width bytes rounded up to a multiple of 4. A width of 7 gives
    // 21, rounded to 24, and 2001 gives 6003, rounded to 6004.
    for (QSize size : {QSize(7, 5), QSize(2001, 1500)}) {  // the second takes the huge-page path
        QImage image = NewBitmap(size.width(), size.height());
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.format(), QImage::Format_BGR888);
        EXPECT_EQ(image.size(), size);
        EXPECT_EQ(image.bytesPerLine(), (size.width() * 3 + 3) / 4 * 4);
        image.fill(Qt::black);
        const QImage shared = image;
        tfastbm bm;
        bm.Attach(&image);  // detaches from the shared copy
        bm.SetPixel(size.width() - 1, size.height() - 1, MakeColor(1, 2, 3));
        EXPECT_EQ(test::rgbAt(shared, size.width() - 1, size.height() - 1), 0u);
        EXPECT_EQ(test::rgbAt(image, size.width() - 1, size.height() - 1), 0x010203u);
        QImage plain(size, QImage::Format_BGR888);
        plain.fill(Qt::black);
        EXPECT_EQ(shared, plain);
    }
}

// The 4000 x 3000 image is destroyed at the closing brace, which frees its block. Only its address
// is kept, for comparison.
TEST(NewBitmap, FreedLargeMemoryServesTheNextBitmapButNeverTwoAtOnce)
{
    const uchar* freed = nullptr;
    {
        const QImage first = NewBitmap(4000, 3000);
        freed = first.constBits();
    }
    // The first line of code here needs 3999 * 3 = 11997 bytes, padded to 12000, times 2990 rows,
    // which is less than the freed 12000 * 3000.
    QImage second = NewBitmap(3999, 2990);  // fits the freed block
    EXPECT_EQ(second.constBits(), freed);
    QImage third = NewBitmap(4000, 3000);  // the block is taken: fresh memory
    EXPECT_NE(third.constBits(), second.constBits());
    // Filling both images, each at its own address, shows that second's pixels survive writes to
    // third.
    second.fill(Qt::white);
    third.fill(Qt::black);
    EXPECT_EQ(test::rgbAt(second, 3998, 2989), 0xffffffu);
    // Releasing second frees the block again, so the next check is about size alone and not about
    // a block already taken.
    second = QImage();
    EXPECT_NE(NewBitmap(2001, 1500).constBits(), freed);  // a quarter of the block: not served from it
}
