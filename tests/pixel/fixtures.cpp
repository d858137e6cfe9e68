/*
 * Builds the pictures and JPEG files that the pixel tests feed to the code under test, and decodes
 * JPEGs with libjpeg itself to give reference samples. Pictures are QImage in Format_BGR888, which
 * keeps three bytes per pixel as blue, green, red; the makers write that order and rgbAt reads it
 * back as 0xRRGGBB. The JPEG makers pass row pointers to camgen::compressRows with a callback that
 * adjusts the compressor. samplesByLibjpeg decodes a whole file to interleaved samples, which
 * fullPlanes splits into Y, Cb and Cr and cmykChannels returns unchanged.
 */
#include "tests/pixel/fixtures.h"

#include "tools/camgen/camgen.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace lumvane::test {

// Blue rises with x from 0 to 255, green rises with y the same way, and red alternates between 200
// and 40 over 16-pixel squares. For width 96, x = 48 gives 48 * 255 / 95 = 128. std::max keeps the
// divisor at least 1 for a one-pixel side.
QImage patternImage(int width, int height)
{
    QImage image(width, height, QImage::Format_BGR888);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // A square is bright when its column and row numbers sum to an even number: pixel (20,
            // 5) lies in square (1, 0), which is odd, so its red is 40.
            const bool block = ((x / 16) + (y / 16)) % 2 == 0;
            row[3 * x] = static_cast<uint8_t>((x * 255) / std::max(1, width - 1));
            row[3 * x + 1] = static_cast<uint8_t>((y * 255) / std::max(1, height - 1));
            row[3 * x + 2] = static_cast<uint8_t>(block ? 200 : 40);
        }
    }
    return image;
}

QImage solidImage(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    QImage image(width, height, QImage::Format_BGR888);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = b;
            row[3 * x + 1] = g;
            row[3 * x + 2] = r;
        }
    }
    return image;
}

// Rows must be nonempty and each as long as the first, which alone sets the width. The value
// 0x102030 stores blue 0x30, green 0x20 and red 0x10.
QImage imageFromRows(std::initializer_list<std::initializer_list<uint32_t>> rows)
{
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows.begin()->size());
    QImage image(width, height, QImage::Format_BGR888);
    int y = 0;
    for (const auto& r : rows) {
        uint8_t* row = image.scanLine(y++);
        int x = 0;
        for (uint32_t v : r) {
            row[3 * x] = static_cast<uint8_t>(v);
            row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
            ++x;
        }
    }
    return image;
}

// Reads three bytes straight from the scan line, so the picture must be 24-bit with blue first,
// and x and y are not checked.
uint32_t rgbAt(const QImage& image, int x, int y)
{
    const uint8_t* p = image.constScanLine(y) + 3 * x;
    return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

namespace {
// pixel holds one value per component, copied across a single row. progressive444 sets every
// component's sampling to 1 x 1, so chroma is not subsampled, and makes the scans progressive.
QByteArray writeJpeg(int width, int height, int components, J_COLOR_SPACE space,
                     const std::vector<uint8_t>& pixel, bool progressive444 = false)
{
    std::vector<uint8_t> row(static_cast<size_t>(width * components));
    for (int x = 0; x < width; ++x)
        for (int i = 0; i < components; ++i)
            row[static_cast<size_t>(x * components + i)] = pixel[static_cast<size_t>(i)];
    // Every row pointer refers to the same buffer, so height rows take the memory of one.
    const std::vector<const uint8_t*> rows(static_cast<size_t>(height), row.data());
    return camgen::compressRows(width, height, components, space, 95, rows.data(), [&](jpeg_compress_struct& c) {
        if (progressive444) {
            for (int i = 0; i < c.num_components; ++i)
                c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
            jpeg_simple_progression(&c);
        }
    });
}
} // namespace

QByteArray greyJpeg(int width, int height, uint8_t level)
{
    return writeJpeg(width, height, 1, JCS_GRAYSCALE, {level});
}

QByteArray cmykJpeg(int width, int height, uint8_t c, uint8_t m, uint8_t y, uint8_t k)
{
    // Adobe convention: stored inverted.
    return writeJpeg(width, height, 4, JCS_CMYK,
                     {uint8_t(255 - c), uint8_t(255 - m), uint8_t(255 - y), uint8_t(255 - k)});
}

QByteArray progressive444Jpeg(int width, int height)
{
    return writeJpeg(width, height, 3, JCS_RGB, {200, 100, 50}, true);
}

// RGB888 orders the bytes red, green, blue, as JCS_RGB input expects. The row pointers borrow
// rgb's scan lines, which outlive the call. Luma gets h x v sampling and the other components 1 x
// 1.
QByteArray sampledJpeg(const QImage& picture, int h, int v, bool progressive, bool storeRgb)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    std::vector<const uint8_t*> rows(static_cast<size_t>(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y)
        rows[static_cast<size_t>(y)] = rgb.constScanLine(y);
    return camgen::compressRows(rgb.width(), rgb.height(), 3, JCS_RGB, 90, rows.data(), [&](jpeg_compress_struct& c) {
        if (storeRgb)
            jpeg_set_colorspace(&c, JCS_RGB);
        c.comp_info[0].h_samp_factor = h;
        c.comp_info[0].v_samp_factor = v;
        for (int i = 1; i < c.num_components; ++i)
            c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
        if (progressive)
            jpeg_simple_progression(&c);
    });
}

namespace {
// The samples of a JPEG as libjpeg itself decodes them to space (chroma
// repeated over the pixels it covers, or smoothed), row after row without
// padding; width and height receive its size.
std::vector<uint8_t> samplesByLibjpeg(const QByteArray& jpeg, J_COLOR_SPACE space, bool repeatChroma, int& width,
                                      int& height)
{
    jpeg_decompress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, reinterpret_cast<const unsigned char*>(jpeg.constData()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&c, TRUE);
    c.out_color_space = space;
    // With fancy upsampling off, libjpeg repeats each chroma sample over the pixels it covers
    // instead of smoothing between samples.
    if (repeatChroma)
        c.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&c);
    width = static_cast<int>(c.output_width);
    height = static_cast<int>(c.output_height);
    const size_t stride = size_t(c.output_width) * size_t(c.output_components);
    std::vector<uint8_t> out(stride * c.output_height);
    while (c.output_scanline < c.output_height) {
        // Each scan line is read straight into its place in out, one stride per row and no
        // padding.
        JSAMPROW row = out.data() + stride * c.output_scanline;
        jpeg_read_scanlines(&c, &row, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    return out;
}
} // namespace

FullPlanes fullPlanes(const QByteArray& jpeg)
{
    FullPlanes planes;
    const std::vector<uint8_t> samples = samplesByLibjpeg(jpeg, JCS_YCbCr, true, planes.width, planes.height);
    // The bound i + 2 < size stops before any incomplete triple.
    for (size_t i = 0; i + 2 < samples.size(); i += 3) {
        planes.y.push_back(samples[i]);
        planes.cb.push_back(samples[i + 1]);
        planes.cr.push_back(samples[i + 2]);
    }
    return planes;
}

std::vector<uint8_t> cmykChannels(const QByteArray& jpeg)
{
    int width = 0, height = 0;
    return samplesByLibjpeg(jpeg, JCS_CMYK, false, width, height);
}

} // namespace lumvane::test
