/*
 * Makes camera-style test pictures: synthetic RGB images, libjpeg encodings of them, a raw picture
 * form cut from a specially shaped JPEG, and two small thumbnail byte layouts. makeRaw scales a
 * picture to one of two layouts and encodes it with that layout's sampling and scans. It then
 * walks the JPEG's markers and keeps only the two quantisation tables and the entropy-coded scans
 * behind a 136-byte header. Every encode goes through compressRows, whose callback adjusts the
 * compressor after defaults and quality are set. testPicture and photoPicture build repeatable
 * images from a seed.
 */
#include "tools/camgen/camgen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace lumvane::camgen {

namespace {

// Pixel size, luma sampling factors and scan count of one layout.
struct Shape {
    int width, height, lumaH, lumaV, scans;
};

Shape shapeOf(Layout layout)
{
    // Standard is 480×240 with luma sampled 3×2 against the chroma and one scan per component. The
    // other layout is 640×480, sampled 2×2, in one interleaved scan.
    return layout == Layout::Standard ? Shape{480, 240, 3, 2, 3} : Shape{640, 480, 2, 2, 1};
}

// Replaces libjpeg's error exit, which must not return. The formatted message becomes a GenError,
// which compressRows catches to free the compressor and buffer before rethrowing.
[[noreturn]] void libjpegError(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    throw GenError(std::string("libjpeg: ") + text);
}

std::vector<const uint8_t*> rowsOf(const QImage& image)
{
    // One pointer per scan line, taken through constScanLine so the image's line padding is
    // skipped. The pointers are valid only while the image lives.
    std::vector<const uint8_t*> rows(static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        rows[static_cast<size_t>(y)] = image.constScanLine(y);
    return rows;
}

QByteArray encode(const QImage& picture, const Shape& shape, int quality)
{
    // Scaled without keeping aspect, so any picture fills the layout's exact size, which cutRaw
    // later checks.
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB888)
                              .scaled(shape.width, shape.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Lives in this frame and is pointed to by cinfo.scan_info. compressRows finishes before
    // encode returns, so the pointer stays valid.
    jpeg_scan_info scans[3]{};
    // Runs after jpeg_set_defaults, which would otherwise reset the sampling factors set here.
    const auto configure = [&](jpeg_compress_struct& cinfo) {
        cinfo.comp_info[0].h_samp_factor = shape.lumaH;
        cinfo.comp_info[0].v_samp_factor = shape.lumaV;
        for (int c = 1; c < 3; ++c)
            cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
        // Three single-component scans, each covering coefficients 0 to 63: a sequential file with
        // one scan per component, matching the three scan lengths the Standard raw header holds.
        if (shape.scans == 3) {
            for (int c = 0; c < 3; ++c) {
                scans[c].comps_in_scan = 1;
                scans[c].component_index[0] = c;
                scans[c].Ss = 0;
                scans[c].Se = 63;
            }
            cinfo.scan_info = scans;
            cinfo.num_scans = 3;
        }
    };
    return compressRows(shape.width, shape.height, 3, JCS_RGB, quality, rowsOf(pixels).data(), configure);
}

// Walks the marker segments of a baseline JPEG and cuts out the two
// quantisation tables and the entropy-coded scans.
QByteArray cutRaw(const QByteArray& jpeg, Layout layout)
{
    const Shape shape = shapeOf(layout);
    const auto* d = reinterpret_cast<const uint8_t*>(jpeg.constData());
    const size_t n = static_cast<size_t>(jpeg.size());
    // Reads a big-endian 16-bit field, the byte order JPEG segment lengths and sizes use.
    auto be16 = [&](size_t at) { return size_t(d[at]) << 8 | d[at + 1]; };
    auto fail = [](const char* why) { throw GenError(std::string("not a camera-shaped JPEG: ") + why); };

    QByteArray tables[2];
    std::vector<QByteArray> scans;
    // A JPEG must begin with the start-of-image marker FF D8.
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8)
        fail("no start of image");
    size_t at = 2;
    // Runs until the end-of-image marker FF D9. Every other segment must start with FF and fit
    // inside the data.
    while (!(at + 2 <= n && d[at] == 0xFF && d[at + 1] == 0xD9)) {
        if (at + 4 > n || d[at] != 0xFF)
            fail("broken marker");
        const uint8_t code = d[at + 1];
        // The segment length counts its own two bytes but not the marker, hence end = at + 2 +
        // length.
        const size_t length = be16(at + 2);
        if (length < 2 || at + 2 + length > n)
            fail("segment past the end");
        const size_t body = at + 4;
        const size_t end = at + 2 + length;
        switch (code) {
        case 0xDB:
            // Each quantisation table is one precision/id byte plus 64 values. Only 8-bit tables
            // with id 0 or 1 are accepted, and a repeated id overwrites the earlier table.
            for (size_t t = body; t < end; t += 65) {
                if (t + 65 > end || (d[t] >> 4) != 0 || (d[t] & 15) > 1)
                    fail("quantisation table not 8-bit 0 or 1");
                tables[d[t] & 15] = QByteArray(reinterpret_cast<const char*>(d + t + 1), 64);
            }
            break;
        case 0xC0:
            // The baseline frame header must give the layout's height and width and three
            // components. The first component's sampling byte must match the layout (0x32 for
            // Standard), and the other two must be 1×1 (0x11).
            if (be16(body + 1) != size_t(shape.height) || be16(body + 3) != size_t(shape.width) ||
                d[body + 5] != 3 || d[body + 7] != (shape.lumaH << 4 | shape.lumaV) || d[body + 10] != 0x11 ||
                d[body + 13] != 0x11)
                fail("frame of another shape");
            break;
        // Huffman tables and the JFIF header are skipped, since the raw form keeps neither.
        case 0xC4:
        case 0xE0:
            break;
        case 0xDA: {
            size_t scanEnd = end;
            // Entropy data runs from the end of the scan header to the next real marker. Stuffed
            // FF 00 bytes and restart markers D0–D7 inside it do not end it.
            while (scanEnd + 1 < n && !(d[scanEnd] == 0xFF && d[scanEnd + 1] != 0x00 &&
                                        (d[scanEnd + 1] < 0xD0 || d[scanEnd + 1] > 0xD7)))
                ++scanEnd;
            scans.emplace_back(reinterpret_cast<const char*>(d + end), static_cast<qsizetype>(scanEnd - end));
            // at already points at the next marker, so the shared at = end below is skipped.
            at = scanEnd;
            continue;
        }
        default:
            fail("unexpected marker");
        }
        at = end;
    }
    if (static_cast<int>(scans.size()) != shape.scans || tables[0].size() != 64 || tables[1].size() != 64)
        fail("scans or tables missing");

    // Header: byte 0 is the layout flag (0 Standard, 1 other), bytes 2–7 hold big-endian scan
    // lengths, 8–71 hold table 0 and 72–135 table 1. The scans follow directly.
    QByteArray raw(136, '\0');
    raw[0] = static_cast<char>(layout == Layout::Standard ? 0 : 1);
    for (size_t s = 0; s < scans.size(); ++s) {
        const qsizetype length = scans[s].size();
        // Each length must fit its two header bytes.
        if (length > 0xFFFF)
            throw GenError("scan longer than 65535 bytes: choose a lower quality");
        // Standard scans 0, 1 and 2 take bytes 2, 4 and 6. The single scan of the other layout
        // takes 6.
        const size_t field = layout == Layout::Standard ? 2 + 2 * s : 6;
        raw[field] = static_cast<char>(length >> 8);
        raw[field + 1] = static_cast<char>(length);
    }
    raw.replace(8, 64, tables[0]);
    raw.replace(72, 64, tables[1]);
    for (const QByteArray& scan : scans)
        raw.append(scan);
    return raw;
}

// Rounds to the nearest integer before clamping, so 255.6 gives 255 and -3.2 gives 0.
uint8_t clampByte(double v) { return static_cast<uint8_t>(std::clamp(std::nearbyint(v), 0.0, 255.0)); }

} // namespace

