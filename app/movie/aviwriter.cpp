/*
 * Writes an AVI file through libavformat, either as raw bottom-up BGR frames or through the
 * libavcodec Motion JPEG encoder. Impl holds the FFmpeg objects, one reusable frame backed by a
 * buffer pool, one reusable packet and a fs::ReplacingFile whose temporary path receives every
 * byte. The constructor builds the stream, opens the encoder when Motion JPEG is chosen, opens the
 * temporary file and writes the header. Each WriteFrame then either writes a raw packet or sends
 * the frame to the encoder and drains its packets. Close flushes the encoder, writes the trailer
 * and commits the file, and release() frees everything on every exit path.
 */
#include "app/movie/aviwriter.h"

#include "library/pixel/jpeg.h"
#include "platform/error.h"
#include "platform/replacingfile.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <pthread.h>
#include <sched.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
}

namespace lumvane {

namespace {

// Rows of frame planes start on this many bytes, as the compressor's own do.
constexpr int kFrameAlign = 64;

// Turns an FFmpeg error code into its message for the text that fail() raises.
QString avText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// While one lives, the threads the calling thread makes are batch threads
// (a thread takes its maker's policy). The compressor's threads are made so:
// waking one to take a frame then does not put aside the thread that hands
// the frames over, which reads the next picture meanwhile. The caller's own
// policy is put back; a caller not under the ordinary policy is left as it is.
class BatchThreadsMade {
public:
    BatchThreadsMade()
    {
        sched_param batch{};
        // changed_ is true only when the policy could be read, was SCHED_OTHER and the switch
        // succeeded; the zeroed parameters give priority 0, the only priority SCHED_BATCH accepts.
        changed_ = pthread_getschedparam(pthread_self(), &policy_, &old_) == 0 && policy_ == SCHED_OTHER &&
                   pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch) == 0;
    }
    ~BatchThreadsMade()
    {
        if (changed_)
            pthread_setschedparam(pthread_self(), policy_, &old_);
    }
    BatchThreadsMade(const BatchThreadsMade&) = delete;
    BatchThreadsMade& operator=(const BatchThreadsMade&) = delete;

private:
    int policy_ = SCHED_OTHER;
    sched_param old_{};
    bool changed_ = false;
};

} // namespace

struct taviwriter::Impl {
    QString fileName;
    QSize size;
    AVFormatContext* format = nullptr;
    AVStream* stream = nullptr;
    // Its being null selects the raw path: TakesPlanes() reports it and WriteFrame(const QImage&)
    // branches on it.
    AVCodecContext* codec = nullptr;  // Motion JPEG only
    AVFrame* frame = nullptr;
    AVBufferPool* pool = nullptr;
    AVPacket* packet = nullptr;
    // avio writes into this file's temporary path; destroying it without commit() leaves nothing
    // under fileName.
    std::unique_ptr<fs::ReplacingFile> file;
    // Close writes a trailer only when a header was written.
    bool headerWritten = false;
    // Set as Close begins, so later WriteFrame calls throw and the destructor does not release a
    // second time.
    bool closed = false;

    [[noreturn]] void fail(const char* what, int code) const
    {
        throw Error(QStringLiteral("Unable to write the AVI file %1 (%2: %3)").arg(fileName, QString::fromLatin1(what), avText(code)));
    }

    void writePacket()
    {
        // av_interleaved_write_frame takes over the packet's data and resets the packet, so the
        // one packet can be reused for the next frame.
        packet->stream_index = stream->index;
        const int rc = av_interleaved_write_frame(format, packet);
        if (rc < 0)
            fail("write", rc);
    }

    // Moves every packet the compressor has ready into the file.
    void drain()
    {
        for (;;) {
            const int rc = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants more input, and EOF follows the flush in Close; both
            // end the drain without an error.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return;
            if (rc < 0)
                fail("compress", rc);
            // Both time bases start as 1/fps, but avformat_write_header may have changed the
            // stream's, so timestamps are rescaled.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            writePacket();
        }
    }

