/*
 * Reads back AVI files for the movie tests. probeVideoStream asks ffprobe for the first stream's
 * fields, with frames counted. decodeFrames decodes every video frame with libavformat and
 * libavcodec into BGR888 images. streamFormat reads the bitmap header of the stream format chunk
 * from the raw bytes, and meanDifference compares two images per channel byte. Each helper returns
 * an empty or default value, or -1, instead of failing when the file or input does not fit, so
 * callers can assert on it.
 */
#include "tests/movie/avireader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace lumvane::test {

QJsonObject probeVideoStream(const QString& file)
{
    QProcess probe;
    // -count_frames makes ffprobe decode the stream so nb_read_frames is filled in, and the output
    // is JSON.
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                                            QStringLiteral("-show_streams"), QStringLiteral("-of"), QStringLiteral("json"),
                                            file});
    // A probe that takes longer than 30 s or exits non-zero yields an empty object.
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return {};
    const QJsonArray streams = QJsonDocument::fromJson(probe.readAllStandardOutput()).object().value("streams").toArray();
    return streams.isEmpty() ? QJsonObject() : streams.first().toObject();
}

std::vector<QImage> decodeFrames(const QString& file)
{
    std::vector<QImage> frames;
    AVFormatContext* format = nullptr;
    const QByteArray path = QFile::encodeName(file);
    if (avformat_open_input(&format, path.constData(), nullptr, nullptr) < 0)
        return frames;
    // Fills in codec parameters for formats whose header lacks them; its result is not checked.
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* decoder = index >= 0 ? avcodec_find_decoder(format->streams[index]->codecpar->codec_id) : nullptr;
    AVCodecContext* codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    // Any failed step frees what was made and returns no frames; avcodec_free_context accepts a
    // null context.
    if (!codec || avcodec_parameters_to_context(codec, format->streams[index]->codecpar) < 0 ||
        avcodec_open2(codec, decoder, nullptr) < 0) {
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        return frames;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Drains every frame the decoder has ready after each packet.
    auto take = [&] {
        while (avcodec_receive_frame(codec, frame) == 0) {
            QImage image(frame->width, frame->height, QImage::Format_BGR888);
            // A converter per frame, from the decoder's pixel format to BGR24 at the same size,
            // with accurate rounding so the comparison measures the codec and not the conversion.
            SwsContext* convert =
                sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                               frame->height, AV_PIX_FMT_BGR24, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
            uint8_t* target[1] = {image.bits()};
            const int stride[1] = {static_cast<int>(image.bytesPerLine())};
            sws_scale(convert, frame->data, frame->linesize, 0, frame->height, target, stride);
            sws_freeContext(convert);
            frames.push_back(image);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(codec, packet) >= 0)
            take();
        av_packet_unref(packet);
    }
    // A null packet flushes the decoder, so frames it still holds come out.
    avcodec_send_packet(codec, nullptr);
    take();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return frames;
}

BitmapHeader streamFormat(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = f.read(4096);
    // The search covers only the first 4096 bytes.
    const int at = head.indexOf("strf");
    // The chunk name and size (8 bytes) plus 16 bytes of the header must lie inside what was read.
    if (at < 0 || at + 8 + 16 > head.size())
        return {};
    auto le32 = [&](int offset) {
        uint32_t v = 0;
        std::memcpy(&v, head.constData() + offset, 4);
        return static_cast<int32_t>(v);
    };
    BitmapHeader h;
    const int bmi = at + 8;  // after the chunk's name and size
    // In the bitmap info header, height sits at offset 8 and the 16-bit bit count at 14, both
    // little-endian.
    h.height = le32(bmi + 8);
    h.bitCount = static_cast<uint8_t>(head[bmi + 14]) | static_cast<uint8_t>(head[bmi + 15]) << 8;
    return h;
}

double meanDifference(const QImage& a, const QImage& b)
{
    // -1 marks a size mismatch.
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_BGR888), y = b.convertToFormat(QImage::Format_BGR888);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < 3 * x.width(); ++i)
            sum += std::abs(int(p[i]) - int(q[i]));
    }
    // Mean absolute difference per channel byte, from 0 to 255; if every byte differs by 3, the
    // result is 3.0.
    return sum / (3.0 * x.width() * x.height());
}

} // namespace lumvane::test
