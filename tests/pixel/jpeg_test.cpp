/*
 * Google Test cases for the jpeg functions and for JpegImage. Input pictures come from the
 * fixtures and from camgen. Results are checked in one of two ways: against the source pixels
 * within a per-channel tolerance, or exactly against libjpeg's own decode of the same bytes.
 * Failures are expected as jpeg::JpegError with messages starting "JPEG error: ". Decoding from
 * bytes, from a device and to planes is checked to fail with the same message.
 */
#include "library/pixel/jpeg.h"
#include "library/pixel/jpegimage.h"
#include "tests/pixel/fixtures.h"
#include "tests/support/test_env.h"
#include "tools/camgen/camgen.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

using namespace lumvane;
using lumvane::test::rgbAt;

namespace {

// Largest difference of any channel between two pictures of one size.
int maxDifference(const QImage& a, const QImage& b)
{
    // b must be at least as large as a. For 0x102030 against 0x112a30 the channel differences are
    // 1, 10 and 0, so the result is 10.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const uint32_t p = rgbAt(a, x, y), q = rgbAt(b, x, y);
            for (int s = 0; s < 24; s += 8)
                worst = std::max(worst, std::abs(int((p >> s) & 255) - int((q >> s) & 255)));
        }
    return worst;
}

// Each of the three 8-bit channels of the 0xRRGGBB values is checked on its own, and both values
// are printed in hex on failure.
void expectNear(uint32_t got, uint32_t want, int tolerance)
{
    for (int s = 0; s < 24; s += 8)
        EXPECT_NEAR(int((got >> s) & 255), int((want >> s) & 255), tolerance)
            << std::hex << "got " << got << " want " << want;
}

// EXPECT_TRUE is used because Google Test's ASSERT macros can only appear in functions that return
// void.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace

TEST(Jpeg, EncodeThenDecodeKeepsSizeAndColours)
{
    // 37 x 21 fills no whole 8- or 16-pixel block, so both the baseline and the progressive pass
    // must handle partial blocks at the right and bottom edges.
    const QImage source = test::solidImage(37, 21, 200, 100, 50);
    for (bool progressive : {false, true}) {
        const QByteArray data = jpeg::encode(source, {95, progressive});
        const jpeg::Info info = jpeg::readInfo(jpeg::bytes(data));
        EXPECT_EQ(info.width, 37);
        EXPECT_EQ(info.height, 21);
        EXPECT_EQ(info.components, 3);
        EXPECT_EQ(info.progressive, progressive);
        const QImage decoded = jpeg::decode(jpeg::bytes(data));
        ASSERT_EQ(decoded.format(), QImage::Format_BGR888);
        ASSERT_EQ(decoded.size(), source.size());
        EXPECT_LE(maxDifference(decoded, source), 3);
    }
}

TEST(Jpeg, PatternSurvivesAtHighQuality)
{
    const QImage source = test::patternImage(96, 64);
    const QImage decoded = jpeg::decode(jpeg::bytes(jpeg::encode(source, {100, false})));
    // Sharp 16-pixel blocks of strong colour ring a little at their edges;
    // inside the blocks every channel is where it belongs (no swapped order).
    for (int y = 4; y < 64; y += 16)
        for (int x = 4; x < 96; x += 16)
            expectNear(rgbAt(decoded, x + 4, y + 4), rgbAt(source, x + 4, y + 4), 6);
}

TEST(Jpeg, ScaledDecodesUseTheLibrarySizes)
{
    const QByteArray data = jpeg::encode(test::patternImage(643, 481));
    struct Case { int denom; bool fast; int w; int h; };
    // Each expected size is the full size divided by denom and rounded up: 643 / 4 = 160.75 gives
    // 161, and 481 / 8 = 60.125 gives 61.
    const Case cases[] = {{1, false, 643, 481}, {2, false, 322, 241}, {4, true, 161, 121},
                          {8, true, 81, 61}, {8, false, 81, 61}};
    for (const Case& c : cases) {
        const QImage image = jpeg::decode(jpeg::bytes(data), {c.denom, c.fast});
        EXPECT_EQ(image.size(), QSize(c.w, c.h)) << c.denom;
        EXPECT_EQ(image.format(), QImage::Format_BGR888);
    }
    // Only the denominators 1, 2, 4 and 8 appear in the accepted cases, and 3 must raise.
    EXPECT_THROW(jpeg::decode(jpeg::bytes(data), {3, false}), jpeg::JpegError);
}

