/*
 * Builds the 80 × 80 catalogue thumbnails of JPEG and CAM files by scaling a picture onto a copy
 * of a placeholder tile. MakeJPEGThumbnail first tries the EXIF thumbnail through
 * MakeExifThumbnail, which reads the first 20480 bytes and draws either an embedded JPEG or a raw
 * 80 × 60 YCbCr block from the segment. Failing that, it decodes the file at 1/8 and falls back to
 * 1/4 and then full scale while the result stays under 60 × 45. StretchDraw is the one scaler, a
 * nearest-neighbour copy of BGR888 pixels, and FitArea gives the letterboxed rectangle for an
 * aspect ratio. What MakeCAMThumbnail produces depends on the edition.
 */
#include "library/catalogue/thumbnails.h"

#include "library/camerapic/conversion.h"
#include "library/pixel/fastbm.h"
#include "library/pixel/jpeg.h"
#include "library/pixel/jpegimage.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "platform/fs_names.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace lumvane {

namespace {

constexpr qint64 kExifHeaderSize = 20480;
constexpr int kExifSegmentMin = 2000;
constexpr int kExifSegmentMax = 20000;
constexpr int kRawThumbBytes = 9600;  // 80 x 60, YCbCr 4:2:2
constexpr int kRawThumbWidth = 80;
constexpr int kRawThumbHeight = 60;

const QRect kCamArea(8, 7, 64, 48);  // (8, 7)-(72, 55)

// The picture of a CAM file for its catalogue thumbnail, and whether its data
// area held JPEG data. This is the one call into the CAM reader.
QImage CamThumbnailPicture(const QByteArray& file, bool& fine)
{
    JpegImage picture;
    picture.setFast(true);
    LoadCamThumbnail(file, picture, fine);
    return picture.bitmap();
}

// One pixel of a raw camera thumbnail (blue, green, red bytes).
inline void yCbCrToBgr(uint8_t y, uint8_t cb, uint8_t cr, uchar* px)
{
    const Color c = YCbCrToRgb(y, cb, cr);
    // The shifts take blue from bits 16..23 of Color and red from its low byte.
    px[0] = static_cast<uchar>(c >> 16);
    px[1] = static_cast<uchar>(c >> 8);
    px[2] = static_cast<uchar>(c);
}

QImage rawThumbnail(const uchar* raw)
{
    QImage img(kRawThumbWidth, kRawThumbHeight, QImage::Format_BGR888);
    for (int row = 0; row < kRawThumbHeight; ++row) {
        uchar* line = img.scanLine(row);
        // Each row is 160 bytes, and every 4 bytes hold two pixels as Y0, Y1, Cb, Cr sharing one
        // chroma pair, so 60 rows make the 9600 bytes.
        const uchar* src = raw + row * kRawThumbWidth * 2;
        for (int g = 0; g < kRawThumbWidth / 2; ++g, src += 4) {
            yCbCrToBgr(src[0], src[2], src[3], line + 6 * g);
            yCbCrToBgr(src[1], src[2], src[3], line + 6 * g + 3);
        }
    }
    return img;
}

// The picture of the file at 1/denom, decoded from the file a piece at a time
// (a large file is never held whole); info receives the headers' facts.
QImage decodeScaled(QFile& file, int denom, jpeg::Info* info = nullptr)
{
    jpeg::DecodeOptions o;
    o.scaleDenom = denom;
    o.fast = true;
    // Seeking back to 0 lets the same open file be decoded again at another scale.
    if (!file.seek(0))
        throw Error(QStringLiteral("Cannot read file \"%1\". %2").arg(file.fileName(), file.errorString()));
    return jpeg::decode(file, o, info);
}

} // namespace

void StretchDraw(QImage& dst, const QRect& area, const QImage& source)
{
    const QRect clipped = area.intersected(dst.rect());
    if (clipped.isEmpty() || source.isNull() || source.width() < 1 || source.height() < 1)
        return;
    // Both images must be BGR888, three bytes per pixel, because rows are written byte by byte and
    // the column table holds byte offsets.
    const QImage src = source.format() == QImage::Format_BGR888 ? source : source.convertToFormat(QImage::Format_BGR888);
    std::vector<int> xs(static_cast<size_t>(clipped.width()));
    // The source column for each destination column is computed once. With a 70-wide area and an
    // 80-wide source, offset 35 maps to 35 × 80 / 70 = 40. Offsets are measured from the unclipped
    // area, so clipping does not shift the picture.
    for (int x = clipped.left(); x <= clipped.right(); ++x)
        xs[static_cast<size_t>(x - clipped.left())] =
            static_cast<int>((static_cast<long long>(x - area.left()) * src.width()) / area.width()) * 3;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        const int sy = static_cast<int>((static_cast<long long>(y - area.top()) * src.height()) / area.height());
        const uchar* from = src.constScanLine(sy);
        uchar* to = dst.scanLine(y) + clipped.left() * 3;
        for (int sx : xs) {
            to[0] = from[sx];
            to[1] = from[sx + 1];
            to[2] = from[sx + 2];
            to += 3;
        }
    }
}

QRect FitArea(int w, int h)
{
    // The picture area of the tile is 70 × 55 from (5, 4). A 16:9 picture (r 1.78 > 1.27) gets
    // height round(70 / 1.78) = 39 and top 4 + 8, giving (5, 12, 70, 39).
    const double g = 70.0 / 55.0;
    const double r = static_cast<double>(w) / static_cast<double>(h);
    if (r > g) {
        const int hh = static_cast<int>(std::nearbyint(55.0L * static_cast<long double>(g) / static_cast<long double>(r)));
        const int t = (55 - hh) / 2;
        return QRect(5, 4 + t, 70, hh);
    }
    if (r < g) {
        const int ww = static_cast<int>(std::nearbyint(70.0L * static_cast<long double>(r) / static_cast<long double>(g)));
        const int l = (70 - ww) / 2;
        return QRect(5 + l, 4, ww, 55);
    }
    return QRect(5, 4, 70, 55);
}