QByteArray compressRows(int width, int height, int components, J_COLOR_SPACE space, int quality,
                        const uint8_t* const* rows, const std::function<void(jpeg_compress_struct&)>& configure)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jerr.error_exit = libjpegError;
    // jpeg_mem_dest allocates this buffer and sets size when compression finishes. It is released
    // with free on both paths.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_create_compress(&cinfo);
    // A libjpeg error leaves this block as the GenError thrown by libjpegError.
    try {
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = static_cast<JDIMENSION>(width);
        cinfo.image_height = static_cast<JDIMENSION>(height);
        cinfo.input_components = components;
        cinfo.in_color_space = space;
        jpeg_set_defaults(&cinfo);  // standard Huffman tables, tables 0 and 1
        // TRUE forces baseline-compatible tables with values of at most 255, which keeps them
        // 8-bit as cutRaw requires.
        jpeg_set_quality(&cinfo, quality, TRUE);
        if (configure)
            configure(cinfo);
        jpeg_start_compress(&cinfo, TRUE);
        // libjpeg's row type is non-const, but compression only reads the rows.
        auto table = const_cast<JSAMPARRAY>(rows);
        // jpeg_write_scanlines may take fewer lines than offered, so it is called again from
        // next_scanline until all rows are in.
        while (cinfo.next_scanline < cinfo.image_height)
            jpeg_write_scanlines(&cinfo, table + cinfo.next_scanline, cinfo.image_height - cinfo.next_scanline);
        jpeg_finish_compress(&cinfo);
    } catch (...) {
        jpeg_destroy_compress(&cinfo);
        free(buffer);
        throw;
    }
    jpeg_destroy_compress(&cinfo);
    QByteArray out(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    free(buffer);
    return out;
}

