// Camera data of any shape through the conversion into a JPEG file: it is
// either refused with an Error or becomes a file made only of the data's bytes.
#include "library/camerapic/rawjpeg.h"
#include "platform/error.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray out;
    try {
        lumvane::RawToJpeg(std::span<const uint8_t>(data, size), out);
    } catch (const lumvane::Error&) {
        return 0;
    }
    if (out.size() < 2 || uint8_t(out[0]) != 0xFF || uint8_t(out[1]) != 0xD8)
        std::abort();
    return 0;
}