bool IsExifFile(const QString& path)
{
    QFile f;
    if (!fs::openFile(f, path, QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(10);
    // In a JPEG whose first segment is APP1, bytes 6..9 carry the segment's identifier, and the
    // test ignores case.
    return head.size() >= 10 && head.mid(6, 4).toUpper() == "EXIF";
}

qsizetype EmbeddedJpegAt(const QByteArray& segment)
{
    // The first start-of-image marker in the segment is taken, FF D8 followed by the next marker's
    // FF.
    static const QByteArray kStart("\xFF\xD8\xFF", 3);
    return segment.indexOf(kStart);
}

void DrawEmbeddedThumbnail(const QByteArray& segment, QImage& target)
{
    const qsizetype at = EmbeddedJpegAt(segment);
    if (at >= 0) {
        try {
            jpeg::DecodeOptions o;
            o.fast = true;
            const QImage img = jpeg::decode(jpeg::bytes(segment).subspan(static_cast<size_t>(at)), o);
            StretchDraw(target, target.rect(), img);
        } catch (const Error&) {
            // A damaged embedded picture leaves the target as it was.
        }
        return;
    }
    // Without an embedded JPEG, a segment longer than 9600 bytes is read as ending in a raw 80 ×
    // 60 thumbnail.
    if (segment.size() > kRawThumbBytes) {
        const auto* raw = reinterpret_cast<const uchar*>(segment.constData()) + segment.size() - kRawThumbBytes;
        StretchDraw(target, target.rect(), rawThumbnail(raw));
    }
}

bool MakeExifThumbnail(const QString& path, QImage& bitmap)
{
    QByteArray head;
    {
        QFile f;
        if (!fs::openFile(f, path, QIODevice::ReadOnly))
            return false;
        head = f.read(kExifHeaderSize);
    }
    if (head.size() < kExifHeaderSize)
        return false;
    // Bytes 4 and 5 hold the big-endian segment length, so 1F 40 gives 8000, and the copy from
    // offset 4 begins with those length bytes.
    const int n = static_cast<uchar>(head[4]) * 256 + static_cast<uchar>(head[5]);
    if (n < kExifSegmentMin || n > kExifSegmentMax)
        return false;
    const QByteArray segment = head.mid(4, n);
    // A segment over 9600 bytes is drawn on an 80 × 60 work bitmap into the 72 × 54 area; a
    // smaller one uses 68 × 54.
    const bool large = n > kRawThumbBytes;
    const QRect area = large ? QRect(4, 4, 72, 54) : QRect(6, 4, 68, 54);
    // A fresh work bitmap is black, as a new bitmap is.
    QImage work(large ? 80 : 68, large ? 60 : 54, QImage::Format_BGR888);
    work.fill(Qt::black);
    DrawEmbeddedThumbnail(segment, work);
    // The copy keeps the shared placeholder from being drawn on.
    bitmap = Placeholder(2).copy();
    StretchDraw(bitmap, area, work);
    return true;
}

void MakeJPEGThumbnail(const QString& path, QImage& bitmap, int& width, int& height)
{
    if (IsExifFile(path)) {
        if (Edition::isMD()) {
            // This edition shows the picture's size also when the EXIF thumbnail serves.
            const jpeg::Info info = jpeg::readInfo(jpeg::bytes(fs::readWholeFile(path)));
            width = info.width;
            height = info.height;
        }
        if (MakeExifThumbnail(path, bitmap))
            return;
    }
    QFile file;
    fs::openForReading(file, path, QIODevice::Unbuffered);
    jpeg::Info info;
    QImage picture = decodeScaled(file, 8, &info);
    // A 400 × 300 picture decodes at 1/8 to 50 × 38, which counts as tiny, so it is decoded again
    // at 1/4 as 100 × 75.
    const auto tiny = [&] { return picture.width() < 60 && picture.height() < 45; };
    if (tiny()) {
        picture = decodeScaled(file, 4);
        if (tiny())
            picture = decodeScaled(file, 1);
    }
    // The true size from the header (a scaled decode rounds its size up).
    width = info.width;
    height = info.height;
    QImage thumb = Placeholder(2).copy();
    StretchDraw(thumb, FitArea(picture.width(), picture.height()), picture);
    bitmap = thumb;
}

void MakeCAMThumbnail(const QString& path, QImage& bitmap, bool& fine)
{
    // This edition draws no CAM thumbnail and leaves bitmap and fine untouched.
    if (Edition::isMD())
        return;
    QImage thumb = Placeholder(1).copy();
    if (Edition::isFN()) {
        // No CAM decoder in this edition: the frame with an empty picture area.
        fine = false;
        QImage empty(kCamArea.size(), QImage::Format_BGR888);
        empty.fill(Qt::black);
        StretchDraw(thumb, kCamArea, empty);
        bitmap = thumb;
        return;
    }
    // The whole CAM file is read into memory and handed to the CAM reader.
    const QByteArray data = fs::readWholeFile(path);
    const QImage picture = CamThumbnailPicture(data, fine);
    StretchDraw(thumb, kCamArea, picture);
    bitmap = thumb;
}

} // namespace lumvane
