// Speed of the JPEG wrapper and the pixel operations against reference tools:
//   full decode of a 12-megapixel JPEG       vs djpeg
//   1/8-scale decode of it                   vs djpeg -scale 1/8
//   block-average shrink 3000x2000 by 4      vs vips shrink (one thread)
//   quarter turn of the JPEG, decode+encode  vs convert -rotate 90
// The test pictures are made here (a synthetic, photograph-like scene).
// Each side runs several times; the best time counts. Usage:
//   pixel_bench [repeats]     (default 5)

#include "library/pixel/advstretch.h"
#include "library/pixel/fastbm.h"
#include "library/pixel/filters.h"
#include "library/pixel/jpeg.h"
#include "library/pixel/jpegimage.h"
#include "platform/edition.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

using namespace lumvane;
using Clock = std::chrono::steady_clock;

namespace {

int g_repeats = 5;

// A scene with a sky gradient, hills with soft and hard edges, texture and
// sensor-like noise, so the encoder has photograph-like work to do.
QImage makeScene(int width, int height)
{
    QImage image(width, height, QImage::Format_BGR888);
    uint32_t seed = 12345;
    auto noise = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 24) % 13) - 6;
    };
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.scanLine(y);
        const double fy = double(y) / height;
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / width;
            const double hill = 0.55 + 0.08 * std::sin(fx * 9.0) + 0.04 * std::sin(fx * 31.0 + 1.0);
            const double texture = 18 * std::sin(fx * 410 + std::sin(fy * 57) * 3) * std::cos(fy * 350 + fx * 20);
            int r, g, b;
            if (fy < hill) {  // sky
                r = int(90 + 100 * fy);
                g = int(140 + 80 * fy);
                b = int(230 - 30 * fy);
                if (std::hypot(fx - 0.7, fy - 0.2) < 0.06) { r = 250; g = 240; b = 200; }  // sun
            } else {  // land
                const double depth = (fy - hill) / (1 - hill);
                r = int(70 + 60 * depth + texture);
                g = int(110 + 40 * std::sin(fx * 13) + texture);
                b = int(40 + 30 * depth + texture / 2);
                if (int(fx * 23) % 5 == 0 && depth > 0.3) { r += 60; g += 50; b += 40; }  // fields
            }
            const int n = noise();
            row[3 * x] = uint8_t(std::clamp(b + n, 0, 255));
            row[3 * x + 1] = uint8_t(std::clamp(g + n, 0, 255));
            row[3 * x + 2] = uint8_t(std::clamp(r + n, 0, 255));
        }
    }
    return image;
}

double bestOf(const std::function<void()>& f)
{
    double best = 1e30;
    for (int i = 0; i < g_repeats; ++i) {
        const auto t0 = Clock::now();
        f();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return best;
}

// Runs a program (no shell) and waits for it; exits on failure.
void runTool(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {})
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStrings(extraEnv);
    for (char** e = environ; *e; ++e)
        envStrings.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(2);
    }
}

void writePpm(const QImage& image, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        std::exit(2);
    f.write(QStringLiteral("P6\n%1 %2\n255\n").arg(image.width()).arg(image.height()).toLatin1());
    std::vector<char> row(static_cast<size_t>(image.width()) * 3);
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* p = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            row[3 * size_t(x)] = char(p[3 * x + 2]);
            row[3 * size_t(x) + 1] = char(p[3 * x + 1]);
            row[3 * size_t(x) + 2] = char(p[3 * x]);
        }
        f.write(row.data(), qint64(row.size()));
    }
}

