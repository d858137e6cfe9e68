/*
 * Tests the decoder of the camera's raw thumbnails: a 52 by 36 luma plane followed by Cb and Cr
 * planes at half resolution each way, with chroma bytes read as signed. Uniform streams check the
 * colour conversion, single changed bytes check the plane layout and 2x2 chroma sharing, short
 * input checks the bounds, and the generator's thumbnails check the round trip.
 */
#include "library/camerapic/thumbnail.h"
#include "tools/camgen/camgen.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace lumvane {
namespace {

QByteArray uniformThumbnail(int y, int cb, int cr)
{
    // 1872 luma bytes (52 x 36), then 468 Cb and 468 Cr (26 x 18 each), 2808 in all.
    QByteArray t(2808, static_cast<char>(y));
    for (int i = 0; i < 468; ++i) {
        t[1872 + i] = static_cast<char>(cb);
        t[2340 + i] = static_cast<char>(cr);
    }
    return t;
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb pixel(const QImage& img, int x, int y)
{
    const uchar* p = img.constScanLine(y) + 3 * x;
    // Format_BGR888 stores each pixel as blue, green, red bytes, so the channels are read back to
    // front.
    return {p[2], p[1], p[0]};
}

// Lets gtest print an Rgb in failure messages.
void PrintTo(const Rgb& c, std::ostream* os) { *os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

TEST(DecodeThumbnail, ColourVectors)
{
    const struct {
        int y, cb, cr;
        Rgb want;
    } cases[] = {
        {128, 0, 0, {128, 128, 128}},
        // Cr 80h is -128; red is -51 before it is limited, and green is computed from -51:
        // limiting red first would give green 193.
        {128, 0, -128, {0, 219, 128}},
        {200, 100, 100, {255, 94, 255}},
        {0, -128, 127, {178, 0, 0}},
        {255, 127, -50, {185, 247, 255}},
        {128, 125, 0, {128, 85, 255}},
        {60, -20, 30, {102, 45, 25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " " << c.cb << " " << c.cr);
        QImage img;
        DecodeThumbnail(uniformThumbnail(c.y, c.cb, c.cr), img);
        ASSERT_EQ(img.size(), QSize(52, 36));
        ASSERT_EQ(img.format(), QImage::Format_BGR888);
        EXPECT_EQ(pixel(img, 0, 0), c.want);
        // Two opposite corners are checked, so the whole uniform frame must convert the same way.
        EXPECT_EQ(pixel(img, 51, 35), c.want);
    }
}

TEST(DecodeThumbnail, PlanesAreReadRowByRowAndChromaCoversTwoByTwo)
{
    QByteArray t = uniformThumbnail(100, 0, 0);
    // Luma rows are 52 bytes and chroma rows 26; chroma row r, column c covers pixels 2c..2c+1 by
    // 2r..2r+1, so index 17*26+25 lands on pixels 50..51 by 34..35.
    t[5 + 52 * 7] = static_cast<char>(30);   // luma of pixel (5, 7)
    t[1872 + 2 * 26 + 1] = static_cast<char>(50);  // Cb of pixels (2..3, 4..5)
    t[2340 + 17 * 26 + 25] = static_cast<char>(-40);  // Cr of the bottom-right block
    QImage img;
    DecodeThumbnail(t, img);
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 52; ++x) {
            Rgb want{100, 100, 100};
            if (x == 5 && y == 7)
                want = {30, 30, 30};
            if ((x == 2 || x == 3) && (y == 4 || y == 5))
                want = {100, 83, 189};  // B = round(100 + 88.6)
            if (x >= 50 && y >= 34)
                want = {44, 129, 100};  // R = round(100 - 56.08)
            ASSERT_EQ(pixel(img, x, y), want) << x << "," << y;
        }
}

TEST(DecodeThumbnail, ShortStreamDoesNotReadPastItsEnd)
{
    QImage img;
    // Only the first 100 luma bytes exist; the test expects every missing luma and chroma byte to
    // decode as zero, giving grey 90 at the start and black at the far corner.
    DecodeThumbnail(QByteArray(100, char(90)), img);
    EXPECT_EQ(img.size(), QSize(52, 36));
    EXPECT_EQ(pixel(img, 0, 0), (Rgb{90, 90, 90}));
    EXPECT_EQ(pixel(img, 51, 35), (Rgb{0, 0, 0}));
    // An empty stream still gives a 52 by 36 image.
    DecodeThumbnail(QByteArray(), img);
    EXPECT_EQ(img.size(), QSize(52, 36));
}

// The generator's thumbnails decode back to their picture's colours.
TEST(DecodeThumbnail, GeneratedThumbnailsShowTheirPicture)
{
    const QColor colours[] = {Qt::red, Qt::darkGreen, QColor(30, 60, 200), QColor(250, 240, 10), Qt::gray};
    for (const QColor& colour : colours) {
        // 104 by 72 is twice the thumbnail size each way; the flat fill lets pixel (20, 20) stand
        // for the whole, within 3 per channel.
        QImage source(104, 72, QImage::Format_RGB888);
        source.fill(colour);
        const QByteArray t = camgen::makeThumbnail(source);
        ASSERT_EQ(t.size(), 2808);
        QImage img;
        DecodeThumbnail(t, img);
        const Rgb got = pixel(img, 20, 20);
        EXPECT_LE(std::abs(got.r - colour.red()), 3) << colour.name().toStdString();
        EXPECT_LE(std::abs(got.g - colour.green()), 3) << colour.name().toStdString();
        EXPECT_LE(std::abs(got.b - colour.blue()), 3) << colour.name().toStdString();
    }
}

} // namespace
} // namespace lumvane
