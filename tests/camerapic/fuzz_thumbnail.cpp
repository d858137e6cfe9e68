// Thumbnail data of any length decodes to a 52 x 36 bitmap.
#include "library/camerapic/thumbnail.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QImage bitmap;
    lumvane::DecodeThumbnail(std::span<const uint8_t>(data, size), bitmap);
    if (bitmap.width() != 52 || bitmap.height() != 36)
        std::abort();
    return 0;
}
