/*
 * Tests the output size each option gives, per edition, and how StreamToJpeg turns standard raw,
 * fine raw or JPEG data into a JpegImage. A picture already at the output size keeps the bytes
 * RawToJpeg makes at quality 75 or above. It is compressed anew below 75 or when re-encoding is
 * asked for. Resizing, colour range expansion and the standard raw's first row change the pixels.
 * CamToJpeg and LoadCamThumbnail take the same data out of a CAM file.
 */
#include "library/camerapic/camfile.h"
#include "library/camerapic/conversion.h"
#include "library/camerapic/rawjpeg.h"
#include "library/pixel/jpeg.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "tests/camerapic/support.h"
#include "tools/camgen/camgen.h"

#include <gtest/gtest.h>

namespace lumvane {
namespace {

using camgen::Layout;

// The raw is generated once and returned by reference, so every test converts the same bytes.
const QByteArray& standardRaw()
{
    static const QByteArray raw = camgen::makeRaw(camgen::testPicture(640, 480, 1), Layout::Standard).raw;
    return raw;
}

const QByteArray& fineRaw()
{
    static const QByteArray raw = camgen::makeRaw(camgen::testPicture(640, 480, 2), Layout::Fine).raw;
    return raw;
}

QByteArray jpegOf(int width, int height, int quality = 85)
{
    return jpeg::encode(camgen::testPicture(width, height, 3).convertToFormat(QImage::Format_BGR888),
                        {quality, false});
}

QByteArray rawToJpeg(const QByteArray& raw)
{
    QByteArray out;
    RawToJpeg(raw, out);
    return out;
}

JpegImage convert(const tcamerapictureoptions& options, const QByteArray& data)
{
    JpegImage out;
    options.StreamToJpeg(data, out);
    return out;
}

TEST(OutputSize, CameraOptions)
{
    const struct {
        QSize picture;
        int option;
        QSize want;
    } cases[] = {
        {{480, 240}, 0, {320, 240}}, {{480, 240}, 6, {160, 120}}, {{480, 240}, 7, {80, 60}},
        {{480, 240}, 4, {640, 480}}, {{640, 480}, 0, {640, 480}}, {{640, 480}, 1, {160, 120}},
        {{640, 480}, 2, {320, 240}}, {{640, 480}, 3, {480, 360}}, {{640, 480}, 5, {1280, 960}},
        {{1280, 960}, 3, {480, 360}}, {{1280, 960}, 6, {640, 480}}, {{1001, 667}, 7, {250, 166}},
        {{1280, 960}, 8, {320, 240}}, {{1280, 960}, 255, {320, 240}},
    };
    // Option 0 keeps the picture's size, except that a 480 x 240 picture gives 320 x 240. Options
    // 6 and 7 are a half and a quarter of that size, dropping fractions: 1001 x 667 quarters to
    // 250 x 166. Options 1 to 5 are fixed sizes, and 8 and 255 give 320 x 240.
    for (const auto& c : cases)
        EXPECT_EQ(GetCameraOutputSize(c.picture, c.option), c.want) << c.option;
}

TEST(OutputSize, ResizeOptionsPerEdition)
{
    const struct {
        EditionId edition;
        QSize picture;
        int option;
        QSize want;
    } cases[] = {
        {EditionId::KX, {1280, 960}, 3, {480, 360}}, {EditionId::KX, {1000, 667}, 3, {480, 320}},
        {EditionId::KX, {1000, 667}, 0, {1000, 667}}, {EditionId::KX, {1000, 667}, 1, {160, 106}},
        {EditionId::KX, {1000, 667}, 5, {1280, 853}}, {EditionId::KX, {1000, 667}, 6, {500, 333}},
        {EditionId::KX, {1000, 667}, 7, {250, 166}}, {EditionId::KX, {1000, 667}, 8, {750, 500}},
        {EditionId::KX, {1000, 667}, 9, {1000, 667}}, {EditionId::MD, {1000, 667}, 8, {750, 500}},
        {EditionId::FN, {1000, 667}, 1, {750, 500}}, {EditionId::FN, {1000, 667}, 2, {500, 333}},
        {EditionId::FN, {1000, 667}, 3, {250, 166}}, {EditionId::FN, {1000, 667}, 4, {640, 426}},
        {EditionId::FN, {1000, 667}, 5, {480, 320}}, {EditionId::FN, {1000, 667}, 6, {320, 213}},
        {EditionId::FN, {1000, 667}, 7, {160, 106}}, {EditionId::FN, {1000, 667}, 8, {1000, 667}},
        {EditionId::FN, {1000, 667}, 0, {1000, 667}},
    };
    // Sizes keep the picture's proportions, with the height truncated. For example, 1000 x 667
    // scaled to width 640 gives 667 × 0.64 = 426.88, so 426. KX and MD use 8 for three quarters
    // and 9 for unchanged. FN numbers its options differently. Each case sets its edition for one
    // pass of the loop.
    for (const auto& c : cases) {
        ScopedEdition edition(c.edition);
        EXPECT_EQ(GetOutputSize(c.picture, c.option), c.want) << int(c.edition) << " option " << c.option;
    }
}

TEST(PictureOptions, JpegQualityRange)
{
    tcamerapictureoptions options;
    EXPECT_EQ(options.JpegQuality, 85);
    EXPECT_EQ(options.ColorRangeLevel, 10);
    // An out-of-range value raises the error and leaves the quality at 85. The bounds 1 and 100
    // are both accepted.
    for (int bad : {0, 101, -5}) {
        EXPECT_EQ(test::errorText([&] { options.SetJpegQuality(bad); }), "JPEG Quality must be between 1 and 100");
        EXPECT_EQ(options.JpegQuality, 85);
    }
    options.SetJpegQuality(1);
    EXPECT_EQ(options.JpegQuality, 1);
    options.SetJpegQuality(100);
    EXPECT_EQ(options.JpegQuality, 100);
}

// Every output size option for a standard raw, a fine raw and a 1280 x 960 JPEG.
TEST(StreamToJpeg, EveryOutputSize)
{
    const QByteArray big = jpegOf(1280, 960);
    const struct {
        const char* name;
        QByteArray data;
        QSize sizes[8];
    } cases[] = {
        {"standard raw", standardRaw(),
         {{320, 240}, {160, 120}, {320, 240}, {480, 360}, {640, 480}, {1280, 960}, {160, 120}, {80, 60}}},
        {"fine raw", fineRaw(),
         {{640, 480}, {160, 120}, {320, 240}, {480, 360}, {640, 480}, {1280, 960}, {320, 240}, {160, 120}}},
        {"1280 x 960 JPEG", big,
         {{1280, 960}, {160, 120}, {320, 240}, {480, 360}, {640, 480}, {1280, 960}, {640, 480}, {320, 240}}},
    };
    // Options 1 to 5 agree across the inputs. Option 0 gives 320 x 240 for the standard raw and
    // the own size for the others, and options 6 and 7 scale that size.
    for (const auto& c : cases)
        for (int option = 0; option < 8; ++option) {
            SCOPED_TRACE(testing::Message() << c.name << " option " << option);
            tcamerapictureoptions options;
            options.SetOutputSize(static_cast<uint8_t>(option));
            const JpegImage out = convert(options, c.data);
            EXPECT_EQ(out.size(), c.sizes[option]);
            // What is saved decodes to the same size.
            EXPECT_EQ(jpeg::readInfo(jpeg::bytes(out.data())).width, c.sizes[option].width());
        }
}

TEST(StreamToJpeg, PictureOfTheOutputSizePassesThroughAtQuality75AndAbove)
{
    tcamerapictureoptions options;
    // Both inputs already have option 0's size, so their bytes are those RawToJpeg gives: the JPEG
    // made from the raw, or the JPEG itself.
    for (const QByteArray& data : {fineRaw(), jpegOf(640, 480)}) {
        options.SetJpegQuality(85);
        EXPECT_EQ(convert(options, data).data(), rawToJpeg(data));
        options.SetJpegQuality(75);
        EXPECT_EQ(convert(options, data).data(), rawToJpeg(data));
    }
}

TEST(StreamToJpeg, BelowQuality75ThePictureIsCompressedAnewAtOnce)
{
    tcamerapictureoptions options;
    options.SetJpegQuality(74);
    // The expected bytes come from a single encode of the decoded source at 74. That shows the
    // output is compressed once, not twice.
    const QByteArray source = rawToJpeg(fineRaw());
    const JpegImage out = convert(options, fineRaw());
    // A new picture loaded from the compressed data: its bytes are the encoding
    // of the decoded source at quality 74, and its pixels those of that encoding.
    const QByteArray want = jpeg::encode(jpeg::decode(jpeg::bytes(source)), {74, false});
    EXPECT_TRUE(out.hasOriginalData());
    EXPECT_EQ(out.data(), want);
    EXPECT_TRUE(out.bitmap() == jpeg::decode(jpeg::bytes(want)));
    EXPECT_EQ(out.quality(), 74);
}

TEST(StreamToJpeg, ReencodeAndProgressiveOptions)
{
    tcamerapictureoptions options;
    options.ReencodeSameSize = true;
    options.Progressive = true;
    options.SetJpegQuality(90);
    // ReencodeSameSize forces encoding even at option 0's size. The original bytes are dropped and
    // the Progressive flag is followed.
    const JpegImage out = convert(options, fineRaw());
    EXPECT_FALSE(out.hasOriginalData());
    EXPECT_TRUE(out.progressive());
    EXPECT_TRUE(jpeg::readInfo(jpeg::bytes(out.data())).progressive);
    EXPECT_NE(out.data(), rawToJpeg(fineRaw()));
    // Resized output is encoded with the options as well.
    options.SetOutputSize(2);
    EXPECT_TRUE(jpeg::readInfo(jpeg::bytes(convert(options, fineRaw()).data())).progressive);
}

TEST(StreamToJpeg, StandardRawGetsItsFirstRowFromTheSecond)
{
    tcamerapictureoptions options;  // option 0: 480 x 240 to 320 x 240, rows one to one
    options.PlainResize = true;
    // The source's first two rows are checked to differ. Equal output rows can then only mean that
    // row 0 was copied from row 1.
    const QImage source = jpeg::decode(jpeg::bytes(rawToJpeg(standardRaw())));
    ASSERT_NE(QByteArray(reinterpret_cast<const char*>(source.constScanLine(0)), 480 * 3),
              QByteArray(reinterpret_cast<const char*>(source.constScanLine(1)), 480 * 3));
    const QImage out = convert(options, standardRaw()).bitmap();
    ASSERT_EQ(out.size(), QSize(320, 240));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out.constScanLine(0)), 320 * 3),
              QByteArray(reinterpret_cast<const char*>(out.constScanLine(1)), 320 * 3));
}

