// Times saving a mini movie of 100 distinct 640 x 480 pictures ("Single
// Image", one frame each) as a Motion JPEG AVI at quality 75, against the
// ffmpeg command line making the same movie from the same JPEG files at the
// same compressor scale, in the same run. The ffmpeg process runs once over
// the whole set per round; its start-up is printed beside it. Prints the
// ratio (ours / ffmpeg; the target is at most 1.0) and peak memory.

#include "app/movie/aviwriter.h"
#include "app/movie/minimovie.h"
#include "app/movie/savemovie.h"
#include "tools/camgen/camgen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int Frames = 100;
constexpr int Quality = 75;
constexpr int Rounds = 5;

template <class F>
double bestSeconds(F&& f)
{
    double best = 1e30;
    for (int r = 0; r < Rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        f();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

long peakKb(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main()
{
    using namespace lumvane;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    std::fprintf(stderr, "making %d pictures...\n", Frames);
    for (int i = 0; i < Frames; ++i) {
        JpegImage picture;
        picture.setQuality(90);
        picture.setBitmap(camgen::testPicture(640, 480, i + 1));
        picture.saveToFile(dir.filePath(QStringLiteral("pic%1.jpg").arg(i, 3, 10, QLatin1Char('0'))));
    }
    const long baseKb = peakKb(RUSAGE_SELF);

    const std::string scale = std::to_string(taviwriter::MotionJpegScale(Quality));
    const std::string ffmpeg = "ffmpeg -nostdin -v error -y -framerate 16 -i '" + dir.path().toStdString() +
                               "/pic%03d.jpg' -c:v mjpeg -q:v " + scale + " -pix_fmt yuvj420p '" +
                               dir.filePath("reference.avi").toStdString() + "'";
    const std::string startup = "ffmpeg -nostdin -v error -y -framerate 16 -i '" + dir.path().toStdString() +
                                "/pic000.jpg' -frames:v 1 -c:v mjpeg -q:v " + scale + " '" +
                                dir.filePath("one.avi").toStdString() + "'";
    if (std::system(ffmpeg.c_str()) != 0) {
        std::fprintf(stderr, "ffmpeg failed (install the Debian package ffmpeg)\n");
        return 1;
    }

    // The movie as "Add Selected Pics" leaves it: the pictures' compressed data.
    tminimovie movie;
    auto addPictures = [&] {
        movie.Clear();
        for (int i = 0; i < Frames; ++i) {
            const QString path = dir.filePath(QStringLiteral("pic%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
            JpegImage picture;
            picture.loadFromFile(path);
            movie.AddPicture(path, picture, 0);
        }
    };
    addPictures();
    const QString ours = dir.filePath("ours.avi");
    const tavisavedialogs dialogs{[&](QWidget*) { return ours; },
                                  [](QWidget*) {
                                      return std::optional<tcompressorchoice>(
                                          tcompressorchoice{tavicompressor::MotionJpeg, Quality});
                                  }};
    auto save = [&] {
        QImage bitmap(movie.FrameSize(), QImage::Format_BGR888);
        SaveMovieAvi(
            nullptr, dialogs, movie.FrameCount(), [&](int p, QImage* b) { movie.GetFrame(p, b); },
            [](int, const QString&, bool& stop) { stop = false; }, 16, &bitmap);
    };

    const double saving = bestSeconds(save);
    const double addingAndSaving = bestSeconds([&] {
        addPictures();
        save();
    });
    const long oursKb = peakKb(RUSAGE_SELF);
    const double reference = bestSeconds([&] {
        if (std::system(ffmpeg.c_str()) != 0)
            std::abort();
    });
    const double referenceStartup = bestSeconds([&] {
        if (std::system(startup.c_str()) != 0)
            std::abort();
    });
    const long ffmpegKb = peakKb(RUSAGE_CHILDREN);

    std::printf("Save MiniMovie, %d frames 640 x 480, Motion JPEG quality %d (scale %s): %.1f ms (%lld bytes)\n", Frames,
                Quality, scale.c_str(), saving * 1e3, static_cast<long long>(QFileInfo(ours).size()));
    std::printf("  with adding the pictures first:                         %.1f ms\n", addingAndSaving * 1e3);
    std::printf("ffmpeg -c:v mjpeg -q:v %s over the same files:              %.1f ms (%lld bytes; a 1-frame run takes %.1f ms)\n",
                scale.c_str(), reference * 1e3, static_cast<long long>(QFileInfo(dir.filePath("reference.avi")).size()),
                referenceStartup * 1e3);
    std::printf("ratio %.3f (target at most 1.0); with adding %.3f\n", saving / reference, addingAndSaving / reference);
    std::printf("peak memory: ours %ld KB (%ld KB before the movie), ffmpeg %ld KB\n", oursKb, baseKb, ffmpegKb);
    return 0;
}
