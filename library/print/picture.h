#pragma once
// Turning a JPEG picture into the bitmap that is printed or put on a contact
// sheet.

#include <QImage>

namespace lumvane {
class JpegImage;
}

namespace lumvane::print {

// A 24-bit bitmap of the picture. Below 9 bits of display depth (a palette
// display) the picture is decoded afresh at best quality from its compressed
// data and reduced to 256 colours, as such a display shows it.
QImage pictureForDisplay(const JpegImage& picture, int colourDepth);

} // namespace lumvane::print