RawPicture makeRaw(const QImage& picture, Layout layout, int quality)
{
    RawPicture out;
    // The full JPEG is kept next to the raw form cut from it.
    out.jpeg = encode(picture, shapeOf(layout), quality);
    out.raw = cutRaw(out.jpeg, layout);
    return out;
}

QByteArray makeYCbCr422Thumbnail(const QImage& picture)
{
    // Packs 80×60 pixels as Y0 Y1 Cb Cr for each pair of pixels, with chroma averaged over the
    // pair and offset by 128. That is 60 rows × 40 pairs × 4 = 9600 bytes; a white pair gives 255
    // 255 128 128.
    const QImage small = picture.convertToFormat(QImage::Format_RGB888)
                             .scaled(80, 60, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray out;
    out.reserve(9600);
    for (int y = 0; y < 60; ++y) {
        const uint8_t* row = small.constScanLine(y);
        for (int x = 0; x < 80; x += 2) {
            double luma[2];
            double cb = 0, cr = 0;
            for (int k = 0; k < 2; ++k) {
                const uint8_t* p = row + 3 * (x + k);
                // Luma is a weighted sum of R, G and B. Cb and Cr are (B−Y)/1.772 and (R−Y)/1.402,
                // summed over both pixels and halved below.
                luma[k] = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
                cb += (p[2] - luma[k]) / 1.772;
                cr += (p[0] - luma[k]) / 1.402;
            }
            out.append(static_cast<char>(clampByte(luma[0])));
            out.append(static_cast<char>(clampByte(luma[1])));
            out.append(static_cast<char>(clampByte(128 + cb / 2)));
            out.append(static_cast<char>(clampByte(128 + cr / 2)));
        }
    }
    return out;
}

QByteArray makeThumbnail(const QImage& picture)
{
    // A 52×36 luma plane (1872 bytes), then 26×18 = 468 Cb bytes at 1872 and 468 Cr bytes at 2340,
    // 2808 in all. Chroma is averaged over 2×2 blocks and stored signed without an offset, so a
    // grey block gives 0 for both.
    const QImage small = picture.convertToFormat(QImage::Format_RGB888)
                             .scaled(52, 36, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray out(2808, '\0');
    auto rgb = [&](int x, int y) {
        const uint8_t* p = small.constScanLine(y) + 3 * x;
        return std::array<double, 3>{double(p[0]), double(p[1]), double(p[2])};
    };
    auto luma = [](const std::array<double, 3>& c) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; };
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 52; ++x)
            out[x + 52 * y] = static_cast<char>(clampByte(luma(rgb(x, y))));
    for (int by = 0; by < 18; ++by)
        for (int bx = 0; bx < 26; ++bx) {
            double cb = 0, cr = 0;
            for (int k = 0; k < 4; ++k) {
                // Bit 0 of k picks the column and bit 1 the row, so k = 0..3 visits (0,0), (1,0),
                // (0,1) and (1,1) of the block.
                const auto c = rgb(2 * bx + (k & 1), 2 * by + (k >> 1));
                const double y = luma(c);
                cb += (c[2] - y) / 1.772;
                cr += (c[0] - y) / 1.402;
            }
            const int i = by * 26 + bx;
            // Summed over four pixels, so dividing by 4 averages them before rounding and clamping
            // to the signed byte range.
            out[1872 + i] = static_cast<char>(static_cast<int8_t>(std::clamp(std::nearbyint(cb / 4), -128.0, 127.0)));
            out[2340 + i] = static_cast<char>(static_cast<int8_t>(std::clamp(std::nearbyint(cr / 4), -128.0, 127.0)));
        }
    return out;
}

