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

#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include <jpeglib.h>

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

// A deterministic photograph-like picture (sky, sun, hills, fields, fine
// texture and sensor noise), different for every seed, whose JPEG files have
// about the size of a camera's. Format_RGB888.
QImage photoPicture(int width, int height, int seed);

// The kinds of JPEG file found on disks: colour 4:2:0 baseline or progressive
// (libjpeg's simple progression), one-component grey, and Adobe CMYK (stored
// inverted, YCCK-transformed, as image editors write it).
enum class JpegKind { Baseline, Progressive, Grey, Cmyk };

// Encodes picture (any format) as a JPEG file of the kind.
QByteArray encodeJpeg(const QImage& picture, JpegKind kind, int quality);

// libjpeg's compressor, to memory, with its defaults and the quality, over a
// table of height rows (width x components bytes each, in space), handed to
// libjpeg in one call; configure, when given, changes further settings before
// the compression starts. libjpeg's errors raise GenError.
QByteArray compressRows(int width, int height, int components, J_COLOR_SPACE space, int quality,
                        const uint8_t* const* rows,
                        const std::function<void(jpeg_compress_struct&)>& configure = {});

} // namespace lumvane::camgen