TEST(Jpeg, FlatPictureKeepsItsColourAtEveryScale)
{
    const QByteArray data = jpeg::encode(test::solidImage(64, 48, 10, 220, 130), {90, false});
    for (int denom : {1, 2, 4, 8})
        for (bool fast : {false, true}) {
            const QImage image = jpeg::decode(jpeg::bytes(data), {denom, fast});
            // 0x0adc82 is the source colour (10, 220, 130) in hex, read at the centre of each
            // scaled picture.
            expectNear(rgbAt(image, image.width() / 2, image.height() / 2), 0x0adc82, 4);
        }
}

TEST(Jpeg, GreyAndCmykBecomeColour)
{
    const QImage grey = jpeg::decode(jpeg::bytes(test::greyJpeg(20, 10, 77)));
    EXPECT_EQ(jpeg::readInfo(jpeg::bytes(test::greyJpeg(20, 10, 77))).components, 1);
    ASSERT_EQ(grey.format(), QImage::Format_BGR888);
    // 77 is 0x4d, so the grey level must reach all three channels unchanged within 1.
    expectNear(rgbAt(grey, 5, 5), 0x4d4d4d, 1);

    // Cyan 0, magenta 255, yellow 255, black 0: red.
    const QByteArray cmyk = test::cmykJpeg(16, 16, 0, 255, 255, 0);
    EXPECT_EQ(jpeg::readInfo(jpeg::bytes(cmyk)).components, 4);
    expectNear(rgbAt(jpeg::decode(jpeg::bytes(cmyk)), 8, 8), 0xff0000, 3);
    // Half black on white paper: mid grey.
    const QByteArray half = test::cmykJpeg(16, 16, 0, 0, 0, 128);
    // Black 128 on white gives 255 - 128 = 127, or 0x7f. At 1/2 the picture is 8 x 8, so (4, 4) is
    // its centre.
    expectNear(rgbAt(jpeg::decode(jpeg::bytes(half), {2, true}), 4, 4), 0x7f7f7f, 3);
}

