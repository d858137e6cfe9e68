// CAM files of any shape: the reader returns an area inside the file or raises an Error.
#include "library/camerapic/camfile.h"
#include "library/camerapic/rawjpeg.h"
#include "platform/error.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> file(data, size);
    QByteArray area;
    try {
        lumvane::ReadCamFile(file, area);
        if (static_cast<size_t>(area.size()) + 54 > size)
            std::abort();
        QByteArray jpeg;
        lumvane::RawToJpeg(area, jpeg);
    } catch (const lumvane::Error&) {
    }
    if (lumvane::CamHoldsJpeg(file) && static_cast<size_t>(lumvane::CamJpegArea(file).size()) > size)
        std::abort();
    return 0;
}
