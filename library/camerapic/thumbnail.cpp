/*
 * Decodes the camera's thumbnail planes into a 52 x 36 bitmap pixel by pixel, combining each
 * luminance byte with the signed chroma pair of its 2 x 2 block.
 */
#include "library/camerapic/thumbnail.h"

#include "library/pixel/fastbm.h"
#include "library/pixel/jpeg.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace lumvane {

void DecodeThumbnail(std::span<const uint8_t> stream, QImage& bitmap)
{
    // Copying into a zeroed fixed array makes a short stream read as zeros and ignores any bytes
    // past 2808.
    std::array<uint8_t, camthumb::Size> planes{};
    if (!stream.empty())
        std::memcpy(planes.data(), stream.data(), std::min(stream.size(), planes.size()));

    bitmap = QImage(camthumb::Width, camthumb::Height, QImage::Format_BGR888);
    tfastbm pixels;
    pixels.Attach(&bitmap);
    for (int y = 0; y < camthumb::Height; ++y) {
        for (int x = 0; x < camthumb::Width; ++x) {
            // For example, pixel (5, 3) uses chroma sample 1 * 26 + 2 = 28.
            const int i = (y / 2) * camthumb::ChromaWidth + x / 2;
            const int luma = planes[x + camthumb::Width * y];
            // The cast reads chroma as signed, so the byte F0 becomes -16.
            const int cb = static_cast<int8_t>(planes[camthumb::CbOffset + i]);
            const int cr = static_cast<int8_t>(planes[camthumb::CrOffset + i]);
            pixels.SetPixel(x, y, SignedYCbCrToRgb(luma, cb, cr));
        }
    }
}

void DecodeThumbnail(const QByteArray& stream, QImage& bitmap)
{
    DecodeThumbnail(jpeg::bytes(stream), bitmap);
}

} // namespace lumvane
