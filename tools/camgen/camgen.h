#pragma once
// Makes data in the classic camera's own formats from ordinary pictures: raw
// picture data (the inverse of turning raw data into a JPEG file) and
// thumbnails in the camera's signed YCbCr. Test tool over libjpeg-turbo.
//
// Raw data is cut from a baseline JPEG that libjpeg-turbo encodes with the
// camera's parameters and the standard Huffman tables:
// - standard layout: 480 x 240, luma sampled 3 x 2, three one-component scans;
// - fine layout: 640 x 480, luma sampled 2 x 2, one interleaved scan.
// The JPEG it was cut from is returned too: a correct conversion of the raw
// data decodes to exactly its pixels.

#include <QByteArray>
#include <QImage>

#include <stdexcept>

namespace lumvane::camgen {

class GenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Layout { Standard, Fine };

struct RawPicture {
    QByteArray raw;   // camera raw data (136-byte header + scans)
    QByteArray jpeg;  // the JPEG file the scans were cut from
};

// Scales picture to the layout's size (ignoring its proportions, as the camera
// sensor does for the standard layout) and encodes it. Raises GenError when a
// scan does not fit the 16-bit length field of the header.
RawPicture makeRaw(const QImage& picture, Layout layout, int quality = 85);

// A 2808-byte camera thumbnail of picture (scaled to 52 x 36).
QByteArray makeThumbnail(const QImage& picture);

// A raw 80 x 60 thumbnail as the Fuji cameras and EXIF headers carry it:
// 9600 bytes, 60 rows of 40 groups Y0, Y1, Cb, Cr (colour differences with an
// offset of 128, shared by the group's two pixels).
QByteArray makeYCbCr422Thumbnail(const QImage& picture);

// A deterministic picture with gradients, edges and saturated colours.
QImage testPicture(int width, int height, int seed = 0);

} // namespace lumvane::camgen
