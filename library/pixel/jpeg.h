#pragma once
// The one way in and out of JPEG: a thin wrapper over the libjpeg API of
// libjpeg-turbo. Corrupt, truncated or foreign data raise JpegError; nothing
// here ever ends the process. Messages read "JPEG error: " followed by what
// went wrong (libjpeg's own wording, e.g. "Not a JPEG file: starts with 0x89
// 0x50", or "Premature end of JPEG file"). Data damaged inside a scan raise
// too, rather than giving a picture with grey areas; data that lack only the
// end-of-image marker decode. Harmless oddities (extra bytes before a marker)
// are ignored. Pictures above 200 million pixels are refused.
//
// Pictures in memory are 24-bit bitmaps: QImage in QImage::Format_BGR888
// (each row blue, green, red, left to right; rows padded to 4 bytes).

#include "platform/error.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lumvane::jpeg {

class JpegError : public Error {
public:
    using Error::Error;
};

struct Info {
    int width = 0;       // true size from the frame header
    int height = 0;
    int components = 0;  // 1 grey, 3 colour, 4 CMYK
    bool progressive = false;
};

struct DecodeOptions {
    int scaleDenom = 1;  // 1, 2, 4 or 8: DCT scaling in the library (size rounds up)
    bool fast = false;   // fast integer DCT and no fancy upsampling (thumbnails)
};

// Reads the headers only.
Info readInfo(std::span<const uint8_t> data);

// Decodes to a 24-bit bitmap (grey and CMYK pictures become colour).
QImage decode(std::span<const uint8_t> data, const DecodeOptions& options = {});
// The same from an open device, from where it stands, read a piece at a time,
// so that a large file is never held whole; info (when given) receives the
// headers' facts.
QImage decode(QIODevice& device, const DecodeOptions& options = {}, Info* info = nullptr);
QImage decodeFile(const QString& path, const DecodeOptions& options = {});

// A picture in the colour space a JPEG file stores it in: full-range YCbCr
// (BT.601), a luma plane and two chroma planes of half the width and height
// (rounded up), each chroma sample sited between the four luma samples it
// covers. Rows of a plane are stride bytes apart.
struct Planes420 {
    int width = 0;
    int height = 0;
    int lumaStride = 0;
    int chromaStride = 0;
    std::vector<uint8_t> y, cb, cr;
};

// Decodes a colour picture straight to 4:2:0 planes, without going through
// RGB: chroma stored as 4:2:0 is taken as it is, chroma stored at full width
// or full height (4:4:4, 4:2:2, 4:4:0) is averaged down to it. Returns false,
// with nothing decoded, for a picture stored otherwise (grey, RGB, CMYK,
// other samplings); raises JpegError as decode does.
bool decodePlanes420(std::span<const uint8_t> data, Planes420& planes);

// Converts a 24-bit bitmap to the same full-range 4:2:0 planes in one pass,
// into planes the caller holds (y: width x height samples; cb and cr: half
// of each, rounded up). A chroma sample is the average of the two by two
// pixels it covers; past the right or bottom edge the last pixels repeat.
void bitmapToPlanes420(const QImage& bitmap, uint8_t* y, int lumaStride, uint8_t* cb, uint8_t* cr, int chromaStride);

struct EncodeOptions {
    int quality = 85;         // 1..100 (values outside are clamped)
    bool progressive = false;
};

// Encodes a 24-bit bitmap (other formats are converted first).
QByteArray encode(const QImage& image, const EncodeOptions& options = {});

inline std::span<const uint8_t> bytes(const QByteArray& a)
{
    return {reinterpret_cast<const uint8_t*>(a.constData()), static_cast<size_t>(a.size())};
}

} // namespace lumvane::jpeg
