/*
 * Calls libjpeg directly as a timing reference. decode reads a JPEG from memory into a Decoded
 * buffer the caller owns, reallocating only when it is too small and touching each page of a new
 * buffer so that later runs pay no page faults. encode points a row table at BGR pixels and passes
 * it to camgen::compressRows.
 */
#include "bench/support/refjpeg.h"

#include "tools/camgen/camgen.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace lumvane::bench::ref {

void decode(const QByteArray& jpeg, Decoded& out, int scaleDenom, bool fast)
{
    jpeg_decompress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);  // the reference meets only sound files: an error ends the run
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, reinterpret_cast<const unsigned char*>(jpeg.constData()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&c, TRUE);
    const bool cmyk = c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
    // CMYK and YCCK sources come out as four CMYK channels; every other source, grey included,
    // comes out as three BGR bytes (JCS_EXT_BGR is a libjpeg-turbo extension).
    c.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    c.scale_num = 1;
    c.scale_denom = static_cast<unsigned>(scaleDenom);
    c.dct_method = fast ? JDCT_IFAST : JDCT_ISLOW;
    c.do_fancy_upsampling = fast ? FALSE : TRUE;
    jpeg_start_decompress(&c);
    out.width = static_cast<int>(c.output_width);
    out.height = static_cast<int>(c.output_height);
    out.channels = c.output_components;
    const size_t stride = size_t(out.width) * size_t(out.channels);
    // Capacity only grows: a 4000x3000 colour picture needs 36,000,000 bytes, and a smaller
    // picture after it reuses that buffer.
    if (out.capacity < stride * size_t(out.height)) {
        out.capacity = stride * size_t(out.height);
        out.pixels.reset(new uint8_t[out.capacity]);
        for (size_t i = 0; i < out.capacity; i += 4096)
            out.pixels[i] = 0;  // in memory before the clock starts next time
    }
    std::vector<JSAMPROW> rows(static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y)
        rows[static_cast<size_t>(y)] = out.pixels.get() + stride * size_t(y);
    // jpeg_read_scanlines may return fewer lines than asked, so each call resumes at
    // output_scanline.
    while (c.output_scanline < c.output_height)
        jpeg_read_scanlines(&c, rows.data() + c.output_scanline, c.output_height - c.output_scanline);
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
}

QByteArray encode(const uint8_t* bgr, int width, int height, size_t stride, int quality)
{
    std::vector<const uint8_t*> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = bgr + stride * size_t(y);
    return camgen::compressRows(width, height, 3, JCS_EXT_BGR, quality, rows.data());
}

} // namespace lumvane::bench::ref