TEST(Jpeg, CmykTakesEveryPixelsChannelsTimesItsBlack)
{
    // A photograph-like CMYK picture of an odd width, so that every pixel
    // position of a row (its tail included) meets the conversion.
    const QByteArray cmyk = camgen::encodeJpeg(camgen::photoPicture(101, 37, 5), camgen::JpegKind::Cmyk, 90);
    const std::vector<uint8_t> channels = test::cmykChannels(cmyk);
    const QImage picture = jpeg::decode(jpeg::bytes(cmyk));
    ASSERT_EQ(picture.size(), QSize(101, 37));
    int wrong = 0;
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 101; ++x) {
            const uint8_t* p = channels.data() + 4 * (size_t(y) * 101 + size_t(x));
            const unsigned k = p[3];
            // The expected value is each of libjpeg's first three channels scaled by the fourth,
            // with integer division truncating. For example, 200 with k = 128 gives 25600 / 255 =
            // 100.
            const uint32_t want = (p[0] * k / 255) << 16 | (p[1] * k / 255) << 8 | p[2] * k / 255;
            wrong += rgbAt(picture, x, y) != want;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(Jpeg, DeviceDecodeMatchesTheDecodeOfTheBytes)
{
    // Larger than the reading piece, and with a segment to skip that spans
    // the end of a piece.
    const QByteArray photo = camgen::encodeJpeg(camgen::photoPicture(640, 480, 3), camgen::JpegKind::Baseline, 95);
    // The photo must be larger than 64 KiB, so a device decode has to read it in several pieces.
    ASSERT_GT(photo.size(), 64 * 1024);
    QByteArray padded = photo;
    // The inserted bytes form an APP15 segment right after SOI. Its length field 0xFFFF counts its
    // own two bytes, so 0xFFFF - 2 filler bytes follow, and the decoder must skip 65535 bytes in
    // all.
    padded.insert(2, QByteArray("\xFF\xEF\xFF\xFF", 4) + QByteArray(0xFFFF - 2, 'x'));
    const QByteArray good = jpeg::encode(test::patternImage(80, 48), {75, true});
    struct Case {
        const char* name;
        QByteArray data;
    };
    const Case cases[] = {{"baseline", photo},
                          {"skipped segment", padded},
                          {"progressive", good},
                          {"grey", test::greyJpeg(20, 10, 77)},
                          {"cmyk", test::cmykJpeg(16, 16, 0, 255, 255, 0)},
                          {"no end marker", good.left(good.size() - 2)},
                          {"cut short", photo.left(photo.size() / 2)},
                          {"not a picture", QByteArray("GIF89a and more")}};
    for (const Case& c : cases) {
        // Every case is tried at full size exact and at 1/8 fast. When both decodes raise, both
        // images stay null and compare equal, so only the messages decide.
        for (const jpeg::DecodeOptions options : {jpeg::DecodeOptions{1, false}, jpeg::DecodeOptions{8, true}}) {
            QString fromBytes, fromDevice;
            QImage want, got;
            try {
                want = jpeg::decode(jpeg::bytes(c.data), options);
            } catch (const jpeg::JpegError& e) {
                fromBytes = e.message();
            }
            QBuffer device;
            device.setData(c.data);
            ASSERT_TRUE(device.open(QIODevice::ReadOnly));
            jpeg::Info info;
            try {
                got = jpeg::decode(device, options, &info);
                // This runs only when the decode succeeds, and checks that the Info filled by
                // decode matches readInfo.
                EXPECT_EQ(info.width, jpeg::readInfo(jpeg::bytes(c.data)).width) << c.name;
            } catch (const jpeg::JpegError& e) {
                fromDevice = e.message();
            }
            EXPECT_EQ(fromDevice, fromBytes) << c.name;
            EXPECT_EQ(got, want) << c.name << " at 1/" << options.scaleDenom;
        }
    }
    QBuffer empty;
    ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
    EXPECT_THROW(jpeg::decode(empty), jpeg::JpegError);
}

TEST(Jpeg, QualityIsClampedAndChangesTheSize)
{
    const QImage source = test::patternImage(128, 128);
    const QByteArray low = jpeg::encode(source, {1, false});
    const QByteArray high = jpeg::encode(source, {100, false});
    EXPECT_LT(low.size(), high.size());
    // Qualities below 1 and above 100 give exactly the bytes of 1 and 100, so encoding is clamped
    // and repeatable.
    EXPECT_EQ(jpeg::encode(source, {-5, false}), low);
    EXPECT_EQ(jpeg::encode(source, {1000, false}), high);
}

TEST(Jpeg, OtherPixelFormatsAreConvertedBeforeEncoding)
{
    QImage argb(8, 8, QImage::Format_ARGB32);
    argb.fill(qRgb(255, 0, 0));
    const QImage decoded = jpeg::decode(jpeg::bytes(jpeg::encode(argb, {95, false})));
    expectNear(rgbAt(decoded, 4, 4), 0xff0000, 3);
    // A null QImage cannot be encoded and must raise rather than yield empty data.
    EXPECT_THROW(jpeg::encode(QImage()), jpeg::JpegError);
}

TEST(Jpeg, BadDataRaisesAClearError)
{
    const QByteArray good = jpeg::encode(test::patternImage(200, 150), {90, false});
    QByteArray badHeader = good;
    // Zero the frame height in the SOF0 segment.
    const qsizetype sof = badHeader.indexOf(QByteArray("\xff\xc0", 2));
    ASSERT_GT(sof, 0);
    // SOF0 holds the marker, a two-byte length and one precision byte, so the height is at sof + 5
    // and sof + 6.
    badHeader[sof + 5] = 0;
    badHeader[sof + 6] = 0;
    QByteArray damagedScan = good;
    const qsizetype sos = damagedScan.indexOf(QByteArray("\xff\xda", 2));
    ASSERT_GT(sos, 0);
    for (qsizetype i = sos + 40; i < sos + 60; ++i)
        damagedScan[i] = '\xff';
    // With the 0xFF bytes before it, this forms FF D4, a restart marker in the middle of the
    // entropy-coded data.
    damagedScan[sos + 60] = '\xd4';  // a restart marker where none belongs

    struct Case { const char* name; QByteArray data; const char* phrase; };
    // An empty phrase is contained in every message, so for those cases only the prefix and the
    // length are checked. The PNG case is the eight-byte signature followed by 16 zero digits.
    const Case cases[] = {
        {"empty", QByteArray(), "no data"},
        {"png", QByteArray("\x89PNG\r\n\x1a\n0000000000000000", 24), "Not a JPEG file"},
        {"text", QByteArray("hello, world"), "Not a JPEG file"},
        {"only SOI", QByteArray("\xff\xd8", 2), ""},
        {"truncated header", good.left(100), ""},
        {"truncated scan", good.left(good.size() / 2), "Premature end of JPEG file"},
        {"zero height", badHeader, ""},
        {"damaged scan", damagedScan, ""},
    };
    for (const Case& c : cases) {
        try {
            (void)jpeg::decode(jpeg::bytes(c.data));
            ADD_FAILURE() << c.name << ": no error";
        } catch (const jpeg::JpegError& e) {
            const QString message = e.message();
            EXPECT_TRUE(message.startsWith("JPEG error: ")) << c.name << ": " << e.what();
            EXPECT_TRUE(message.contains(QLatin1String(c.phrase))) << c.name << ": " << e.what();
            // "JPEG error: " is 12 characters, so a size above 14 requires some text after the
            // prefix.
            EXPECT_GT(message.size(), 14) << c.name;
        }
    }
    // JpegError is the general exception of the programs.
    EXPECT_THROW(jpeg::readInfo(jpeg::bytes(QByteArray("nope"))), Error);
}

TEST(Jpeg, PlanesAreTheLibrarysSamplesWithChromaAveragedToHalfSize)
{
    // Each case's luma is libjpeg's own; each chroma sample is the rounded
    // mean of the (repeated) chroma of the up to four pixels it covers.
    struct Case {
        const char* name;
        int width, height, h, v;
        bool progressive;
    };
    const Case cases[] = {
        {"4:2:0", 64, 48, 2, 2, false},        {"4:2:0 odd size", 37, 23, 2, 2, false},
        {"4:2:0 progressive", 50, 34, 2, 2, true}, {"4:2:2", 45, 31, 2, 1, false},
        {"4:4:4", 33, 17, 1, 1, false},         {"4:4:4 progressive", 40, 25, 1, 1, true},
        {"4:4:0", 30, 21, 1, 2, false},         {"one pixel", 1, 1, 2, 2, false},
    };
    for (const Case& c : cases) {
        const QByteArray data = test::sampledJpeg(test::patternImage(c.width, c.height), c.h, c.v, c.progressive);
        jpeg::Planes420 planes;
        ASSERT_TRUE(jpeg::decodePlanes420(jpeg::bytes(data), planes)) << c.name;
        const test::FullPlanes full = test::fullPlanes(data);
        ASSERT_EQ(planes.width, c.width) << c.name;
        ASSERT_EQ(planes.height, c.height) << c.name;
        int lumaWrong = 0, chromaWrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                lumaWrong += planes.y[size_t(y * planes.lumaStride + x)] != full.y[size_t(y * c.width + x)];
        for (int j = 0; j < (c.height + 1) / 2; ++j)
            for (int i = 0; i < (c.width + 1) / 2; ++i) {
                // Sample (i, j) covers pixels 2i to 2i + 1 and 2j to 2j + 1. On odd sizes these
                // are clamped to the last column or row, so an edge pixel counts twice. At width
                // 37, i = 18 uses x = 36 for both.
                const int x0 = 2 * i, x1 = std::min(2 * i + 1, c.width - 1);
                const int y0 = 2 * j, y1 = std::min(2 * j + 1, c.height - 1);
                for (const auto& pair : {std::pair{&planes.cb, &full.cb}, std::pair{&planes.cr, &full.cr}}) {
                    const std::vector<uint8_t>* got = pair.first;
                    const std::vector<uint8_t>* all = pair.second;
                    const auto at = [&](int x, int y) { return int((*all)[size_t(y * c.width + x)]); };
                    // Adding 2 before dividing by 4 rounds to nearest: chroma values 10, 11, 12
                    // and 13 sum to 46, and (46 + 2) / 4 = 12.
                    const int want = (at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4;
                    chromaWrong += (*got)[size_t(j * planes.chromaStride + i)] != want;
                }
            }
        EXPECT_EQ(lumaWrong, 0) << c.name;
        EXPECT_EQ(chromaWrong, 0) << c.name;
    }
}

TEST(Jpeg, PlanesOnlyFromColourStoredAsYCbCr)
{
    const QImage picture = test::patternImage(32, 32);
    struct Case {
        const char* name;
        QByteArray data;
    };
    // 4:1:1 is luma sampled four times as often as chroma across and once down. Together with
    // grey, CMYK and RGB-stored data, it is one of the layouts decodePlanes420 must refuse.
    const Case cases[] = {
        {"grey", test::greyJpeg(16, 16, 100)},
        {"CMYK", test::cmykJpeg(16, 16, 10, 20, 30, 40)},
        {"stored as RGB", test::sampledJpeg(picture, 1, 1, false, true)},
        {"4:1:1", test::sampledJpeg(picture, 4, 1)},
    };
    for (const Case& c : cases) {
        jpeg::Planes420 planes;
        EXPECT_FALSE(jpeg::decodePlanes420(jpeg::bytes(c.data), planes)) << c.name;
        // A refusal must leave the planes untouched, with width still 0.
        EXPECT_EQ(planes.width, 0) << c.name;
    }

    // Damaged data raise as the decode to a bitmap does.
    const QByteArray good = test::sampledJpeg(test::patternImage(200, 150), 2, 2);
    for (const QByteArray& bad : {good.left(good.size() / 2), QByteArray("hello, world")}) {
        QString bitmapError, planesError;
        try {
            (void)jpeg::decode(jpeg::bytes(bad));
        } catch (const jpeg::JpegError& e) {
            bitmapError = e.message();
        }
        try {
            jpeg::Planes420 planes;
            (void)jpeg::decodePlanes420(jpeg::bytes(bad), planes);
        } catch (const jpeg::JpegError& e) {
            planesError = e.message();
        }
        // A cut-short scan and plain text must raise in decodePlanes420 with exactly the message
        // that the bitmap decode gives.
        EXPECT_FALSE(planesError.isEmpty());
        EXPECT_EQ(planesError, bitmapError);
    }
}

TEST(Jpeg, BitmapToPlanesFollowsJfifAndWritesOnlyItsOwnSamples)
{
    // JFIF's full-range formulas in floating point, chroma of the mean of
    // the (repeated) pixels a sample covers; the conversion may be off by
    // one where its fixed point rounds the other way.
    const auto toYcc = [](double r, double g, double b) {
        // Each component is rounded to nearest and clamped to 0..255, as one byte holds it.
        const auto c = [](double v) { return std::clamp(int(std::lround(v)), 0, 255); };
        return std::array<int, 3>{c(0.299 * r + 0.587 * g + 0.114 * b),
                                  c(128 - 0.168736 * r - 0.331264 * g + 0.5 * b),
                                  c(128 + 0.5 * r - 0.418688 * g - 0.081312 * b)};
    };
    struct Case {
        const char* name;
        QImage picture;
    };
    QImage saturated(4, 2, QImage::Format_BGR888);
    // In the 4 x 2 picture every chroma sample mixes different primaries, which pushes the
    // averaged chroma toward its range limits.
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::white, Qt::black, Qt::yellow, Qt::cyan, Qt::magenta};
    for (int i = 0; i < 8; ++i)
        saturated.setPixelColor(i % 4, i / 4, colours[i]);
    const Case cases[] = {
        {"pattern", test::patternImage(64, 48)},
        {"odd size", test::patternImage(37, 23)},
        {"one pixel", test::patternImage(1, 1)},
        {"primaries side by side", saturated},
        {"from 32-bit", test::patternImage(9, 7).convertToFormat(QImage::Format_ARGB32)},
    };
    constexpr uint8_t guard = 0xa5;
    for (const Case& c : cases) {
        const QImage& picture = c.picture;
        const int w = picture.width(), h = picture.height(), cw = (w + 1) / 2, ch = (h + 1) / 2;
        // Strides wider than the planes, filled with a guard value.
        const int lumaStride = w + 5, chromaStride = cw + 3;
        std::vector<uint8_t> y(size_t(lumaStride * h), guard), cb(size_t(chromaStride * ch), guard),
            cr(size_t(chromaStride * ch), guard);
        jpeg::bitmapToPlanes420(picture, y.data(), lumaStride, cb.data(), cr.data(), chromaStride);
        // Coordinates past the edge are clamped to the last pixel, repeating it as the chroma
        // average expects on odd sizes.
        const auto rgb = [&](int px, int py) { return picture.pixelColor(std::min(px, w - 1), std::min(py, h - 1)); };
        int wrong = 0, guardsHit = 0;
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < lumaStride; ++px) {
                const uint8_t got = y[size_t(py * lumaStride + px)];
                if (px >= w) {
                    guardsHit += got != guard;
                    continue;
                }
                const QColor p = rgb(px, py);
                wrong += std::abs(got - toYcc(p.red(), p.green(), p.blue())[0]) > 1;
            }
        for (int j = 0; j < ch; ++j)
            for (int i = 0; i < chromaStride; ++i) {
                const size_t at = size_t(j * chromaStride + i);
                if (i >= cw) {
                    guardsHit += cb[at] != guard || cr[at] != guard;
                    continue;
                }
                double r = 0, g = 0, b = 0;
                for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
                    const QColor p = rgb(2 * i + dx, 2 * j + dy);
                    r += p.red() / 4.0;
                    g += p.green() / 4.0;
                    b += p.blue() / 4.0;
                }
                // The chroma expected is that of the mean colour of the four pixels. The formulas
                // are linear, so this matches the mean of their chroma up to rounding, which the
                // tolerance of 1 absorbs.
                const std::array<int, 3> want = toYcc(r, g, b);
                wrong += std::abs(cb[at] - want[1]) > 1 || std::abs(cr[at] - want[2]) > 1;
            }
        EXPECT_EQ(wrong, 0) << c.name;
        EXPECT_EQ(guardsHit, 0) << c.name;
    }
}

