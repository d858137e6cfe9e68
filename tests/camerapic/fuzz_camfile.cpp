// CAM files of any shape: the reader returns an area inside the file or raises
// an Error; the catalogue's thumbnail and the opened picture are made or
// refused with an Error (a JPEG library error for a damaged picture).
#include "library/camerapic/camfile.h"
#include "library/camerapic/conversion.h"
#include "library/camerapic/rawjpeg.h"
#include "platform/error.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace lumvane;
    const std::span<const uint8_t> file(data, size);
    QByteArray area;
    try {
        ReadCamFile(file, area);
        if (static_cast<size_t>(area.size()) + 54 > size)
            std::abort();
        QByteArray jpeg;
        RawToJpeg(area, jpeg);
    } catch (const Error&) {
    }
    if (CamHoldsJpeg(file) && static_cast<size_t>(CamJpegArea(file).size()) > size)
        std::abort();

    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        JpegImage thumbnail;
        thumbnail.setFast(true);
        bool isJpeg = false;
        LoadCamThumbnail(bytes, thumbnail, isJpeg);
        thumbnail.decode();
    } catch (const Error&) {
    }
    try {
        tcamerapictureoptions options;
        JpegImage picture;
        options.CamToJpeg(bytes, picture);
        picture.decode();
    } catch (const Error&) {
    }
    return 0;
}
