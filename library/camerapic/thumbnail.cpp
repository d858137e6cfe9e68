#include "library/camerapic/thumbnail.h"

#include "library/pixel/jpeg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace lumvane {

namespace {

uint8_t clampByte(long v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Signed chroma without offset; green comes from the rounded, not yet limited red and blue.
void signedYCbCrToBgr(int y, int cb, int cr, uint8_t* px)
{
    const long r = std::lrint(std::nearbyint(y + 1.402 * cr));
    const long b = std::lrint(std::nearbyint(y + 1.772 * cb));
    const long g = std::lrint(std::nearbyint((y - 0.114 * double(b) - 0.299 * double(r)) / 0.587));
    px[0] = clampByte(b);
    px[1] = clampByte(g);
    px[2] = clampByte(r);
}

} // namespace

void DecodeThumbnail(std::span<const uint8_t> stream, QImage& bitmap)
{
    std::array<uint8_t, camthumb::Size> planes{};
    if (!stream.empty())
        std::memcpy(planes.data(), stream.data(), std::min(stream.size(), planes.size()));

    bitmap = QImage(camthumb::Width, camthumb::Height, QImage::Format_BGR888);
    for (int y = 0; y < camthumb::Height; ++y) {
        uint8_t* row = bitmap.scanLine(y);
        for (int x = 0; x < camthumb::Width; ++x) {
            const int i = (y / 2) * camthumb::ChromaWidth + x / 2;
            const int luma = planes[x + camthumb::Width * y];
            const int cb = static_cast<int8_t>(planes[camthumb::CbOffset + i]);
            const int cr = static_cast<int8_t>(planes[camthumb::CrOffset + i]);
            signedYCbCrToBgr(luma, cb, cr, row + 3 * x);
        }
    }
}

void DecodeThumbnail(const QByteArray& stream, QImage& bitmap)
{
    DecodeThumbnail(jpeg::bytes(stream), bitmap);
}

} // namespace lumvane