TEST(Jpeg, HugeProgressiveHeaderFailsWithoutTakingTheMemory)
{
    // A 16 x 16 progressive picture whose frame header claims 14000 x 14000:
    // keeping all its coefficients would take about 1.2 GB.
    QByteArray data = test::progressive444Jpeg(16, 16);
    const qsizetype sof = data.indexOf(QByteArray("\xff\xc2", 2));
    ASSERT_GT(sof, 0);
    // 14000 is 54 * 256 + 176. These four bytes replace the height at sof + 5 and the width at sof
    // + 7 of the SOF2 header.
    const char size[4] = {char(14000 >> 8), char(14000 & 255), char(14000 >> 8), char(14000 & 255)};
    data.replace(sof + 5, 4, QByteArray(size, 4));
    // readInfo must report the claimed size, showing that it reads only the header and allocates
    // nothing for the pixels.
    EXPECT_EQ(jpeg::readInfo(jpeg::bytes(data)).width, 14000);
    try {
        (void)jpeg::decode(jpeg::bytes(data), {8, true});
        ADD_FAILURE() << "no error";
    } catch (const jpeg::JpegError& e) {
        EXPECT_STREQ(e.what(), "JPEG error: not enough memory for this picture");
    }
}

TEST(Jpeg, PictureWithoutItsEndMarkerStillDecodes)
{
    for (bool progressive : {false, true}) {
        const QByteArray good = jpeg::encode(test::patternImage(80, 48), {75, progressive});
        ASSERT_TRUE(good.endsWith("\xff\xd9"));
        // The picture is decoded with and without the final FF D9. For both baseline and
        // progressive data, the two results must be identical.
        EXPECT_EQ(jpeg::decode(jpeg::bytes(good.left(good.size() - 2))), jpeg::decode(jpeg::bytes(good)));
    }
}

