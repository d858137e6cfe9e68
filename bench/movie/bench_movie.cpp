// Times saving a mini movie of 100 distinct 640 x 480 pictures ("Single
// Image", one frame each) as a Motion JPEG AVI at quality 75, against
// FFmpeg's own loop doing the same work in this process: each picture's
// JPEG data decoded by libavcodec's decoder, compressed by its Motion JPEG
// encoder at the same scale and written to an AVI file by its muxer, with
// the threads the ffmpeg command gives them. Both sides start from the
// pictures' data in memory (the movie holds them so once "Add Selected
// Pics" has run) and run in turn, five rounds each; the figures are the
// medians of the wall times (processor times beside them). The ffmpeg
// command's own -benchmark figure for the same work (its loop, not its
// start-up) is printed as a cross-check, and so is our save with every
// frame drawn as a bitmap (what frames that cannot come as planes cost).
// Prints ours, the reference and the ratio (ours / reference; the target is
// at most 1.0) and peak memory. For a profiler: BENCH_MOVIE_ONLY_OURS=1 runs
// only our save, 20 times (with BENCH_MOVIE_DRAWN=1 the drawn one);
// BENCH_MOVIE_ONLY_REFERENCE=1 only FFmpeg's loop, 20 times.

#include "app/movie/aviwriter.h"
#include "app/movie/minimovie.h"
#include "app/movie/savemovie.h"
#include "bench/support/benchkit.h"
#include "tools/camgen/camgen.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace lumvane;

constexpr int Frames = 100;
constexpr int Quality = 75;
constexpr int Rounds = 5;
constexpr int Fps = 16;

[[noreturn]] void die(const char* what)
{
    std::fprintf(stderr, "reference failed: %s\n", what);
    std::exit(1);
}

// FFmpeg's loop over the pictures, as its command runs it for
// "-c:v mjpeg -q:v <scale> -pix_fmt yuvj420p out.avi".
void referenceLoop(const std::vector<QByteArray>& pictures, const QString& file, int scale)
{
    const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    AVCodecContext* dec = avcodec_alloc_context3(decoder);
    dec->thread_count = 0;
    if (avcodec_open2(dec, decoder, nullptr) < 0)
        die("decoder");
    AVFormatContext* format = nullptr;
    const QByteArray path = QFile::encodeName(file);
    if (avformat_alloc_output_context2(&format, nullptr, "avi", path.constData()) < 0)
        die("muxer");
    AVStream* stream = avformat_new_stream(format, nullptr);
    AVCodecContext* enc = nullptr;
    AVPacket* in = av_packet_alloc();
    AVPacket* out = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();

    auto drain = [&] {
        while (avcodec_receive_packet(enc, out) == 0) {
            av_packet_rescale_ts(out, enc->time_base, stream->time_base);
            out->stream_index = stream->index;
            if (av_interleaved_write_frame(format, out) < 0)
                die("write");
        }
    };
    for (int i = 0; i < static_cast<int>(pictures.size()); ++i) {
        const QByteArray& data = pictures[static_cast<size_t>(i)];
        if (av_new_packet(in, static_cast<int>(data.size())) < 0)
            die("packet");
        std::memcpy(in->data, data.constData(), static_cast<size_t>(data.size()));
        in->pts = i;
        if (avcodec_send_packet(dec, in) < 0 || avcodec_receive_frame(dec, frame) < 0)
            die("decode");
        av_packet_unref(in);
        if (!enc) {
            enc = avcodec_alloc_context3(encoder);
            enc->width = frame->width;
            enc->height = frame->height;
            enc->time_base = AVRational{1, Fps};
            enc->framerate = AVRational{Fps, 1};
            enc->pix_fmt = AV_PIX_FMT_YUVJ420P;
            enc->color_range = AVCOL_RANGE_JPEG;
            enc->flags |= AV_CODEC_FLAG_QSCALE;
            enc->global_quality = FF_QP2LAMBDA * scale;
            enc->thread_count = 0;
            if (frame->format != AV_PIX_FMT_YUVJ420P || avcodec_open2(enc, encoder, nullptr) < 0)
                die("encoder");
            stream->time_base = AVRational{1, Fps};
            avcodec_parameters_from_context(stream->codecpar, enc);
            if (avio_open(&format->pb, path.constData(), AVIO_FLAG_WRITE) < 0 ||
                avformat_write_header(format, nullptr) < 0)
                die("header");
        }
        frame->pts = i;
        frame->quality = enc->global_quality;
        frame->pict_type = AV_PICTURE_TYPE_NONE;
        if (avcodec_send_frame(enc, frame) < 0)
            die("encode");
        av_frame_unref(frame);
        drain();
    }
    avcodec_send_frame(enc, nullptr);
    drain();
    if (av_write_trailer(format) < 0 || avio_closep(&format->pb) < 0)
        die("trailer");
    avformat_free_context(format);
    avcodec_free_context(&enc);
    avcodec_free_context(&dec);
    av_packet_free(&in);
    av_packet_free(&out);
    av_frame_free(&frame);
}