// A picture smaller than 640 x 480 that is not the standard raw layout keeps
// its own proportions: neither squeezed into nor cropped by a 480 x 240 canvas.
TEST(StreamToJpeg, SmallPicturesOfOtherSizesAreResizedFromTheirOwnSize)
{
    for (QSize size : {QSize(320, 240), QSize(240, 320)}) {
        SCOPED_TRACE(size.width());
        QImage halves(size, QImage::Format_BGR888);
        halves.fill(Qt::red);
        // The left half is red and the right half gray 0x80. In BGR888, byte 2 of a pixel is red.
        for (int y = 0; y < size.height(); ++y)
            std::fill_n(halves.scanLine(y) + 3 * (size.width() / 2), 3 * (size.width() / 2), uchar(0x80));
        const QByteArray data = jpeg::encode(halves, {95, false});
        tcamerapictureoptions options;
        EXPECT_EQ(convert(options, data).data(), data);  // option 0: unchanged
        options.SetOutputSize(4);
        // Row 470, at columns 10 and 630, lies near the output's bottom corners. Red on the left
        // and gray on the right show that the whole picture reaches the edges. The tolerance of 8
        // covers JPEG loss.
        const QImage out = convert(options, data).bitmap();
        ASSERT_EQ(out.size(), QSize(640, 480));
        const uchar* right = out.constScanLine(470) + 3 * 630;
        EXPECT_NEAR(right[0], 0x80, 8);
        EXPECT_NEAR(right[2], 0x80, 8);
        const uchar* left = out.constScanLine(470) + 3 * 10;
        EXPECT_NEAR(left[2], 255, 8);
    }
}