QImage testPicture(int width, int height, int seed)
{
    QImage img(width, height, QImage::Format_RGB888);
    // The disc's centre moves right by 5% of the width for each step of seed % 5: seed 0 puts it
    // at 0.3 of the width, seed 4 at 0.5.
    const double cx = width * (0.3 + 0.05 * (seed % 5)), cy = height * 0.6, radius = std::min(width, height) / 4.0;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = img.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width, v = double(y) / height;
            int r = int(255 * u), g = int(255 * v), b = int(128 + 127 * std::sin(6.0 * u + 4.0 * v + seed));
            if (std::hypot(x - cx, y - cy) < radius) {  // a saturated disc with a hard edge
                r = 230;
                g = 20 + 10 * (seed % 3);
                b = 40;
            }
            // Counts in 16-pixel squares. Squares whose column plus row is a multiple of 7, such
            // as (0,0) and (3,4), are darkened to a quarter.
            if ((x / 16 + y / 16) % 7 == 0) {  // a sparse checker of dark squares
                r /= 4;
                g /= 4;
                b /= 4;
            }
            row[3 * x] = uint8_t(r);
            row[3 * x + 1] = uint8_t(g);
            row[3 * x + 2] = uint8_t(b);
        }
    }
    return img;
}

namespace {

// A table of sines over one turn, for the per-pixel terms of photoPicture.
class SineTable {
public:
    SineTable()
    {
        for (int i = 0; i < kSize; ++i)
            values_[static_cast<size_t>(i)] = static_cast<float>(std::sin(2 * std::numbers::pi * i / kSize));
    }
    // sin(turns x 2 pi)
    float operator()(double turns) const
    {
        // The mask wraps any turn count, negatives included, into 0..4095. For example, -0.25
        // turns gives floor(-1024) & 4095 = 3072, which is sin(3π/2) = -1. This works only because
        // kSize is a power of two.
        return values_[static_cast<size_t>(static_cast<int64_t>(std::floor(turns * kSize)) & (kSize - 1))];
    }

private:
    static constexpr int kSize = 4096;
    std::array<float, kSize> values_{};
};

// Deterministic numbers in [lo, hi) from a seed (the same on every platform).
class Dice {
public:
    explicit Dice(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
    uint32_t next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ ^ (state_ >> 15);
    }
    // Uses the top 24 bits of next() over 2^24, a value in [0, 1), so hi itself is never returned.
    double range(double lo, double hi) { return lo + (hi - lo) * (next() >> 8) / double(1u << 24); }

private:
    uint32_t state_;
};

} // namespace