// The ffmpeg command's own time for its loop over the files ("rtime" of
// -benchmark, in ms), its processor time ("utime" + "stime") in cpu.
double ffmpegBenchmark(const QString& folder, const QString& scale, const QString& file, double& cpu)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-hide_banner", "-nostats", "-benchmark", "-v", "info", "-y", "-framerate", QString::number(Fps), "-i",
                  folder + "/pic%03d.jpg", "-c:v", "mjpeg", "-q:v", scale, "-pix_fmt", "yuvj420p", file});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
        return -1;
    const QString text = QString::fromUtf8(ffmpeg.readAllStandardOutput() + ffmpeg.readAllStandardError());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("utime=([0-9.]+)s stime=([0-9.]+)s rtime=([0-9.]+)s")).match(text);
    if (!m.hasMatch())
        return -1;
    cpu = (m.captured(1).toDouble() + m.captured(2).toDouble()) * 1e3;
    return m.captured(3).toDouble() * 1e3;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main()
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    av_log_set_level(AV_LOG_ERROR);
    std::fprintf(stderr, "making %d pictures...\n", Frames);
    std::vector<QByteArray> pictures;
    tminimovie movie;
    for (int i = 0; i < Frames; ++i) {
        const QString path = dir.filePath(QStringLiteral("pic%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
        JpegImage picture;
        picture.setQuality(90);
        picture.setBitmap(camgen::testPicture(640, 480, i + 1));
        picture.saveToFile(path);
        // The movie as "Add Selected Pics" leaves it: the pictures' data.
        JpegImage loaded;
        loaded.loadFromFile(path);
        movie.AddPicture(path, loaded, 0);
        pictures.push_back(loaded.data());
    }
    const double baseMB = bench::peakResidentMB();

    const int scale = taviwriter::MotionJpegScale(Quality);
    const QString ours = dir.filePath("ours.avi");
    const QString reference = dir.filePath("reference.avi");
    const QString oursDrawn = dir.filePath("ours-drawn.avi");
    QString target;
    const tavisavedialogs dialogs{[&](QWidget*) { return target; }, [](QWidget*) {
                                      return std::optional<tcompressorchoice>(
                                          tcompressorchoice{tavicompressor::MotionJpeg, Quality});
                                  }};
    // drawn: every frame drawn as a bitmap, as frames are where the planes
    // do not serve (pictures held as pixels, cells that share chroma).
    auto save = [&](bool drawn) {
        QImage bitmap(movie.FrameSize(), QImage::Format_BGR888);
        target = drawn ? oursDrawn : ours;
        tmovieplanes planes;
        if (!drawn)
            planes = [&](int p, QSize size, tplanarframe& f) { return movie.GetFramePlanes(p, size, f); };
        SaveMovieAvi(
            nullptr, dialogs, movie.FrameCount(), [&](int p, QImage* b) { movie.GetFrame(p, b); },
            [](int, const QString&, bool& stop) { stop = false; }, Fps, &bitmap, planes);
    };

    const bool onlyOurs = qEnvironmentVariableIsSet("BENCH_MOVIE_ONLY_OURS");  // for a profiler
    const bool drawnOnly = qEnvironmentVariableIsSet("BENCH_MOVIE_DRAWN");
    if (qEnvironmentVariableIsSet("BENCH_MOVIE_ONLY_REFERENCE")) {
        for (int round = 0; round < 20; ++round)
            referenceLoop(pictures, reference, scale);
        return 0;
    }
    if (onlyOurs) {
        for (int round = 0; round < 20; ++round)
            save(drawnOnly);
        return 0;
    }

    std::vector<double> oursWall, oursCpu, drawnWall, drawnCpu, refWall, refCpu, cliWall, cliCpu;
    for (int round = 0; round < Rounds; ++round) {
        double wall = bench::nowMs(), cpu = bench::cpuMs();
        save(false);
        oursWall.push_back(bench::msSince(wall));
        oursCpu.push_back(bench::cpuMs() - cpu);
        wall = bench::nowMs();
        cpu = bench::cpuMs();
        save(true);
        drawnWall.push_back(bench::msSince(wall));
        drawnCpu.push_back(bench::cpuMs() - cpu);
        wall = bench::nowMs();
        cpu = bench::cpuMs();
        referenceLoop(pictures, reference, scale);
        refWall.push_back(bench::msSince(wall));
        refCpu.push_back(bench::cpuMs() - cpu);
        double cliCpuMs = 0;
        const double cli = ffmpegBenchmark(dir.path(), QString::number(scale), dir.filePath("command.avi"), cliCpuMs);
        if (cli >= 0) {
            cliWall.push_back(cli);
            cliCpu.push_back(cliCpuMs);
        }
    }
    const double peakMB = bench::peakResidentMB();

    const double o = median(oursWall), r = median(refWall);
    std::printf("Save MiniMovie: %d frames 640 x 480 from JPEG pictures, Motion JPEG quality %d (scale %d), %d rounds, "
                "medians; load %s\n",
                Frames, Quality, scale, Rounds, qPrintable(bench::machineLoad()));
    std::printf("  ours (SaveMovieAvi):                        %7.1f ms wall, %7.1f ms processor (%lld bytes)\n", o,
                median(oursCpu), static_cast<long long>(QFileInfo(ours).size()));
    std::printf("  ours, every frame drawn as a bitmap:        %7.1f ms wall, %7.1f ms processor (%lld bytes)\n",
                median(drawnWall), median(drawnCpu), static_cast<long long>(QFileInfo(oursDrawn).size()));
    std::printf("  FFmpeg's loop in process (decode, encode, mux): %7.1f ms wall, %7.1f ms processor (%lld bytes)\n", r,
                median(refCpu), static_cast<long long>(QFileInfo(reference).size()));
    if (!cliWall.empty())
        std::printf("  the ffmpeg command's own -benchmark loop:   %7.1f ms wall, %7.1f ms processor (start-up left out)\n",
                    median(cliWall), median(cliCpu));
    else
        std::printf("  the ffmpeg command did not run (install the Debian package ffmpeg for the cross-check)\n");
    std::printf("ratio %.3f (ours / FFmpeg's loop, wall; target at most 1.0): %s; processor %.3f\n", o / r,
                o / r <= 1.0 ? "met" : "NOT met", median(oursCpu) / median(refCpu));
    std::printf("ratio with every frame drawn %.3f; processor %.3f\n", median(drawnWall) / r,
                median(drawnCpu) / median(refCpu));
    if (!cliWall.empty())
        std::printf("ratio against the command's own loop %.3f\n", o / median(cliWall));
    std::printf("peak memory %.1f MB (%.1f MB before saving; both sides run in this process)\n", peakMB, baseMB);
    return o / r <= 1.0 ? 0 : 3;
}
