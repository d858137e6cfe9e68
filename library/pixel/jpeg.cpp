#include "library/pixel/jpeg.h"

#include "library/pixel/fastbm.h"
#include "platform/fs_names.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace lumvane::jpeg {

namespace {

// A progressive file may hold any number of scans, each of which makes the
// decoder walk the whole coefficient buffer again; real pictures have about ten.
constexpr int kMaxScans = 500;
// Largest picture we are prepared to hold in memory (pixels at full size).
constexpr long long kMaxPixels = 200LL * 1000 * 1000;
// Most memory libjpeg may take for its own buffers (a progressive picture keeps
// all its coefficients: about 36 MB for 12 megapixels). Beyond it the decode
// fails cleanly instead of asking the system for gigabytes.
constexpr long kMaxLibraryMemory = 1024L * 1024 * 1024;

// The error manager. libjpeg's default one prints and ends the process; this
// one keeps the formatted message and jumps back to the guarded call, which
// turns it into a JpegError after libjpeg's state has been left behind.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool sawEnd;  // the data ended before the end-of-image marker
};

[[noreturn]] void errorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (err->sawEnd)
        std::snprintf(err->message, sizeof err->message, "Premature end of JPEG file");
    else if (cinfo->err->msg_code == JERR_NO_BACKING_STORE || cinfo->err->msg_code == JERR_OUT_OF_MEMORY)
        std::snprintf(err->message, sizeof err->message, "not enough memory for this picture");
    else
        (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings that mean the data are damaged or cut short become errors; the
// harmless ones (extra bytes before a marker, an unknown marker) are ignored.
// Data that end early are an error only when pixels are missing: a picture
// complete but for its end-of-image marker still decodes.
void emitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;  // trace messages
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
        err->sawEnd = true;
        break;
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_NOT_SEQUENTIAL:
        errorExit(cinfo);
    default:
        break;
    }
}

void outputMessage(j_common_ptr) {}

void progressMonitor(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) {
        auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
        std::snprintf(err->message, sizeof err->message,
                      "Progressive JPEG data with more than %d scans", kMaxScans);
        std::longjmp(err->jump, 1);
    }
}

void initErrorManager(ErrorManager& err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;
    err.pub.output_message = outputMessage;
    err.message[0] = '\0';
    err.sawEnd = false;
}

// Runs f (which must only call libjpeg and plain code: no object with a
// destructor may live in its frame, since an error jumps over it).
template <class F>
bool guarded(ErrorManager& err, F&& f)
{
    if (setjmp(err.jump) != 0)
        return false;
    f();
    return true;
}

[[noreturn]] void raise(const ErrorManager& err)
{
    throw JpegError(std::string("JPEG error: ") + err.message);
}

