#include "library/print/picture.h"

#include "library/pixel/jpeg.h"
#include "library/pixel/jpegimage.h"

namespace lumvane::print {

QImage pictureForDisplay(const JpegImage& picture, int colourDepth)
{
    if (colourDepth >= 9)
        return picture.bitmap();
    // A separate decode of the compressed data at full size and best quality,
    // then 256 colours.
    const QByteArray data = picture.data();
    const QImage full = jpeg::decode(jpeg::bytes(data));
    return full.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither | Qt::PreferDither)
        .convertToFormat(QImage::Format_BGR888);
}

} // namespace lumvane::print
