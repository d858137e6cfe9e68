/*
 * Keeps a picture as compressed bytes, a decoded bitmap, or both, with pixelsChanged_ telling
 * which one is the master copy. loadFromData makes the bytes master and setBitmap makes the bitmap
 * master. data() encodes and bitmap() decodes on demand into the mutable caches. The setters drop
 * only the copy derived from the master, so loaded bytes are never re-encoded.
 */
#include "library/pixel/jpegimage.h"

#include "platform/fs.h"
#include "platform/fs_names.h"

#include <algorithm>

namespace lumvane {

namespace {
// Rounds up like the decoder's scaling: 1001 at denom 8 gives (1001 + 7) / 8 = 126.
int scaledLength(int length, int denom) { return (length + denom - 1) / denom; }
} // namespace

void JpegImage::clear()
{
    data_.clear();
    bitmap_ = QImage();
    info_ = {};
    pixelsChanged_ = false;
}

void JpegImage::loadFromData(const QByteArray& data)
{
    // The headers are read before any member changes, so data that raise here leave the picture as
    // it was.
    const jpeg::Info info = jpeg::readInfo(jpeg::bytes(data));
    data_ = data;
    info_ = info;
    bitmap_ = QImage();
    pixelsChanged_ = false;
}

void JpegImage::loadFromFile(const QString& path) { loadFromData(fs::readWholeFile(path)); }

QByteArray JpegImage::data() const
{
    // Encodes only when no bytes are held; loaded bytes are returned untouched.
    if (data_.isEmpty() && !bitmap_.isNull())
        data_ = jpeg::encode(bitmap_, {quality_, progressive_});
    return data_;
}

void JpegImage::saveToFile(const QString& path) const
{
    fs::writeFileAtomic(path, data(), false);
}

const QImage& JpegImage::bitmap() const
{
    if (bitmap_.isNull() && !data_.isEmpty())
        bitmap_ = jpeg::decode(jpeg::bytes(data_), {scaleDenom_, fast_});
    return bitmap_;
}

void JpegImage::setBitmap(const QImage& image)
{
    bitmap_ = image.format() == QImage::Format_BGR888 ? image
                                                      : image.convertToFormat(QImage::Format_BGR888);
    data_.clear();
    info_ = {};
    pixelsChanged_ = !bitmap_.isNull();
}

QSize JpegImage::size() const
{
    if (!bitmap_.isNull())
        return bitmap_.size();
    if (data_.isEmpty())
        return {0, 0};
    // Derived from the headers alone, without decoding.
    return {scaledLength(info_.width, scaleDenom_), scaledLength(info_.height, scaleDenom_)};
}

QSize JpegImage::fullSize() const
{
    // setBitmap resets info_, so the bitmap's own size is the true size.
    if (pixelsChanged_ || data_.isEmpty())
        return bitmap_.size();
    return {info_.width, info_.height};
}

void JpegImage::setQuality(int quality)
{
    quality = std::clamp(quality, 1, 100);
    if (quality != quality_) {
        quality_ = quality;
        dropEncodedData();
    }
}

void JpegImage::setProgressive(bool on)
{
    if (on != progressive_) {
        progressive_ = on;
        dropEncodedData();
    }
}

void JpegImage::dropEncodedData()
{
    // Loaded bytes are the master copy and stay.
    if (pixelsChanged_)
        data_.clear();
}

void JpegImage::setScale(int denom)
{
    if (denom != 1 && denom != 2 && denom != 4 && denom != 8)
        throw jpeg::JpegError("JPEG error: scale must be 1/1, 1/2, 1/4 or 1/8");
    if (denom != scaleDenom_) {
        scaleDenom_ = denom;
        dropDecodedBitmap();
    }
}

void JpegImage::setFast(bool on)
{
    if (on != fast_) {
        fast_ = on;
        dropDecodedBitmap();
    }
}

void JpegImage::dropDecodedBitmap()
{
    // A bitmap given by setBitmap is the master copy and is never dropped.
    if (!pixelsChanged_ && !data_.isEmpty())
        bitmap_ = QImage();
}

} // namespace lumvane