TEST(Jpeg, DecodeFileReadsTheFileAndReportsAMissingOne)
{
    const QString dir = test::freshDir("jpegfile");
    const QString path = dir + "/a.jpg";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jpeg::encode(test::solidImage(10, 12, 1, 2, 3)));
    f.close();
    // At 1/2 a 10 x 12 picture becomes 5 x 6.
    EXPECT_EQ(jpeg::decodeFile(path, {2, true}).size(), QSize(5, 6));
    try {
        jpeg::decodeFile(dir + "/missing.jpg");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        // The error is caught as the general Error. The message quotes the path, then gives the
        // system's reason.
        EXPECT_EQ(e.message(), "Cannot open file \"" + dir + "/missing.jpg\". No such file or directory");
    }
}

TEST(JpegImage, SavedUnchangedIsByteIdentical)
{
    const QString dir = test::freshDir("jpegimage");
    // Progressive data at an unusual quality: re-encoding would differ.
    const QByteArray original = jpeg::encode(test::patternImage(120, 90), {37, true});
    QFile f(dir + "/in.jpg");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(original);
    f.close();

    JpegImage picture;
    picture.setQuality(90);
    picture.setProgressive(false);
    picture.loadFromFile(dir + "/in.jpg");
    EXPECT_EQ(picture.size(), QSize(120, 90));
    // Decoding must not drop the loaded bytes; hasOriginalData stays true afterwards.
    picture.decode();
    EXPECT_EQ(picture.bitmap().size(), QSize(120, 90));
    EXPECT_TRUE(picture.hasOriginalData());
    picture.saveToFile(dir + "/out.jpg");
    EXPECT_EQ(readAll(dir + "/out.jpg"), original);

    // A copy of the image must carry the same original bytes.
    JpegImage copy = picture;
    EXPECT_EQ(copy.data(), original);

    try {
        picture.saveToFile(dir + "/no/such/folder/out.jpg");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(),
                  "Cannot create file \"" + dir + "/no/such/folder/out.jpg\". No such file or directory");
    }
}