class Decompressor {
public:
    Decompressor()
    {
        initErrorManager(err_);
        cinfo_.err = &err_.pub;
        progress_.progress_monitor = progressMonitor;
        if (!guarded(err_, [&] { jpeg_create_decompress(&cinfo_); }))
            raise(err_);
        created_ = true;
        cinfo_.progress = &progress_;
        cinfo_.mem->max_memory_to_use = kMaxLibraryMemory;
    }
    // Takes the data and reads the headers.
    void open(std::span<const uint8_t> data)
    {
        if (data.empty())
            throw JpegError("JPEG error: no data");
        jpeg_mem_src(&cinfo_, data.data(), static_cast<unsigned long>(data.size()));
        readHeader();
    }
    // Takes a source the caller keeps alive and reads the headers.
    void open(jpeg_source_mgr* source)
    {
        cinfo_.src = source;
        readHeader();
    }
    ~Decompressor()
    {
        if (created_)
            jpeg_destroy_decompress(&cinfo_);
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    jpeg_decompress_struct& cinfo() { return cinfo_; }
    ErrorManager& err() { return err_; }

    Info info() const
    {
        Info i;
        i.width = static_cast<int>(cinfo_.image_width);
        i.height = static_cast<int>(cinfo_.image_height);
        i.components = cinfo_.num_components;
        i.progressive = cinfo_.progressive_mode != 0;
        return i;
    }

private:
    void readHeader()
    {
        if (!guarded(err_, [&] { jpeg_read_header(&cinfo_, TRUE); }))
            raise(err_);
    }

    jpeg_decompress_struct cinfo_{};
    ErrorManager err_{};
    jpeg_progress_mgr progress_{};
    bool created_ = false;
};

// Feeds the decompressor from a device a piece at a time. At the end of the
// data it does what libjpeg's memory source does: warns of the early end and
// hands over an end-of-image marker.
class DeviceSource {
public:
    explicit DeviceSource(QIODevice& device) : device_(device)
    {
        pub_.init_source = [](j_decompress_ptr) {};
        pub_.fill_input_buffer = fill;
        pub_.skip_input_data = skip;
        pub_.resync_to_restart = jpeg_resync_to_restart;
        pub_.term_source = [](j_decompress_ptr) {};
    }
    jpeg_source_mgr* source() { return &pub_; }

private:
    static DeviceSource* self(j_decompress_ptr cinfo) { return reinterpret_cast<DeviceSource*>(cinfo->src); }
    static boolean fill(j_decompress_ptr cinfo)
    {
        DeviceSource* s = self(cinfo);
        qint64 got = s->device_.read(reinterpret_cast<char*>(s->buffer_), sizeof s->buffer_);
        if (got <= 0) {
            WARNMS(cinfo, JWRN_JPEG_EOF);
            s->buffer_[0] = 0xFF;
            s->buffer_[1] = JPEG_EOI;
            got = 2;
        }
        s->pub_.next_input_byte = s->buffer_;
        s->pub_.bytes_in_buffer = static_cast<size_t>(got);
        return TRUE;
    }
    static void skip(j_decompress_ptr cinfo, long count)
    {
        jpeg_source_mgr& src = self(cinfo)->pub_;
        while (count > static_cast<long>(src.bytes_in_buffer)) {
            count -= static_cast<long>(src.bytes_in_buffer);
            fill(cinfo);
        }
        if (count > 0) {
            src.next_input_byte += count;
            src.bytes_in_buffer -= static_cast<size_t>(count);
        }
    }

    jpeg_source_mgr pub_{};  // first, so that cinfo->src leads back here
    QIODevice& device_;
    JOCTET buffer_[64 * 1024];
};

int checkedScale(int denom)
{
    if (denom != 1 && denom != 2 && denom != 4 && denom != 8)
        throw JpegError("JPEG error: scale must be 1/1, 1/2, 1/4 or 1/8");
    return denom;
}

// CMYK from Adobe files is stored inverted (0 = full ink), as nearly every
// CMYK JPEG in circulation is; each channel is scaled by the black one.
[[gnu::always_inline]] inline void cmykRowToBgrLoop(const uint8_t* in, uint8_t* out, int width)
{
    for (int x = 0; x < width; ++x, in += 4, out += 3) {
        const unsigned k = in[3];
        out[0] = static_cast<uint8_t>(in[2] * k / 255);
        out[1] = static_cast<uint8_t>(in[1] * k / 255);
        out[2] = static_cast<uint8_t>(in[0] * k / 255);
    }
}

#if defined(__x86_64__)
// The same loop where the processor has AVX2: the compiler turns it into
// wide vector code there, about four times as fast as the plain one.
[[gnu::target("avx2")]] void cmykRowToBgrAvx2(const uint8_t* in, uint8_t* out, int width)
{
    cmykRowToBgrLoop(in, out, width);
}
#endif

void cmykRowToBgr(const uint8_t* in, uint8_t* out, int width)
{
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        cmykRowToBgrAvx2(in, out, width);
        return;
    }
#endif
    cmykRowToBgrLoop(in, out, width);
}

void refuseHugePictures(const Info& info)
{
    if (static_cast<long long>(info.width) * info.height > kMaxPixels)
        throw JpegError(QStringLiteral("JPEG error: picture of %1 x %2 pixels is too large")
                            .arg(info.width).arg(info.height));
}

