// Camera data of any kind: thumbnail data draws or raises lumvane::Error,
// picture data loads or raises it; nothing else happens.
#include "editions/fuji/camera/fujicamint.h"
#include "platform/edition.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lumvane::Edition::setCurrent(lumvane::EditionId::FN);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QImage bitmap(64, 48, QImage::Format_BGR888);
    bitmap.fill(Qt::black);
    try {
        lumvane::DrawCameraThumbnail(bytes, bitmap);
    } catch (const lumvane::Error&) {
    }
    if (bitmap.size() != QSize(64, 48))
        std::abort();
    lumvane::JpegImage jpeg;
    try {
        lumvane::LoadCameraJpeg(bytes, jpeg);
        if (jpeg.bitmap().height() > 1800)
            std::abort();
    } catch (const lumvane::Error&) {
    }
    return 0;
}
