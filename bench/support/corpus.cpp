/*
 * Generates the benchmark picture set. makeCorpus names one file per recipe, then has three
 * threads pull indexes from a shared atomic counter to render, encode and write each picture, plus
 * a 160-pixel-wide thumbnail for EXIF recipes. It then runs exiftool once per EXIF layout to graft
 * those thumbnails in, and checks the first segment of each file. Any failure prints a message and
 * exits with status 2 instead of returning. describe sums up a set in one line, and readFile and
 * warmUp read files back whole.
 */
#include "bench/support/corpus.h"

#include "bench/support/benchkit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>

namespace lumvane::bench {

namespace {

// Ends the program with status 2, so nothing here hands an error back to a caller.
[[noreturn]] void fail(const QString& why)
{
    std::fprintf(stderr, "corpus: %s\n", qPrintable(why));
    std::exit(2);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write %1").arg(path));
}

QString kindName(camgen::JpegKind kind)
{
    switch (kind) {
    case camgen::JpegKind::Baseline: return QStringLiteral("baseline");
    case camgen::JpegKind::Progressive: return QStringLiteral("progressive");
    case camgen::JpegKind::Grey: return QStringLiteral("grey");
    case camgen::JpegKind::Cmyk: return QStringLiteral("CMYK");
    }
    return {};
}

QString exifName(Exif exif)
{
    switch (exif) {
    // An empty suffix, so a picture without EXIF is labelled like "baseline 4000x3000".
    case Exif::None: return {};
    case Exif::App1First: return QStringLiteral("+EXIF(APP1 first)");
    case Exif::JfifFirst: return QStringLiteral("+EXIF(JFIF first)");
    }
    return {};
}

// Adds an EXIF header with a 160-pixel-wide thumbnail to each file, in one
// exiftool run; App1First also drops the JFIF header so that EXIF comes first.
void addExif(const std::vector<Picture*>& files, Exif layout, const QString& thumbFolder)
{
    // A layout with no files needs no exiftool, so a corpus without EXIF runs without it.
    if (files.empty())
        return;
    if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty())
        fail(QStringLiteral("exiftool is not installed (libimage-exiftool-perl)"));
    // exiftool puts each file's base name in place of %f, which is why the thumbnails were written
    // under the base name of their picture.
    QStringList args{QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-Make=Generic"),
                     QStringLiteral("-Model=Camera"), QStringLiteral("-DateTimeOriginal=2024:05:01 12:00:00"),
                     QStringLiteral("-ThumbnailImage<=%1/%f.jpg").arg(thumbFolder)};
    if (layout == Exif::App1First)
        args.append(QStringLiteral("-JFIF:all="));
    for (const Picture* p : files)
        args.append(p->path);
    if (runChild(QStringLiteral("exiftool"), args).exitCode != 0)
        fail(QStringLiteral("exiftool failed"));
    for (Picture* p : files) {
        QFile f(p->path);
        if (!f.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read %1").arg(p->path));
        // A JPEG file starts with SOI (2 bytes), then the first segment's marker (2 bytes) and
        // length (2 bytes), so bytes 6..9 are that segment's identifier: "Exif" for APP1, "JFIF"
        // for APP0.
        const QByteArray head = f.read(10);
        const QByteArray want = layout == Exif::App1First ? "Exif" : "JFIF";
        if (head.mid(6, 4) != want)
            fail(QStringLiteral("%1 does not start with %2").arg(p->path, QString::fromLatin1(want)));
        // exiftool rewrote the file, so its size is taken again.
        p->bytes = f.size();
        // The segment length is big-endian in bytes 4 and 5: 0x1F 0x40 gives 8000.
        const int segment = uint8_t(head[4]) * 256 + uint8_t(head[5]);
        if (layout == Exif::App1First && (segment < 2000 || segment > 20000))
            std::fprintf(stderr, "corpus: warning: EXIF header of %s is %d bytes (the browser's range is 2000..20000)\n",
                         qPrintable(p->path), segment);
    }
}

} // namespace

QString Picture::label() const
{
    return QStringLiteral("%1%2 %3x%4").arg(kindName(recipe.kind), exifName(recipe.exif)).arg(recipe.width).arg(recipe.height);
}

std::vector<Picture> makeCorpus(const QString& folder, const std::vector<PictureRecipe>& recipes, int firstSeed)
{
    const QString thumbs = folder + QStringLiteral("-exif-thumbnails");
    if (!QDir().mkpath(folder) || !QDir().mkpath(thumbs))
        fail(QStringLiteral("cannot make %1").arg(folder));
    std::vector<Picture> pictures(recipes.size());
    for (size_t i = 0; i < recipes.size(); ++i) {
        pictures[i].recipe = recipes[i];
        // Paths are fixed before any work starts: index 0 with a 4000x3000 recipe becomes
        // folder/001-4000x3000.jpg.
        pictures[i].path = QStringLiteral("%1/%2-%3x%4.jpg")
                               .arg(folder)
                               .arg(i + 1, 3, 10, QLatin1Char('0'))
                               .arg(recipes[i].width)
                               .arg(recipes[i].height);
    }
    // Making the pixels is the slow part: three pictures at a time.
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        // next++ hands each index to exactly one worker, and a worker stops once the counter
        // passes the end.
        for (size_t i; (i = next++) < pictures.size();) {
            Picture& p = pictures[i];
            try {
                // The seed comes from the index, so a picture does not depend on which thread
                // makes it.
                const QImage image = camgen::photoPicture(p.recipe.width, p.recipe.height, firstSeed + int(i));
                const QByteArray bytes = camgen::encodeJpeg(image, p.recipe.kind, p.recipe.quality);
                writeFile(p.path, bytes);
                p.bytes = bytes.size();
                if (p.recipe.exif != Exif::None) {
                    // The thumbnail keeps the aspect ratio, with a height of at least 1: 4000x3000
                    // gives 160 x 120.
                    const int tw = 160, th = std::max(1, 160 * p.recipe.height / p.recipe.width);
                    const QImage small = image.scaled(tw, th, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                    writeFile(thumbs + QLatin1Char('/') + QFileInfo(p.path).completeBaseName() + QStringLiteral(".jpg"),
                              camgen::encodeJpeg(small, camgen::JpegKind::Baseline, 85));
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "corpus: %s\n", e.what());
                // An exception is recorded rather than let out of the thread, and the run ends
                // only after every worker has joined.
                failed = true;
            }
        }
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < 3; ++t)
        workers.emplace_back(work);
    for (std::thread& t : workers)
        t.join();
    if (failed)
        fail(QStringLiteral("could not make the pictures"));
    // EXIF is added only after all workers finish, because exiftool reads the thumbnails they
    // wrote.
    for (Exif layout : {Exif::App1First, Exif::JfifFirst}) {
        std::vector<Picture*> files;
        for (Picture& p : pictures)
            if (p.recipe.exif == layout)
                files.push_back(&p);
        addExif(files, layout, thumbs);
    }
    return pictures;
}

QString describe(const std::vector<Picture>& pictures)
{
    std::set<QString> kinds;
    // lo starts high so that the first picture replaces it.
    double lo = 1e9, hi = 0, bytes = 0;
    for (const Picture& p : pictures) {
        // The set drops duplicates and sorts the names: ten baseline pictures add one name.
        kinds.insert(kindName(p.recipe.kind) + exifName(p.recipe.exif));
        lo = std::min(lo, p.megapixels());
        hi = std::max(hi, p.megapixels());
        bytes += double(p.bytes);
    }
    QStringList names(kinds.begin(), kinds.end());
    return QStringLiteral("%1 distinct pictures, %2-%3 MP, %4 MB in all (%5)")
        .arg(pictures.size())
        .arg(lo, 0, 'f', 1)
        .arg(hi, 0, 'f', 1)
        .arg(bytes / 1e6, 0, 'f', 1)
        .arg(names.join(QStringLiteral(", ")));
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    return f.readAll();
}

void warmUp(const std::vector<Picture>& pictures)
{
    for (const Picture& p : pictures)
        (void)readFile(p.path);
}

} // namespace lumvane::bench