// Decodes what d has opened.
QImage decodeOpened(Decompressor& d, const DecodeOptions& options)
{
    const int denom = checkedScale(options.scaleDenom);
    jpeg_decompress_struct& c = d.cinfo();
    refuseHugePictures(d.info());

    const bool cmyk = c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
    c.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    c.scale_num = 1;
    c.scale_denom = static_cast<unsigned>(denom);
    if (options.fast) {
        c.dct_method = JDCT_IFAST;
        c.do_fancy_upsampling = FALSE;
    } else {
        c.dct_method = JDCT_ISLOW;
    }
    if (!guarded(d.err(), [&] { jpeg_calc_output_dimensions(&c); }))
        raise(d.err());

    const int width = static_cast<int>(c.output_width);
    const int height = static_cast<int>(c.output_height);
    QImage image = NewBitmap(width, height);
    if (image.isNull())
        throw JpegError(QStringLiteral("JPEG error: not enough memory for a picture of %1 x %2 pixels")
                            .arg(width).arg(height));

    std::vector<JSAMPROW> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = image.scanLine(y);
    std::vector<uint8_t> cmykRow(cmyk ? static_cast<size_t>(width) * 4 : 0);
    JSAMPROW* rowTable = rows.data();
    JSAMPROW cmykBuffer = cmykRow.data();

    const bool ok = guarded(d.err(), [&] {
        jpeg_start_decompress(&c);
        while (c.output_scanline < c.output_height) {
            const JDIMENSION y = c.output_scanline;
            if (cmyk) {
                if (jpeg_read_scanlines(&c, &cmykBuffer, 1) == 1)
                    cmykRowToBgr(cmykBuffer, rowTable[y], width);
            } else {
                jpeg_read_scanlines(&c, rowTable + y, c.output_height - y);
            }
        }
        jpeg_finish_decompress(&c);
    });
    if (!ok)
        raise(d.err());
    return image;
}

} // namespace

Info readInfo(std::span<const uint8_t> data)
{
    Decompressor d;
    d.open(data);
    return d.info();
}

QImage decode(std::span<const uint8_t> data, const DecodeOptions& options)
{
    Decompressor d;
    d.open(data);
    return decodeOpened(d, options);
}

QImage decode(QIODevice& device, const DecodeOptions& options, Info* info)
{
    if (!device.isSequential() && device.pos() >= device.size())
        throw JpegError("JPEG error: no data");
    const auto source = std::make_unique<DeviceSource>(device);
    Decompressor d;
    d.open(source->source());
    if (info)
        *info = d.info();
    return decodeOpened(d, options);
}

QImage decodeFile(const QString& path, const DecodeOptions& options)
{
    QFile file;
    fs::openForReading(file, path, QIODevice::Unbuffered);
    return decode(file, options);
}

namespace {

// Averages a chroma plane of inWidth x inHeight samples down to the 4:2:0
// plane out: fx and fy (1 or 2) are the samples of the input per output
// sample across and down. Samples past the edge repeat the last one.
void averageChroma(const uint8_t* in, int inStride, int inWidth, int inHeight, int fx, int fy, uint8_t* out,
                   int outStride, int outWidth, int outHeight)
{
    for (int j = 0; j < outHeight; ++j) {
        const uint8_t* r0 = in + static_cast<size_t>(std::min(j * fy, inHeight - 1)) * static_cast<size_t>(inStride);
        const uint8_t* r1 =
            in + static_cast<size_t>(std::min(j * fy + fy - 1, inHeight - 1)) * static_cast<size_t>(inStride);
        uint8_t* o = out + static_cast<size_t>(j) * static_cast<size_t>(outStride);
        if (fx == 1) {
            for (int i = 0; i < outWidth; ++i)
                o[i] = static_cast<uint8_t>((r0[i] + r1[i] + 1) >> 1);
            continue;
        }
        for (int i = 0; i < outWidth; ++i) {
            const int x0 = 2 * i, x1 = std::min(2 * i + 1, inWidth - 1);
            o[i] = static_cast<uint8_t>((r0[x0] + r0[x1] + r1[x0] + r1[x1] + 2) >> 2);
        }
    }
}

} // namespace