void line(const char* what, double ours, double reference, const char* refName, double target)
{
    const double ratio = ours / reference;
    std::printf("%-44s ours %8.1f ms  %-30s %8.1f ms  ratio %.2f (target <= %.2f)%s\n", what, ours, refName,
                reference, ratio, target, ratio <= target ? "" : "  OVER");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        g_repeats = std::max(1, std::atoi(argv[1]));
    ScopedEdition md(EditionId::MD);  // 10000 rows: room for a turned 4000 x 3000 picture
    QTemporaryDir dir;
    const QString jpegPath = dir.filePath("scene12mp.jpg");
    const int quality = 90;
    {
        const QByteArray data = jpeg::encode(makeScene(4000, 3000), {quality, false});
        QFile f(jpegPath);
        if (!f.open(QIODevice::WriteOnly))
            return 2;
        f.write(data);
        std::printf("test picture: 4000 x 3000, quality %d, %lld bytes\n", quality, static_cast<long long>(data.size()));
    }
    const std::string jpegFile = jpegPath.toStdString();

    // Full decode.
    {
        const double ours = bestOf([&] { (void)jpeg::decodeFile(jpegPath); });
        const double ref = bestOf([&] { runTool({"djpeg", "-outfile", "/dev/null", jpegFile}); });
        line("full decode 12 MP", ours, ref, "djpeg", 1.10);
    }
    // 1/8 decode, the same settings on both sides, then the thumbnail settings.
    {
        const double ours = bestOf([&] { (void)jpeg::decodeFile(jpegPath, {8, false}); });
        const double ref = bestOf([&] { runTool({"djpeg", "-scale", "1/8", "-outfile", "/dev/null", jpegFile}); });
        line("1/8 decode 12 MP", ours, ref, "djpeg -scale 1/8", 1.10);
        const double oursFast = bestOf([&] { (void)jpeg::decodeFile(jpegPath, {8, true}); });
        const double refFast = bestOf([&] {
            runTool({"djpeg", "-scale", "1/8", "-dct", "fast", "-nosmooth", "-outfile", "/dev/null", jpegFile});
        });
        line("1/8 decode 12 MP, fast", oursFast, refFast, "djpeg ... -dct fast -nosmooth", 1.10);
    }
    // Block-average shrink by 4.
    {
        const QImage source = makeScene(3000, 2000);
        writePpm(source, dir.filePath("shrink.ppm"));
        const std::string vin = dir.filePath("shrink.v").toStdString();
        const std::string vout = dir.filePath("shrunk.v").toStdString();
        runTool({"vips", "copy", dir.filePath("shrink.ppm").toStdString(), vin});
        const std::vector<std::string> oneThread = {"VIPS_CONCURRENCY=1"};
        QImage target(750, 500, QImage::Format_BGR888);
        const double ours = bestOf([&] { ShrinkAverage(&source, &target); });
        const double ref = bestOf([&] { runTool({"vips", "shrink", vin, vout, "4", "4"}, oneThread); });
        line("shrink 3000x2000 by 4", ours, ref, "vips shrink (1 thread)", 1.0);
        // The same with the start-up of the vips program taken out.
        const std::string tinyIn = dir.filePath("tiny.v").toStdString();
        const std::string tinyOut = dir.filePath("tinyout.v").toStdString();
        writePpm(makeScene(8, 8), dir.filePath("tiny.ppm"));
        runTool({"vips", "copy", dir.filePath("tiny.ppm").toStdString(), tinyIn});
        const double startup = bestOf([&] { runTool({"vips", "shrink", tinyIn, tinyOut, "4", "4"}, oneThread); });
        if (ref - startup > 0)
            line("  (vips start-up of a tiny run removed)", ours, ref - startup, "vips shrink - start-up", 1.0);
    }
    // Quarter turn: decode, turn, encode.
    {
        const QString outPath = dir.filePath("turned.jpg");
        const double ours = bestOf([&] {
            JpegImage source;
            source.loadFromFile(jpegPath);
            JpegImage target;
            target.setQuality(quality);
            RotateJpeg(source, target, 1);
            target.saveToFile(outPath);
        });
        const std::string out = dir.filePath("turned-im.jpg").toStdString();
        const double ref = bestOf([&] {
            runTool({"convert", jpegFile, "-rotate", "90", "-quality", std::to_string(quality), out});
        });
        line("RotateJpeg code 1, 12 MP, decode to encode", ours, ref, "convert -rotate 90", 1.0);
    }
    return 0;
}
