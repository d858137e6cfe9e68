/*
 * Turns raw camera data, JPEG data or CAM contents into output JPEG pictures according to the
 * fields of tcamerapictureoptions. StreamToJpeg and CamToJpeg both end in ProcessPicture, which
 * chooses one of three paths by comparing the decoded size with the standard raw size and with the
 * wanted size. Each path applies the JPEG options and then RecompressJpeg. GetCameraOutputSize and
 * GetOutputSize are pure size rules, and LoadCamThumbnail takes a lighter path that skips
 * ProcessPicture.
 */
#include "library/camerapic/conversion.h"

#include "library/camerapic/camfile.h"
#include "library/camerapic/rawjpeg.h"
#include "library/pixel/advstretch.h"
#include "library/pixel/fastbm.h"
#include "library/pixel/filters.h"
#include "platform/edition.h"
#include "platform/error.h"

#include <algorithm>
#include <cstring>

namespace lumvane {

namespace {

// The decoded size of the standard raw layout, whose pixels are not square; GetCameraOutputSize
// treats it as 320 x 240.
constexpr QSize kStandardRawSize(480, 240);

// The height is scaled by the width ratio in 64 bits and truncated, so 640 x 480 at width 160
// gives 480 * 160 / 640 = 120. A zero or negative width is returned unchanged.
QSize widthKeepingProportions(QSize picture, int width)
{
    if (picture.width() <= 0)
        return picture;
    const int64_t height = int64_t(picture.height()) * width / picture.width();
    return {width, static_cast<int>(height)};
}

// Integer division truncates: half of 333 x 250 is 166 x 125.
QSize scaled(QSize s, int numerator, int denominator)
{
    return {s.width() * numerator / denominator, s.height() * numerator / denominator};
}

// Both sides are clamped to at least 1, so a quarter of a 3 x 3 picture (0 x 0) still gets a 1 x 1
// target.
QImage stretched(const QImage& source, QSize size, bool smooth)
{
    QImage target(std::max(size.width(), 1), std::max(size.height(), 1), QImage::Format_BGR888);
    SmoothStretch(&source, &target, smooth);
    return target;
}

} // namespace

// The range is checked before the assignment, so a refused value keeps the old quality.
void tcamerapictureoptions::SetJpegQuality(int quality)
{
    if (quality < 1 || quality > 100)
        throw Error("JPEG Quality must be between 1 and 100");
    JpegQuality = quality;
}

void tcamerapictureoptions::ApplyJpegOptions(JpegImage& picture) const
{
    picture.setQuality(JpegQuality);
    picture.setProgressive(Progressive);
}

// A RawToJpeg failure raises before out is touched.
void tcamerapictureoptions::StreamToJpeg(const QByteArray& data, JpegImage& out) const
{
    QByteArray jpegData;
    RawToJpeg(data, jpegData);
    JpegImage picture;
    ApplyJpegOptions(picture);
    picture.loadFromData(jpegData);
    ProcessPicture(picture, out);
}

void tcamerapictureoptions::ProcessPicture(const JpegImage& picture, JpegImage& out) const
{
    const QSize own = picture.size();
    const QSize wanted = GetCameraOutputSize(own, OutputSize);
    const bool smooth = !PlainResize;

    // The branch order matters: a 480 x 240 picture always takes the correction path, and its
    // colour expansion runs before the resize rather than after it.
    if (own == kStandardRawSize) {
        // The standard raw layout: its first row needs the correction, and the
        // colour range is expanded before the resize.
        QImage canvas = picture.bitmap().convertToFormat(QImage::Format_BGR888);
        FixFirstRow(canvas);
        if (ColorRangeExpand)
            ColorExpand(&canvas, ColorRangeLevel);
        // The resize also fixes the pixel shape; at option 0, for example, 480 x 240 becomes 320 x
        // 240.
        out.setBitmap(stretched(canvas, wanted, smooth));
        ApplyJpegOptions(out);
        RecompressJpeg(out);
    } else if (own == wanted) {
        // Copying the picture keeps its compressed data; the pixels are replaced only when
        // expansion or ReencodeSameSize requires new encoding.
        out = picture;
        ApplyJpegOptions(out);
        if (ColorRangeExpand || ReencodeSameSize) {
            QImage bitmap = picture.bitmap();
            if (ColorRangeExpand)
                ColorExpand(&bitmap, ColorRangeLevel);
            out.setBitmap(bitmap);
        }
        RecompressJpeg(out);
    } else {
        // Here the expansion runs after the resize, so it works on the output pixels.
        QImage resized = stretched(picture.bitmap(), wanted, smooth);
        if (ColorRangeExpand)
            ColorExpand(&resized, ColorRangeLevel);
        out.setBitmap(resized);
        ApplyJpegOptions(out);
        RecompressJpeg(out);
    }
}

// At quality 75 or above nothing happens. At 60, for example, the pixels are encoded now and the
// result is decoded into a fresh picture, so the output already shows the compression loss.
void tcamerapictureoptions::RecompressJpeg(JpegImage& picture) const
{
    if (JpegQuality >= 75)
        return;
    // Compress from the pixels, also when the picture still holds its loaded data.
    picture.setBitmap(picture.bitmap());
    const QByteArray compressed = picture.data();
    JpegImage fresh;
    ApplyJpegOptions(fresh);
    fresh.loadFromData(compressed);
    picture = fresh;
}

// The first entry's ID decides between the JPEG path and the raw path.
void tcamerapictureoptions::CamToJpeg(const QByteArray& file, JpegImage& picture) const
{
    if (CamHoldsJpeg(file)) {
        JpegImage jpeg;
        ApplyJpegOptions(jpeg);
        jpeg.loadFromData(CamJpegArea(file));
        ProcessPicture(jpeg, picture);
        return;
    }
    QByteArray raw;
    ReadCamFile(file, raw);
    StreamToJpeg(raw, picture);
}

// The row holds 3 bytes per pixel, so the copy assumes 24-bit pixels; a bitmap with fewer than two
// rows is left untouched.
void FixFirstRow(QImage& bitmap)
{
    tfastbm pixels;
    pixels.Attach(&bitmap);
    if (pixels.Height() >= 2)
        std::memcpy(pixels.Row(0), pixels.Row(1), size_t(3) * static_cast<size_t>(pixels.Width()));
}

// For example, 480 x 240 at option 6 gives half of 320 x 240, which is 160 x 120, and 640 x 480 at
// option 7 gives 160 x 120.
QSize GetCameraOutputSize(QSize picture, int option)
{
    const QSize own = picture == kStandardRawSize ? QSize(320, 240) : picture;
    switch (option) {
    case 0: return own;
    case 1: return {160, 120};
    case 2: return {320, 240};
    case 3: return {480, 360};
    case 4: return {640, 480};
    case 5: return {1280, 960};
    case 6: return scaled(own, 1, 2);
    case 7: return scaled(own, 1, 4);
    default: return {320, 240};
    }
}

QSize GetOutputSize(QSize picture, int option)
{
    // The FN edition numbers the options differently and has no 1280 width.
    if (Edition::isFN()) {
        switch (option) {
        case 1: return scaled(picture, 3, 4);
        case 2: return scaled(picture, 1, 2);
        case 3: return scaled(picture, 1, 4);
        case 4: return widthKeepingProportions(picture, 640);
        case 5: return widthKeepingProportions(picture, 480);
        case 6: return widthKeepingProportions(picture, 320);
        case 7: return widthKeepingProportions(picture, 160);
        default: return picture;
        }
    }
    switch (option) {
    case 1: return widthKeepingProportions(picture, 160);
    case 2: return widthKeepingProportions(picture, 320);
    case 3: return widthKeepingProportions(picture, 480);
    case 4: return widthKeepingProportions(picture, 640);
    case 5: return widthKeepingProportions(picture, 1280);
    case 6: return scaled(picture, 1, 2);
    case 7: return scaled(picture, 1, 4);
    case 8: return scaled(picture, 3, 4);
    default: return picture;
    }
}

// A JPEG area is decoded at one-eighth scale with no output options applied; a raw area goes
// through RawToJpeg at full scale, again without ProcessPicture.
void LoadCamThumbnail(const QByteArray& file, JpegImage& picture, bool& isJpeg)
{
    if (CamHoldsJpeg(file)) {
        isJpeg = true;
        picture.setScale(8);
        picture.loadFromData(CamJpegArea(file));
        return;
    }
    isJpeg = false;
    QByteArray raw, jpegData;
    ReadCamFile(file, raw);
    RawToJpeg(raw, jpegData);
    picture.loadFromData(jpegData);
}

} // namespace lumvane