bool decodePlanes420(std::span<const uint8_t> data, Planes420& planes)
{
    Decompressor d;
    d.open(data);
    jpeg_decompress_struct& c = d.cinfo();
    if (c.jpeg_color_space != JCS_YCbCr || c.num_components != 3)
        return false;
    const int hy = c.comp_info[0].h_samp_factor, vy = c.comp_info[0].v_samp_factor;
    if (hy > 2 || vy > 2)
        return false;
    for (int ci = 1; ci < 3; ++ci)
        if (c.comp_info[ci].h_samp_factor != 1 || c.comp_info[ci].v_samp_factor != 1)
            return false;
    const Info info = d.info();
    refuseHugePictures(info);
    // The planes as the library hands them over: each component at its own
    // sampling, whole blocks across and whole rows of blocks down. Chroma
    // already at 4:2:0 goes straight into the result.
    const bool native = hy == 2 && vy == 2;
    std::vector<uint8_t> wideCb, wideCr;
    std::vector<uint8_t>* buffers[3] = {&planes.y, native ? &planes.cb : &wideCb, native ? &planes.cr : &wideCr};
    std::vector<JSAMPROW> rows[3];
    int strides[3] = {};
    const int linesPerRow = c.max_v_samp_factor * DCTSIZE;
    for (int ci = 0; ci < 3; ++ci) {
        const jpeg_component_info& comp = c.comp_info[ci];
        strides[ci] = static_cast<int>(comp.width_in_blocks) * DCTSIZE;
        const size_t count = static_cast<size_t>(c.total_iMCU_rows) * static_cast<size_t>(comp.v_samp_factor * DCTSIZE);
        buffers[ci]->resize(static_cast<size_t>(strides[ci]) * count);
        rows[ci].resize(count);
        for (size_t r = 0; r < count; ++r)
            rows[ci][r] = buffers[ci]->data() + r * static_cast<size_t>(strides[ci]);
    }
    JSAMPROW* rowTables[3] = {rows[0].data(), rows[1].data(), rows[2].data()};
    const int blockRows[3] = {vy * DCTSIZE, DCTSIZE, DCTSIZE};
    c.raw_data_out = TRUE;
    c.dct_method = JDCT_ISLOW;
    const bool ok = guarded(d.err(), [&] {
        jpeg_start_decompress(&c);
        JSAMPARRAY parts[3];
        while (c.output_scanline < c.output_height) {
            const JDIMENSION row = c.output_scanline / static_cast<JDIMENSION>(linesPerRow);
            for (int ci = 0; ci < 3; ++ci)
                parts[ci] = rowTables[ci] + row * static_cast<JDIMENSION>(blockRows[ci]);
            if (jpeg_read_raw_data(&c, parts, static_cast<JDIMENSION>(linesPerRow)) == 0)
                break;
        }
        jpeg_finish_decompress(&c);
    });
    if (!ok)
        raise(d.err());

    planes.width = info.width;
    planes.height = info.height;
    planes.lumaStride = strides[0];
    if (native) {
        planes.chromaStride = strides[1];
        return true;
    }
    const int cw = (info.width + 1) / 2, ch = (info.height + 1) / 2;
    planes.chromaStride = cw;
    const int inWidth = (info.width + hy - 1) / hy, inHeight = (info.height + vy - 1) / vy;
    for (int ci = 1; ci < 3; ++ci) {
        std::vector<uint8_t>& out = ci == 1 ? planes.cb : planes.cr;
        out.resize(static_cast<size_t>(cw) * static_cast<size_t>(ch));
        averageChroma(buffers[ci]->data(), strides[ci], inWidth, inHeight, 3 - hy, 3 - vy, out.data(), cw, cw, ch);
    }
    return true;
}

