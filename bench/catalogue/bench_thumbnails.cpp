// The browser's whole thumbnail pass (listing, thumbnails, callbacks, cell
// painting) over two folders of distinct photographs of 2 to 24 megapixels,
// made at run time in a temporary folder:
// - "camera": camera files whose EXIF header (APP1) comes first, with its
//   thumbnail, which the browser takes instead of decoding the picture;
// - "decoded": pictures the browser decodes at 1/8: baseline, progressive,
//   grey, CMYK, and EXIF files whose JFIF header comes first.
// In this process and one thread on every side, best of several rounds:
//   ours           vs libvips's vips_thumbnail(80) of each file (C API); in
//                     the camera folder ours reads the embedded thumbnails
//                     and vips_thumbnail decodes, which the output says;
//   ours (decoded) vs libjpeg-turbo reading each file and decoding it at 1/8
//                     with the browser's settings (the decode limit).
// Then the peak resident memory of a pass in a process of its own
// (bench_catalogue_pass) against vipsthumbnail --size 80 run once over the
// same folder, both taken from the kernel when the process ends; and the
// same peaks less each program's peak over one tiny picture, which is what
// the pictures add to what the program needs anyway (Qt, libvips).
//
// bench_catalogue [--rounds N] [--work DIR]     (default 3 rounds)

#include "bench/catalogue/browserpass.h"
#include "bench/support/benchkit.h"
#include "bench/support/corpus.h"
#include "bench/support/refjpeg.h"
#include "bench/support/refvips.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace lumvane;
using namespace lumvane::bench;
using camgen::JpegKind;

namespace {

constexpr double kExifTarget = 0.1, kDecodedTarget = 1.0, kDecodeLimitTarget = 1.3, kMemoryTarget = 0.5;

std::vector<PictureRecipe> cameraFolder()
{
    std::vector<PictureRecipe> recipes;
    for (auto [w, h] : {std::pair{1632, 1224}, {2048, 1536}, {2592, 1944}, {3264, 2448}, {4000, 3000}, {4608, 3456},
                        {6000, 4000}, {2592, 1944}, {3264, 2448}, {4000, 3000}, {4000, 3000}, {6000, 4000}})
        recipes.push_back({JpegKind::Baseline, w, h, Exif::App1First});
    return recipes;
}

std::vector<PictureRecipe> decodedFolder()
{
    return {{JpegKind::Baseline, 1632, 1224},    {JpegKind::Baseline, 2592, 1944},
            {JpegKind::Baseline, 3264, 2448},    {JpegKind::Baseline, 4000, 3000},
            {JpegKind::Baseline, 4608, 3456},    {JpegKind::Baseline, 6000, 4000},
            {JpegKind::Progressive, 2048, 1536}, {JpegKind::Progressive, 4000, 3000},
            {JpegKind::Progressive, 6000, 4000}, {JpegKind::Grey, 2592, 1944},
            {JpegKind::Grey, 4000, 3000},        {JpegKind::Cmyk, 2304, 1728},
            {JpegKind::Cmyk, 3264, 2448},        {JpegKind::Baseline, 2048, 1536, Exif::JfifFirst},
            {JpegKind::Baseline, 3264, 2448, Exif::JfifFirst}, {JpegKind::Baseline, 4000, 3000, Exif::JfifFirst}};
}

void checkPass(const std::vector<Picture>& pictures, const PassResult& r)
{
    if (r.thumbnails != int(pictures.size())) {
        std::fprintf(stderr, "the pass made %d thumbnails of %zu pictures\n", r.thumbnails, pictures.size());
        std::exit(2);
    }
}

void timeFolder(Table& table, const QString& name, const QString& folder, const std::vector<Picture>& pictures,
                int rounds, bool decodeLimit)
{
    std::printf("\n-- folder \"%s\": %s --\n", qPrintable(name), qPrintable(describe(pictures)));
    warmUp(pictures);
    PassResult pass;
    ref::Decoded buffer;
    std::vector<std::function<void()>> sides = {
        [&] { pass = browserPass(folder); },
        [&] {
            for (const Picture& p : pictures)
                (void)refvips::thumbnail(p.path, 80);
        }};
    if (decodeLimit)
        sides.push_back([&] {
            for (const Picture& p : pictures)
                ref::decode(readFile(p.path), buffer, 8, true);
        });
    const std::vector<Best> best = bestOfEach(rounds, sides);
    checkPass(pictures, pass);
    if (!decodeLimit) {
        // Not the same work: the figure says what the browser's rule saves.
        std::printf("ours reads each file's embedded EXIF thumbnail and decodes no picture, as the browser does\n"
                    "with every file that carries one; vips_thumbnail decodes each picture (shrinking on load).\n");
        table.add(QStringLiteral("camera folder: EXIF thumbnails read vs vips_thumbnail decodes"),
                  QStringLiteral("tdiskthumbmanager pass, %1 thumbnails, each the file's EXIF thumbnail")
                      .arg(pass.thumbnails),
                  best[0], QStringLiteral("libvips: vips_thumbnail(80) decoding each file, written to memory"), best[1],
                  kExifTarget);
        return;
    }
    const QString ours = QStringLiteral("tdiskthumbmanager pass, %1 thumbnails").arg(pass.thumbnails);
    table.add(QStringLiteral("catalogue pass, %1 folder, vs vips_thumbnail").arg(name), ours, best[0],
              QStringLiteral("libvips: vips_thumbnail(80) of each file, written to memory"), best[1], kDecodedTarget);
    table.add(QStringLiteral("catalogue pass, %1 folder, vs 1/8 decode").arg(name), ours, best[0],
              QStringLiteral("libjpeg-turbo API: read each file, decode at 1/8, fast DCT"), best[2],
              kDecodeLimitTarget);
}

struct Peaks {
    double ours = 0;
    double vips = 0;
};

// Peak resident memory of our pass and of vipsthumbnail over the same files,
// each in a process of its own.
Peaks peaksOf(const QString& folder, const std::vector<Picture>& pictures, const QString& scratch, bool show)
{
    const ChildRun ours = runChild(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_catalogue_pass"),
                                   {folder});
    QStringList args{QStringLiteral("--size"), QStringLiteral("80"), QStringLiteral("-o"),
                     scratch + QStringLiteral("/%s.jpg")};
    for (const Picture& p : pictures)
        args.append(p.path);
    QDir().mkpath(scratch);
    const ChildRun vips = runChild(QStringLiteral("vipsthumbnail"), args);
    if (ours.exitCode != 0 || vips.exitCode != 0) {
        std::fprintf(stderr, "a memory pass failed (ours %d, vipsthumbnail %d)\n", ours.exitCode, vips.exitCode);
        std::exit(2);
    }
    if (show) {
        std::printf("\nour pass in a process of its own (%.0f ms):\n%s", ours.wallMs, ours.output.constData());
        std::printf("vipsthumbnail over the folder, one run, VIPS_CONCURRENCY=1 (%.0f ms)\n", vips.wallMs);
    }
    return {ours.peakMB, vips.peakMB};
}

void memoryOfFolder(Table& table, const QString& name, const QString& folder, const std::vector<Picture>& pictures,
                    const QString& scratch, const Peaks& floor)
{
    const Peaks peaks = peaksOf(folder, pictures, scratch, true);
    table.add(QStringLiteral("peak resident memory, %1 folder").arg(name),
              QStringLiteral("bench_catalogue_pass: the same pass, peak of the process"), peaks.ours,
              QStringLiteral("vipsthumbnail --size 80 over the same files, peak of the process"), peaks.vips,
              kMemoryTarget, QStringLiteral("MB"));
    table.add(QStringLiteral("memory the pictures add, %1 folder").arg(name),
              QStringLiteral("peak above our pass's over one tiny picture (%1 MB)").arg(floor.ours, 0, 'f', 1),
              peaks.ours - floor.ours,
              QStringLiteral("peak above vipsthumbnail's over one tiny picture (%1 MB)").arg(floor.vips, 0, 'f', 1),
              peaks.vips - floor.vips, kMemoryTarget, QStringLiteral("MB"));
}

} // namespace