QImage photoPicture(int width, int height, int seed)
{
    // Built once and shared by every call.
    static const SineTable sine;
    Dice dice(static_cast<uint32_t>(seed));
    // The draws happen in a fixed order, so reordering or adding one changes the picture for every
    // seed.
    const double skyR = dice.range(60, 120), skyG = dice.range(110, 170), skyB = dice.range(190, 250);
    const double landR = dice.range(50, 110), landG = dice.range(80, 140), landB = dice.range(20, 70);
    const double horizon = dice.range(0.35, 0.65);
    const double hillA = dice.range(0.03, 0.12), hillF = dice.range(0.6, 2.5), hillP = dice.range(0, 1);
    const double ridgeF = dice.range(3, 8), texF = dice.range(40, 90), texG = dice.range(30, 70);
    const double texA = dice.range(14, 26), noiseA = dice.range(14, 22);
    const double sunX = dice.range(0.1, 0.9), sunY = dice.range(0.08, 0.3), sunR = dice.range(0.03, 0.07);
    const int fields = static_cast<int>(dice.range(9, 31));
    // Grain comes from its own generator drawn twice per pixel in row order, so the grain depends
    // on the size as well as the seed.
    Dice grain(static_cast<uint32_t>(seed) ^ 0xA5A5A5u);

    std::vector<double> hill(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        const double fx = double(x) / width;
        // The hill line is a fraction of the height. With horizon 0.35–0.65 plus at most 0.12 +
        // 0.04, h stays between 0.19 and 0.81, which keeps fy / h and 1 − h away from zero.
        hill[static_cast<size_t>(x)] =
            horizon + hillA * sine(fx * hillF + hillP) + hillA / 3 * sine(fx * ridgeF + 0.25);
    }
    QImage img(width, height, QImage::Format_RGB888);
    const double aspect = double(width) / height;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = img.scanLine(y);
        const double fy = double(y) / height;
        // sine takes turns, so fy * 9 makes nine waves down the image.
        const double wobble = 0.5 * sine(fy * 9);
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / width;
            const double texture = texA * sine(fx * texF + wobble) * sine(fy * texG + fx * 3 + 0.25);
            double r, g, b;
            const double h = hill[static_cast<size_t>(x)];
            // Above the hill line is sky, which changes colour toward the line as up goes from 0
            // at the top to 1.
            if (fy < h) {
                const double up = fy / h;
                r = skyR + 70 * up;
                g = skyG + 50 * up;
                b = skyB - 30 * up + texture / 4;
                // The x distance is scaled by the aspect so both distances are in units of the
                // height. The sun is then round in pixels, with a radius of sunR times the height.
                const double dx = (fx - sunX) * aspect, dy = fy - sunY;
                if (dx * dx + dy * dy < sunR * sunR) {
                    r = 252;
                    g = 244;
                    b = 210;
                }
            } else {
                // depth runs from 0 at the hill line to almost 1 at the bottom row.
                const double depth = (fy - h) / (1 - h);
                r = landR + 60 * depth + texture;
                g = landG + 40 * sine(fx * 2.1) + texture;
                b = landB + 30 * depth + texture / 2;
                // Field stripes are 1/fields of the width wide and slant with depth, and every
                // fourth one is lightened.
                if (static_cast<int>(fx * fields + 3 * depth) % 4 == 0) {
                    r += 55;
                    g += 45;
                    b += 30;
                }
            }
            // Averaging two uniform draws gives a spread peaked at 0 within ±noiseA. The same
            // offset goes on all three channels, so the grain is grey.
            const double n = grain.range(-noiseA, noiseA) * 0.5 + grain.range(-noiseA, noiseA) * 0.5;
            row[3 * x] = static_cast<uint8_t>(std::clamp(r + n, 0.0, 255.0));
            row[3 * x + 1] = static_cast<uint8_t>(std::clamp(g + n, 0.0, 255.0));
            row[3 * x + 2] = static_cast<uint8_t>(std::clamp(b + n, 0.0, 255.0));
        }
    }
    return img;
}

QByteArray encodeJpeg(const QImage& picture, JpegKind kind, int quality)
{
    const int w = picture.width(), h = picture.height();
    if (kind == JpegKind::Grey) {
        // Grey pictures are encoded as one component.
        const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
        return compressRows(w, h, 1, JCS_GRAYSCALE, quality, rowsOf(grey).data());
    }
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    if (kind == JpegKind::Cmyk) {
        // Inks from the colours (black taken out first), stored inverted.
        std::vector<uint8_t> inks(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        std::vector<const uint8_t*> rows(static_cast<size_t>(h));
        for (int y = 0; y < h; ++y) {
            const uint8_t* p = rgb.constScanLine(y);
            uint8_t* q = inks.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
            rows[static_cast<size_t>(y)] = q;
            for (int x = 0; x < w; ++x, p += 3, q += 4) {
                // k is 255 minus the brightest channel. Each ink is what remains after black is
                // removed, scaled and stored inverted. For (200,100,50): k = 55, giving stored
                // bytes 255, 128, 64 and 200. For black, k = 255 sets every ink byte to 255 and
                // avoids dividing by zero.
                const int k = 255 - std::max({p[0], p[1], p[2]});
                for (int c = 0; c < 3; ++c)
                    q[c] = static_cast<uint8_t>(k == 255 ? 255 : 255 - (255 - p[c] - k) * 255 / (255 - k));
                q[3] = static_cast<uint8_t>(255 - k);
            }
        }
        // The four channels are stored as YCCK rather than plain CMYK.
        return compressRows(w, h, 4, JCS_CMYK, quality, rows.data(),
                            [](jpeg_compress_struct& c) { jpeg_set_colorspace(&c, JCS_YCCK); });
    }
    const auto configure = [&](jpeg_compress_struct& c) {
        // Other kinds than Progressive give a sequential RGB encode with libjpeg's defaults.
        if (kind == JpegKind::Progressive)
            jpeg_simple_progression(&c);
    };
    return compressRows(w, h, 3, JCS_RGB, quality, rowsOf(rgb).data(), configure);
}

} // namespace lumvane::camgen