TEST(StreamToJpeg, ColorRangeExpansionStretchesTheChannels)
{
    QImage dull(640, 480, QImage::Format_BGR888);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            uchar* p = dull.scanLine(y) + 3 * x;
            // All three channels run from 100 to 149 in a diagonal ramp. Expansion must stretch
            // green to within 10 of 0 and 255, both at the same size and when resized.
            p[0] = p[1] = p[2] = static_cast<uchar>(100 + (x + y) % 50);
        }
    const QByteArray data = jpeg::encode(dull, {95, false});
    for (int option : {0, 2}) {
        SCOPED_TRACE(option);
        tcamerapictureoptions options;
        options.SetOutputSize(static_cast<uint8_t>(option));
        options.ColorRangeExpand = true;
        const JpegImage out = convert(options, data);
        EXPECT_FALSE(out.hasOriginalData());
        int lo = 255, hi = 0;
        const QImage& img = out.bitmap();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                lo = std::min<int>(lo, img.constScanLine(y)[3 * x + 1]);
                hi = std::max<int>(hi, img.constScanLine(y)[3 * x + 1]);
            }
        EXPECT_LE(lo, 10);
        EXPECT_GE(hi, 245);
    }
}

TEST(StreamToJpeg, RefusesOtherData)
{
    tcamerapictureoptions options;
    for (const QByteArray& data : {QByteArray(), test::bytesOf({2, 0, 0, 0}), QByteArray("RIFF")}) {
        JpegImage out;
        EXPECT_EQ(test::errorText([&] { options.StreamToJpeg(data, out); }), "Unsupported Camera Format");
    }
}

