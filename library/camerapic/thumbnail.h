#pragma once
// Camera thumbnails: 2808 bytes of uncompressed planes in the camera's own
// signed YCbCr: luminance 52 x 36 bytes row by row (offset 0), then Cb and Cr,
// 26 x 18 signed bytes each (offsets 1872 and 2340), without the usual +128
// offset. Each chroma sample covers 2 x 2 pixels.

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <span>

namespace lumvane {

namespace camthumb {
constexpr int Width = 52;
constexpr int Height = 36;
constexpr int ChromaWidth = 26;
constexpr int ChromaHeight = 18;
constexpr int CbOffset = Width * Height;                           // 1872
constexpr int CrOffset = CbOffset + ChromaWidth * ChromaHeight;    // 2340
constexpr int Size = CrOffset + ChromaWidth * ChromaHeight;        // 2808
} // namespace camthumb

// Makes bitmap a 52 x 36 24-bit picture (QImage::Format_BGR888) from the
// thumbnail planes. Bytes missing from a short stream count as 0.
void DecodeThumbnail(std::span<const uint8_t> stream, QImage& bitmap);
void DecodeThumbnail(const QByteArray& stream, QImage& bitmap);

} // namespace lumvane
