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
        // Thumbnail-style decode first; a full decode only for modest sizes,
        // so one input cannot take the whole run.
        (void)jpeg::decode(bytes, {8, true});
        if (static_cast<long long>(info.width) * info.height <= 4 * 1000 * 1000) {
            const QImage full = jpeg::decode(bytes, {1, false});
            if (full.width() != info.width || full.height() != info.height)
                __builtin_trap();
        }
    } catch (const jpeg::JpegError&) {
    }
    return 0;
}