TEST(JpegImage, NewPixelsAreEncodedWithTheImageSettings)
{
    JpegImage picture;
    picture.loadFromData(jpeg::encode(test::patternImage(64, 64), {50, false}));
    picture.setQuality(100);
    picture.setProgressive(true);
    picture.setBitmap(test::solidImage(30, 20, 0, 0, 255));
    // Setting a bitmap discards the loaded bytes. Size then follows the new bitmap, and data()
    // encodes it with the image's quality and progressive setting.
    EXPECT_FALSE(picture.hasOriginalData());
    EXPECT_EQ(picture.size(), QSize(30, 20));
    const QByteArray made = picture.data();
    EXPECT_EQ(made, jpeg::encode(test::solidImage(30, 20, 0, 0, 255), {100, true}));
    EXPECT_TRUE(jpeg::readInfo(jpeg::bytes(made)).progressive);
    // A new quality re-encodes the pixels.
    picture.setQuality(10);
    EXPECT_EQ(picture.data(), jpeg::encode(test::solidImage(30, 20, 0, 0, 255), {10, true}));
    EXPECT_EQ(picture.quality(), 10);
    picture.setQuality(0);
    // Quality 0 is raised to 1, the same clamp that encode applies.
    EXPECT_EQ(picture.quality(), 1);
}

