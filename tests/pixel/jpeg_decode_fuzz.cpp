// Feeds arbitrary bytes to the JPEG decoder: it must raise JpegError or
// return a picture, never crash, hang or end the process.

#include "library/pixel/jpeg.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace lumvane;
    const std::span<const uint8_t> bytes(data, size);
    try {
        const jpeg::Info info = jpeg::readInfo(bytes);
        // The decodes the program makes: thumbnails at an eighth and a
        // quarter, fast; the whole picture fast (tiny pictures' thumbnails)
        // and exact. Whole decodes only for modest sizes, so one input cannot
        // take the whole run.
        for (int denom : {8, 4}) {
            const QImage thumb = jpeg::decode(bytes, {denom, true});
            if (thumb.width() != (info.width + denom - 1) / denom || thumb.height() != (info.height + denom - 1) / denom)
                __builtin_trap();
        }
        if (static_cast<long long>(info.width) * info.height <= 4 * 1000 * 1000) {
            for (bool fast : {true, false}) {
                const QImage full = jpeg::decode(bytes, {1, fast});
                if (full.width() != info.width || full.height() != info.height)
                    __builtin_trap();
            }
            // Straight to planes, as a movie frame is made.
            jpeg::Planes420 planes;
            if (jpeg::decodePlanes420(bytes, planes) &&
                (planes.width != info.width || planes.height != info.height ||
                 planes.y.size() < static_cast<size_t>(planes.lumaStride) * static_cast<size_t>(info.height - 1) +
                                       static_cast<size_t>(info.width) ||
                 planes.cb.size() < static_cast<size_t>(planes.chromaStride) * static_cast<size_t>((info.height - 1) / 2) +
                                        static_cast<size_t>((info.width + 1) / 2)))
                __builtin_trap();
        }
    } catch (const jpeg::JpegError&) {
    }
    return 0;
}