void bitmapToPlanes420(const QImage& bitmap, uint8_t* y, int lumaStride, uint8_t* cb, uint8_t* cr, int chromaStride)
{
    const QImage source = bitmap.format() == QImage::Format_BGR888 ? bitmap : bitmap.convertToFormat(QImage::Format_BGR888);
    const int w = source.width(), h = source.height();
    // JFIF's full-range BT.601 weights in 16-bit fixed point; each row of
    // weights sums to 65536 (luma) or 0 (chroma).
    constexpr int32_t yr = 19595, yg = 38470, yb = 7471;
    constexpr int32_t ur = -11059, ug = -21709, ub = 32768;
    constexpr int32_t vr = 32768, vg = -27439, vb = -5329;
    const auto luma = [](const uint8_t* p, uint8_t* out, int count) {
        for (int x = 0; x < count; ++x, p += 3)
            out[x] = static_cast<uint8_t>((yb * p[0] + yg * p[1] + yr * p[2] + 32768) >> 16);
    };
    const auto clamp = [](int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
    for (int row = 0; row < h; row += 2) {
        const uint8_t* r0 = source.constScanLine(row);
        const uint8_t* r1 = source.constScanLine(std::min(row + 1, h - 1));
        uint8_t* y0 = y + static_cast<size_t>(row) * static_cast<size_t>(lumaStride);
        luma(r0, y0, w);
        if (row + 1 < h)
            luma(r1, y0 + lumaStride, w);
        uint8_t* u = cb + static_cast<size_t>(row / 2) * static_cast<size_t>(chromaStride);
        uint8_t* v = cr + static_cast<size_t>(row / 2) * static_cast<size_t>(chromaStride);
        const auto chroma = [&](int i, int x0, int x1) {
            const int32_t b = r0[x0] + r0[x1] + r1[x0] + r1[x1];
            const int32_t g = r0[x0 + 1] + r0[x1 + 1] + r1[x0 + 1] + r1[x1 + 1];
            const int32_t r = r0[x0 + 2] + r0[x1 + 2] + r1[x0 + 2] + r1[x1 + 2];
            // The sums are of four pixels: two more bits to shift away.
            u[i] = clamp((ub * b + ug * g + ur * r + (128 << 18) + (1 << 17)) >> 18);
            v[i] = clamp((vb * b + vg * g + vr * r + (128 << 18) + (1 << 17)) >> 18);
        };
        const int pairs = w / 2;
        for (int i = 0; i < pairs; ++i)
            chroma(i, 6 * i, 6 * i + 3);
        // Past the right edge the last pixel repeats.
        if (w % 2)
            chroma(pairs, 3 * (w - 1), 3 * (w - 1));
    }
}

namespace {

class Compressor {
public:
    Compressor()
    {
        initErrorManager(err_);
        cinfo_.err = &err_.pub;
        if (!guarded(err_, [&] { jpeg_create_compress(&cinfo_); }))
            raise(err_);
        created_ = true;
    }
    ~Compressor()
    {
        if (created_)
            jpeg_destroy_compress(&cinfo_);
        std::free(buffer_);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    jpeg_compress_struct cinfo_{};
    ErrorManager err_{};
    unsigned char* buffer_ = nullptr;
    unsigned long size_ = 0;

private:
    bool created_ = false;
};

} // namespace

QByteArray encode(const QImage& image, const EncodeOptions& options)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        throw JpegError("JPEG error: cannot encode an empty picture");
    if (image.width() > JPEG_MAX_DIMENSION || image.height() > JPEG_MAX_DIMENSION)
        throw JpegError("JPEG error: picture too large for JPEG");
    const QImage source = image.format() == QImage::Format_BGR888
                              ? image
                              : image.convertToFormat(QImage::Format_BGR888);
    const int quality = std::clamp(options.quality, 1, 100);
    const int height = source.height();
    std::vector<JSAMPROW> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<JSAMPROW>(source.constScanLine(y));
    JSAMPROW* rowTable = rows.data();

    Compressor comp;
    jpeg_compress_struct& c = comp.cinfo_;
    const bool ok = guarded(comp.err_, [&] {
        jpeg_mem_dest(&c, &comp.buffer_, &comp.size_);
        c.image_width = static_cast<JDIMENSION>(source.width());
        c.image_height = static_cast<JDIMENSION>(height);
        c.input_components = 3;
        c.in_color_space = JCS_EXT_BGR;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, quality, TRUE);
        if (options.progressive)
            jpeg_simple_progression(&c);
        jpeg_start_compress(&c, TRUE);
        while (c.next_scanline < c.image_height)
            jpeg_write_scanlines(&c, rowTable + c.next_scanline, c.image_height - c.next_scanline);
        jpeg_finish_compress(&c);
    });
    if (!ok)
        raise(comp.err_);
    return QByteArray(reinterpret_cast<const char*>(comp.buffer_), static_cast<qsizetype>(comp.size_));
}

} // namespace lumvane::jpeg
