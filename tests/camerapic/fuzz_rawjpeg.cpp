// Camera data of any shape through the conversion into a JPEG file and the
// picture processing: it is refused with an Error (a JPEG library error for a
// damaged scan) or becomes a picture of the output size. Byte 1 of raw data
// (unused by the camera) chooses the options here.
#include "library/camerapic/conversion.h"
#include "library/camerapic/rawjpeg.h"
#include "platform/error.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace lumvane;
    const std::span<const uint8_t> raw(data, size);
    QByteArray out;
    try {
        RawToJpeg(raw, out);
    } catch (const Error&) {
        return 0;
    }
    if (out.size() < 2 || uint8_t(out[0]) != 0xFF || uint8_t(out[1]) != 0xD8)
        std::abort();
    if (IsJpegData(raw))
        return 0;  // JPEG files pass through; their decoding is fuzzed with the JPEG wrapper

    const uint8_t choice = data[1];
    tcamerapictureoptions options;
    options.SetOutputSize(choice & 7);
    options.SetJpegQuality(choice & 8 ? 74 : 85);
    options.ColorRangeExpand = choice & 16;
    options.PlainResize = choice & 32;
    options.ReencodeSameSize = choice & 64;
    options.Progressive = choice & 128;
    try {
        JpegImage picture;
        options.StreamToJpeg(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), picture);
        const QSize want = GetCameraOutputSize(data[0] == 0 ? QSize(480, 240) : QSize(640, 480), choice & 7);
        if (picture.bitmap().size() != want)
            std::abort();
    } catch (const Error&) {
    }
    return 0;
}