    // Callable in any partial state: each free call accepts null, and pb is closed only if it was
    // opened.
    void release()
    {
        if (format && format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
        format = nullptr;
        avcodec_free_context(&codec);
        av_buffer_pool_uninit(&pool);
        av_frame_free(&frame);
        av_packet_free(&packet);
        file.reset();
    }

    // A frame buffer the compressor no longer holds (it may still hold an
    // earlier frame's: a new one is taken then; all of it is written anew).
    // Buffers come back to the pool once the compressor is done with them,
    // so the memory of a few frames serves the whole movie.
    void writableFrame()
    {
        // The current buffer is kept while nothing else references it; after avcodec_send_frame
        // the encoder may hold a reference until that frame is compressed.
        if (frame->buf[0] && av_frame_is_writable(frame))
            return;
        av_frame_unref(frame);
        const int w = size.width(), h = size.height();
        // For example, 640×480 with 64-byte rows gives 307200 luma bytes plus two 76800-byte
        // chroma planes, 460800 bytes in all.
        const int bytes = av_image_get_buffer_size(AV_PIX_FMT_YUVJ420P, w, h, kFrameAlign);
        // The pool is made on first use and sized once, since the frame size never changes after
        // construction; a size of zero or less leaves no pool and fails as ENOMEM.
        if (!pool)
            pool = bytes > 0 ? av_buffer_pool_init(static_cast<size_t>(bytes), nullptr) : nullptr;
        frame->buf[0] = pool ? av_buffer_pool_get(pool) : nullptr;
        if (!frame->buf[0])
            fail("compress", AVERROR(ENOMEM));
        // All three planes are laid out in the one pool buffer, using the same alignment that
        // sized it.
        av_image_fill_arrays(frame->data, frame->linesize, frame->buf[0]->data, AV_PIX_FMT_YUVJ420P, w, h, kFrameAlign);
        frame->format = AV_PIX_FMT_YUVJ420P;
        frame->width = w;
        frame->height = h;
        frame->color_range = AVCOL_RANGE_JPEG;
    }

    void compress(int number)
    {
        // With a 1/fps time base, a frame's number is its timestamp.
        frame->pts = number;
        // A fixed scale is taken from each frame.
        frame->quality = codec->global_quality;
        // The encoder takes its own reference to the frame's buffer, which is why writableFrame
        // checks writability before the next fill.
        const int rc = avcodec_send_frame(codec, frame);
        if (rc < 0)
            fail("compress", rc);
        drain();
    }
};

// A linear map with clamping: 0 gives 31, 100 gives 2, 75 gives 9.25 rounded to 9, and 50 gives
// 16.5, which nearbyint rounds to the even 16.
int taviwriter::MotionJpegScale(int quality)
{
    const int q = std::clamp(quality, 0, 100);
    return static_cast<int>(std::nearbyint(31.0 - q * 29.0 / 100.0));
}

taviwriter::taviwriter(const QString& fileName, QSize frameSize, int framesPerSecond, const QString& streamName,
                       const tcompressorchoice& compressor)
    : impl_(std::make_unique<Impl>())
{
    Impl& m = *impl_;
    m.fileName = fileName;
    // A size or rate below 1 is raised to 1, so the buffer and time-base arithmetic never sees
    // zero.
    m.size = QSize(std::max(frameSize.width(), 1), std::max(frameSize.height(), 1));
    const int fps = std::max(framesPerSecond, 1);
    // Sets FFmpeg's logging level for the whole process, not just for this writer.
    av_log_set_level(AV_LOG_ERROR);
    try {
        const QByteArray path = QFile::encodeName(fileName);
        // The AVI muxer is chosen by name, whatever the file's extension.
        int rc = avformat_alloc_output_context2(&m.format, nullptr, "avi", path.constData());
        if (rc < 0 || !m.format)
            m.fail("create", rc);
        m.stream = avformat_new_stream(m.format, nullptr);
        m.packet = av_packet_alloc();
        if (!m.stream || !m.packet)
            m.fail("create", AVERROR(ENOMEM));
        m.stream->time_base = AVRational{1, fps};
        m.stream->avg_frame_rate = AVRational{fps, 1};
        m.stream->r_frame_rate = AVRational{fps, 1};
        av_dict_set(&m.stream->metadata, "title", streamName.toUtf8().constData(), 0);

        AVCodecParameters* par = m.stream->codecpar;
        if (compressor.compressor == tavicompressor::MotionJpeg) {
            const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
            m.codec = encoder ? avcodec_alloc_context3(encoder) : nullptr;
            if (!m.codec)
                m.fail("Motion JPEG", AVERROR_ENCODER_NOT_FOUND);
            m.codec->width = m.size.width();
            m.codec->height = m.size.height();
            m.codec->time_base = AVRational{1, fps};
            m.codec->framerate = AVRational{fps, 1};
            m.codec->pix_fmt = AV_PIX_FMT_YUVJ420P;
            m.codec->color_range = AVCOL_RANGE_JPEG;
            // With QSCALE, global_quality holds the fixed quantiser as a lambda; compress() copies
            // it onto every frame.
            m.codec->flags |= AV_CODEC_FLAG_QSCALE;
            m.codec->global_quality = FF_QP2LAMBDA * MotionJpegScale(compressor.quality);
            // Frames are compressed side by side; they still come out in order.
            m.codec->thread_count = 0;
            if (m.format->oformat->flags & AVFMT_GLOBALHEADER)
                m.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            {
                // The batch policy covers only the opening, where the encoder's threads are made,
                // and the caller's policy is back before frames are written.
                const BatchThreadsMade batch;
                rc = avcodec_open2(m.codec, encoder, nullptr);
            }
            if (rc < 0)
                m.fail("Motion JPEG", rc);
            // The stream's parameters are copied from the opened encoder so that the header
            // describes its output.
            rc = avcodec_parameters_from_context(par, m.codec);
            if (rc < 0)
                m.fail("Motion JPEG", rc);
            m.frame = av_frame_alloc();
            if (!m.frame)
                m.fail("Motion JPEG", AVERROR(ENOMEM));
        } else {
            par->codec_type = AVMEDIA_TYPE_VIDEO;
            par->codec_id = AV_CODEC_ID_RAWVIDEO;
            // A tag of 0 leaves the choice of the stream's tag to the muxer.
            par->codec_tag = 0;
            par->format = AV_PIX_FMT_BGR24;
            par->width = m.size.width();
            par->height = m.size.height();
            par->bits_per_coded_sample = 24;
        }

        try {
            m.file = std::make_unique<fs::ReplacingFile>(fileName);
        } catch (const fs::FileError& e) {
            // The FileError code is taken as an errno value so that the message has the same shape
            // as FFmpeg's own errors.
            m.fail("create", AVERROR(e.code()));
        }
        rc = avio_open(&m.format->pb, QFile::encodeName(m.file->temporaryPath()).constData(), AVIO_FLAG_WRITE);
        if (rc < 0)
            m.fail("create", rc);
        AVDictionary* options = nullptr;
        // Full frames are device-independent bitmaps: bottom row first.
        av_dict_set(&options, "flipped_raw_rgb", "1", 0);
        rc = avformat_write_header(m.format, &options);
        av_dict_free(&options);
        if (rc < 0)
            m.fail("header", rc);
        // Set only after the header succeeded.
        m.headerWritten = true;
    } catch (...) {
        m.release();
        throw;
    }
}

taviwriter::~taviwriter()
{
    // Without Close, this frees everything and the temporary file is dropped.
    if (!impl_->closed)
        impl_->release();
}

bool taviwriter::TakesPlanes() const { return impl_->codec != nullptr; }

void taviwriter::WriteFrame(const tplanarframe& frame)
{
    Impl& m = *impl_;
    // Planes are taken only by the Motion JPEG encoder; the raw writer throws here.
    if (m.closed || !m.codec)
        throw Error(QStringLiteral("Unable to write the AVI file %1 (closed)").arg(m.fileName));
    m.writableFrame();
    const int w = m.size.width(), h = m.size.height();
    av_image_copy_plane(m.frame->data[0], m.frame->linesize[0], frame.y, frame.lumaStride, w, h);
    // Chroma planes are half size, rounded up: a width of 641 gives 321 chroma columns.
    av_image_copy_plane(m.frame->data[1], m.frame->linesize[1], frame.cb, frame.chromaStride, (w + 1) / 2, (h + 1) / 2);
    av_image_copy_plane(m.frame->data[2], m.frame->linesize[2], frame.cr, frame.chromaStride, (w + 1) / 2, (h + 1) / 2);
    m.compress(frames_);
    ++frames_;
}

void taviwriter::WriteFrame(const QImage& frame)
{
    Impl& m = *impl_;
    if (m.closed)
        throw Error(QStringLiteral("Unable to write the AVI file %1 (closed)").arg(m.fileName));
    // Other formats are converted to BGR888 and other sizes are scaled to the frame size, so rows
    // are always 3 × w bytes.
    QImage picture = frame.format() == QImage::Format_BGR888 ? frame : frame.convertToFormat(QImage::Format_BGR888);
    if (picture.size() != m.size)
        picture = picture.scaled(m.size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const int w = m.size.width(), h = m.size.height();

    if (!m.codec) {
        // Rows are padded to a multiple of four bytes: w = 10 gives 30 + 3 = 33, masked down to
        // 32; w = 1 gives 4.
        const int stride = (3 * w + 3) & ~3;
        int rc = av_new_packet(m.packet, stride * h);
        if (rc < 0)
            m.fail("write", rc);
        for (int y = 0; y < h; ++y) {
            // Picture row y goes to row h − 1 − y, so the bottom row comes first, matching the
            // flipped_raw_rgb header option.
            uint8_t* row = m.packet->data + static_cast<size_t>(stride) * static_cast<size_t>(h - 1 - y);
            std::memcpy(row, picture.constScanLine(y), static_cast<size_t>(3 * w));
            std::memset(row + 3 * w, 0, static_cast<size_t>(stride - 3 * w));
        }
        // Each raw frame stands alone: it is a key frame with timestamps equal to its number and a
        // duration of one frame.
        m.packet->pts = m.packet->dts = frames_;
        m.packet->duration = 1;
        m.packet->flags |= AV_PKT_FLAG_KEY;
        m.writePacket();
        ++frames_;
        return;
    }

    m.writableFrame();
    // The same chroma stride is passed for Cb and Cr, since both chroma planes of this layout
    // share one row length.
    jpeg::bitmapToPlanes420(picture, m.frame->data[0], m.frame->linesize[0], m.frame->data[1], m.frame->data[2],
                            m.frame->linesize[1]);
    m.compress(frames_);
    ++frames_;
}

// Finishes in order: encoder flush, trailer, avio close, then commit. Any failure releases
// everything and rethrows, so the name keeps its old contents.
void taviwriter::Close()
{
    Impl& m = *impl_;
    if (m.closed)
        return;
    m.closed = true;
    try {
        if (m.codec) {
            // A null frame tells the encoder to flush; EOF here only means it was already flushed.
            const int rc = avcodec_send_frame(m.codec, nullptr);
            if (rc < 0 && rc != AVERROR_EOF)
                m.fail("compress", rc);
            m.drain();
        }
        if (m.headerWritten) {
            const int rc = av_write_trailer(m.format);
            if (rc < 0)
                m.fail("index", rc);
            // pb->error also catches write errors that avio buffered during earlier frames.
            if (m.format->pb && m.format->pb->error < 0)
                m.fail("write", m.format->pb->error);
        }
        if (m.format && m.format->pb) {
            // Closing writes avio's remaining buffered bytes, so its failure also counts as a
            // failed write.
            const int rc = avio_closep(&m.format->pb);
            if (rc < 0)
                m.fail("close", rc);
        }
        try {
            m.file->commit();
        } catch (const fs::FileError& e) {
            m.fail("close", AVERROR(e.code()));
        }
    } catch (...) {
        m.release();
        throw;
    }
    m.release();
}

} // namespace lumvane
