#pragma once
// Small picture fixtures for the pixel tests, made with libjpeg-turbo directly
// (not through the wrapper under test) where JPEG data are needed.

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace lumvane::test {

// A 24-bit picture with smooth gradients and some edges, the same for the
// same size every time.
QImage patternImage(int width, int height);

// A 24-bit picture of one colour (red, green, blue).
QImage solidImage(int width, int height, uint8_t r, uint8_t g, uint8_t b);

// A 24-bit picture from rows of 0xRRGGBB values.
QImage imageFromRows(std::initializer_list<std::initializer_list<uint32_t>> rows);

// Pixel (x, y) of a 24-bit picture as 0xRRGGBB.
uint32_t rgbAt(const QImage& image, int x, int y);

// Baseline JPEG files written by libjpeg itself: grey (one component) and
// Adobe-style inverted CMYK (four components) of one shade each.
QByteArray greyJpeg(int width, int height, uint8_t level);
QByteArray cmykJpeg(int width, int height, uint8_t c, uint8_t m, uint8_t y, uint8_t k);
// A progressive colour JPEG without chroma subsampling, of one colour.
QByteArray progressive444Jpeg(int width, int height);

// A colour picture written by libjpeg with luma sampled h x v times as
// often as chroma (2 x 2 is 4:2:0, 1 x 1 is 4:4:4), optionally progressive,
// optionally stored as RGB instead of YCbCr.
QByteArray sampledJpeg(const QImage& picture, int h, int v, bool progressive = false, bool storeRgb = false);

// The Y, Cb and Cr samples of a YCbCr JPEG at full size as libjpeg itself
// decodes them, chroma repeated over the pixels it covers (no smoothing);
// each plane row after row without padding.
struct FullPlanes {
    int width = 0, height = 0;
    std::vector<uint8_t> y, cb, cr;
};
FullPlanes fullPlanes(const QByteArray& jpeg);

// The four channels of a CMYK JPEG as libjpeg itself decodes them, row after
// row without padding.
std::vector<uint8_t> cmykChannels(const QByteArray& jpeg);

} // namespace lumvane::test