TEST(StreamToJpeg, DamagedScanRaisesTheJpegError)
{
    QByteArray raw = fineRaw();
    // Offset 136 is the end of the raw header. From 100 bytes into the scans, every seventh byte
    // becomes 0xFF, and the JPEG library's own exception type reaches the caller.
    for (int i = 136 + 100; i < raw.size(); i += 7)
        raw[i] = static_cast<char>(0xFF);
    tcamerapictureoptions options;
    options.SetOutputSize(2);
    JpegImage out;
    EXPECT_THROW(options.StreamToJpeg(raw, out), jpeg::JpegError);
}

TEST(CamToJpeg, ConvertsEveryLayoutLikeCameraData)
{
    tcamerapictureoptions options;
    options.SetOutputSize(2);
    const QByteArray big = jpegOf(1280, 960);
    for (const QByteArray& data : {standardRaw(), fineRaw(), big}) {
        // Written as a CAM file of kind 3, each input gives the same bytes as converting the data
        // directly.
        QByteArray file;
        WriteCamFile(data, file, 3);
        JpegImage fromCam;
        options.CamToJpeg(file, fromCam);
        EXPECT_EQ(fromCam.data(), convert(options, data).data());
    }
    // A fine raw at option 0 comes back as the JPEG made from it.
    options.SetOutputSize(0);
    QByteArray file;
    WriteCamFile(fineRaw(), file, 2);
    JpegImage out;
    options.CamToJpeg(file, out);
    EXPECT_EQ(out.data(), rawToJpeg(fineRaw()));
    // ID 7 is a JPEG area too, although it is never written.
    file[7] = 7;
    options.CamToJpeg(file, out);
    EXPECT_EQ(out.data(), rawToJpeg(fineRaw()));
    // A JPEG area the library cannot decode raises its error.
    file.replace(54 + 600, 2000, QByteArray(2000, char(0xFF)));
    EXPECT_THROW(options.CamToJpeg(file, out), jpeg::JpegError);
}

TEST(LoadCamThumbnail, JpegAreaAtOneEighthRawAreaAtFullScale)
{
    QByteArray file;
    WriteCamFile(fineRaw(), file, 2);
    JpegImage picture;
    bool isJpeg = false;
    // The JPEG area is decoded at one eighth, so 640 x 480 gives 80 x 60 in both the reported size
    // and the bitmap.
    LoadCamThumbnail(file, picture, isJpeg);
    EXPECT_TRUE(isJpeg);
    EXPECT_EQ(picture.size(), QSize(80, 60));
    EXPECT_EQ(picture.bitmap().size(), QSize(80, 60));

    WriteCamFile(standardRaw(), file, 1);
    JpegImage raw;
    // WriteCamFile replaces the buffer's contents. A raw area gives RawToJpeg's JPEG at the full
    // 480 x 240.
    LoadCamThumbnail(file, raw, isJpeg);
    EXPECT_FALSE(isJpeg);
    EXPECT_EQ(raw.size(), QSize(480, 240));
    EXPECT_EQ(raw.data(), rawToJpeg(standardRaw()));

    // Byte 5 is the area count, so the reader's error comes through.
    file[5] = 2;
    EXPECT_EQ(test::errorText([&] { LoadCamThumbnail(file, raw, isJpeg); }),
              "Unable to parse CAM file (incorrect number of areas)");
}

} // namespace
} // namespace lumvane