int main(int argc, char** argv)
{
    pinOneThread();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    refvips::start(argv[0]);
    int rounds = 3;
    QString work;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds"))
            rounds = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--work"))
            work = args[++i];
    }
    QTemporaryDir temp(QDir::tempPath() + QStringLiteral("/lumvane-bench-XXXXXX"));
    if (work.isEmpty())
        work = temp.path();

    std::printf("making the pictures...\n");
    const double start = nowMs();
    const QString camera = work + QStringLiteral("/camera"), decoded = work + QStringLiteral("/decoded");
    const std::vector<Picture> cameraPictures = makeCorpus(camera, cameraFolder(), 500);
    const std::vector<Picture> decodedPictures = makeCorpus(decoded, decodedFolder(), 600);
    std::printf("made in %.1f s; best of %d rounds; machine load (1, 5, 15 minutes): %s\n", msSince(start) / 1e3,
                rounds, qPrintable(machineLoad()));

    Table table(QStringLiteral("catalogue"));
    timeFolder(table, QStringLiteral("camera"), camera, cameraPictures, rounds, false);
    timeFolder(table, QStringLiteral("decoded"), decoded, decodedPictures, rounds, true);
    // What each program needs before any picture: both over one tiny picture.
    const QString tiny = work + QStringLiteral("/tiny");
    const Peaks floor = peaksOf(tiny, makeCorpus(tiny, {{JpegKind::Baseline, 64, 48}}, 700),
                                work + QStringLiteral("/vips-tiny"), false);
    memoryOfFolder(table, QStringLiteral("camera"), camera, cameraPictures, work + QStringLiteral("/vips-camera"), floor);
    memoryOfFolder(table, QStringLiteral("decoded"), decoded, decodedPictures, work + QStringLiteral("/vips-decoded"),
                   floor);
    return table.summary();
}
