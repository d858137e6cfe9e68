#pragma once
// A JPEG picture held as its compressed bytes, its decoded bitmap, or both.
//
// Loaded data are kept exactly as they came until the pixels are replaced
// (setBitmap), so a picture saved unchanged is byte for byte its source. The
// bitmap is decoded on first use at the picture's scale and speed settings;
// after setBitmap the bytes are made again on first use with the picture's
// quality and progressive settings. Copies are cheap (implicitly shared data).
//
// Decoding and encoding failures raise jpeg::JpegError; file write failures
// raise lumvane::Error. The lazy caches make even const use of one object
// unsafe from two threads at once; copies are independent.

#include "library/pixel/jpeg.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace lumvane {

class JpegImage {
public:
    JpegImage() = default;

    // True when the picture holds neither bytes nor a bitmap.
    bool isEmpty() const { return data_.isEmpty() && bitmap_.isNull(); }
    void clear();

    // Takes compressed data; the headers are read at once, so data that is not
    // a JPEG picture raises here. The bitmap is decoded on first use.
    void loadFromData(const QByteArray& data);
    // Raises "Cannot open file ..." when the file cannot be read.
    void loadFromFile(const QString& path);

    // The compressed bytes: the loaded ones while the pixels are unchanged,
    // otherwise an encoding of the bitmap (made once and kept).
    QByteArray data() const;
    // Written whole or not at all (fs::writeFileAtomic).
    void saveToFile(const QString& path) const;

    // The decoded 24-bit bitmap (QImage::Format_BGR888); decodes on first use.
    const QImage& bitmap() const;
    // Decodes now (raises on bad data) so later bitmap() calls cannot fail.
    void decode() const { (void)bitmap(); }
    // Replaces the pixels; the compressed bytes are dropped and made again
    // from the new pixels when asked for. Other formats are converted.
    void setBitmap(const QImage& image);

    // Size of the bitmap as it is or will be decoded (the scaled size while
    // only the bytes are held); 0 x 0 when empty.
    QSize size() const;
    int width() const { return size().width(); }
    int height() const { return size().height(); }
    // True size of the compressed picture (unscaled); the bitmap's size when
    // only pixels are held.
    QSize fullSize() const;

    // Encoding settings: used only when the bytes are made from pixels (a
    // change drops bytes made from pixels earlier, never loaded ones).
    int quality() const { return quality_; }
    void setQuality(int quality);  // clamped to 1..100
    bool progressive() const { return progressive_; }
    void setProgressive(bool on);

    // Decoding settings: a change drops a bitmap decoded from the bytes.
    int scale() const { return scaleDenom_; }  // 1, 2, 4 or 8
    void setScale(int denom);                   // other values raise JpegError
    bool fast() const { return fast_; }
    void setFast(bool on);

    // True while the bytes are those loaded (no pixel change since).
    bool hasOriginalData() const { return !data_.isEmpty() && !pixelsChanged_; }

private:
    void dropDecodedBitmap();
    void dropEncodedData();

    mutable QByteArray data_;
    mutable QImage bitmap_;
    jpeg::Info info_;          // from the loaded bytes
    bool pixelsChanged_ = false;  // bitmap_ is the master copy
    int quality_ = 85;
    bool progressive_ = false;
    int scaleDenom_ = 1;
    bool fast_ = false;
};

} // namespace lumvane