TEST(JpegImage, ScaleAndSpeedApplyToTheDecodedBitmap)
{
    JpegImage picture;
    picture.loadFromData(jpeg::encode(test::patternImage(640, 480)));
    picture.setScale(8);
    picture.setFast(true);
    // size() is the decoded size, 640 / 8 by 480 / 8. fullSize() keeps the size stored in the
    // file.
    EXPECT_EQ(picture.size(), QSize(80, 60));
    EXPECT_EQ(picture.bitmap().size(), QSize(80, 60));
    picture.setScale(4);
    EXPECT_EQ(picture.bitmap().size(), QSize(160, 120));
    EXPECT_EQ(picture.fullSize(), QSize(640, 480));
    // A scale of 5 must raise, as decode does for a denominator of 3.
    EXPECT_THROW(picture.setScale(5), jpeg::JpegError);
}

TEST(JpegImage, BadDataLeavesTheEarlierPicture)
{
    JpegImage picture;
    EXPECT_TRUE(picture.isEmpty());
    EXPECT_EQ(picture.size(), QSize(0, 0));
    const QByteArray good = jpeg::encode(test::patternImage(16, 16));
    picture.loadFromData(good);
    // A failed load must leave the earlier bytes in place, as the next check shows.
    EXPECT_THROW(picture.loadFromData("garbage"), jpeg::JpegError);
    EXPECT_EQ(picture.data(), good);
    EXPECT_THROW(picture.loadFromFile(test::freshDir("nofile") + "/x.jpg"), Error);
    // Headers fine, scan cut short: the error comes when the bitmap is needed.
    picture.loadFromData(good.left(good.size() - 40));
    EXPECT_THROW(picture.decode(), jpeg::JpegError);
    picture.clear();
    EXPECT_TRUE(picture.isEmpty());
}
