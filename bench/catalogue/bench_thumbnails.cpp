// Times the browser's whole thumbnail pass (listing, thumbnails, callbacks,
// cell painting) over two folders of photographs, one with EXIF thumbnails
// and one without, and in the same run:
// - vipsthumbnail --size 80 over the same files with one thread;
// - djpeg -scale 1/8 over the same files (the decode limit).
// Then lists a folder of many pictures and prints the resident memory after
// its pass against the bytes of the thumbnails themselves.
//
// bench_catalogue [--count N] [--memory-count M] [--size WxH] [--work DIR]
// Defaults: 200 pictures of 3000 x 2000, 2000 for the memory pass.

#include "library/pixel/jpeg.h"
#include "library/ui/diskthumbmanager.h"
#include "tools/camgen/camgen.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

using namespace lumvane;

namespace {

constexpr int kDistinct = 8;  // distinct pictures; the other files are hard links to them

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A photograph-like picture: the generator's picture with fine noise, so its
// JPEG has the size of a camera's.
QImage photo(int w, int h, int seed)
{
    QImage img = camgen::testPicture(w, h, seed).convertToFormat(QImage::Format_BGR888);
    uint32_t s = 2654435761u * static_cast<uint32_t>(seed + 1);
    for (int y = 0; y < h; ++y) {
        uchar* line = img.scanLine(y);
        for (int x = 0; x < w * 3; ++x) {
            s = s * 1103515245u + 12345u;
            line[x] = static_cast<uchar>(std::clamp(int(line[x]) + int((s >> 28) & 7) - 4, 0, 255));
        }
    }
    return img;
}

int run(const QString& program, const QStringList& args, const QStringList& env = {})
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const QString& kv : env)
        e.insert(kv.section('=', 0, 0), kv.section('=', 1));
    p.setProcessEnvironment(e);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, args);
    p.waitForFinished(-1);
    return p.exitCode();
}

// Folder of count files named img0000.jpg ..., hard links to the distinct pictures.
QStringList makeFolder(const QString& dir, const QStringList& sources, int count)
{
    QDir().mkpath(dir);
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString path = dir + QStringLiteral("/img%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        if (!QFile::exists(path) && ::link(QFile::encodeName(sources[i % sources.size()]).constData(),
                                          QFile::encodeName(path).constData()) != 0)
            qFatal("cannot link %s", qPrintable(path));
        files.append(path);
    }
    return files;
}

void warm(const QStringList& files)
{
    for (const QString& f : files) {
        QFile file(f);
        if (file.open(QIODevice::ReadOnly))
            file.readAll();
    }
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

double browserPass(const QString& folder, int* made)
{
    TDrawGrid1 grid;
    grid.resize(640, 480);
    tdiskthumbmanager man(&grid);
    man.Active = true;
    man.SetFilter(2);
    *made = 0;
    man.OnThumbLoaded = [made](tdiskthumbmanager*, int) { ++*made; };
    man.SetAutoLoad(true);
    QElapsedTimer t;
    t.start();
    man.SetDirectory(folder);
    return seconds(t);
}

double vipsPass(const QStringList& files, const QString& out)
{
    QDir().mkpath(out);
    QStringList args{"--size", "80", "-o", out + "/%s.jpg"};
    args += files;
    QElapsedTimer t;
    t.start();
    run("vipsthumbnail", args, {"VIPS_CONCURRENCY=1"});
    return seconds(t);
}

double djpegPass(const QStringList& files)
{
    QElapsedTimer t;
    t.start();
    for (const QString& f : files)
        run("djpeg", {"-scale", "1/8", "-outfile", "/dev/null", f});
    return seconds(t);
}

long residentKiB()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Lists a folder of many pictures with their thumbnails and prints the
// resident memory afterwards.
int memoryPass(const QString& folder, int count)
{
    const long before = residentKiB();
    TDrawGrid1 grid;
    grid.resize(640, 480);
    tdiskthumbmanager man(&grid);
    man.Active = true;
    man.SetFilter(2);
    man.SetAutoLoad(true);
    man.SetDirectory(folder);
    const long after = residentKiB();
    const double thumbMB = count * 80.0 * 80.0 * 3.0 / 1e6;
    const double target = 2 * thumbMB + 60;
    std::printf("\nresident memory after a pass over %d pictures: %.1f MB (at start %.1f MB)\n", count,
                after * 1024.0 / 1e6, before * 1024.0 / 1e6);
    std::printf("thumbnails %.1f MB; target under 2 x %.1f + 60 = %.1f MB: %s\n", thumbMB, thumbMB, target,
                after * 1024.0 / 1e6 < target ? "met" : "NOT met");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (app.arguments().size() == 4 && app.arguments()[1] == "--memory-pass")
        return memoryPass(app.arguments()[2], app.arguments()[3].toInt());
    int count = 200, memoryCount = 2000, w = 3000, h = 2000;
    QString work;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--count") count = args[++i].toInt();
        else if (args[i] == "--memory-count") memoryCount = args[++i].toInt();
        else if (args[i] == "--size") { const QStringList s = args[++i].split('x'); w = s[0].toInt(); h = s.value(1).toInt(); }
        else if (args[i] == "--work") work = args[++i];
    }
    QTemporaryDir temp(QDir::tempPath() + "/lumvane-bench-XXXXXX");
    if (work.isEmpty())
        work = temp.path();
    for (const char* tool : {"vipsthumbnail", "djpeg", "exiftool"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            qFatal("%s is not installed", tool);

    std::printf("making %d distinct %dx%d photographs...\n", kDistinct, w, h);
    QStringList plain, exif;
    QDir().mkpath(work + "/src");
    for (int i = 0; i < kDistinct; ++i) {
        const QImage img = photo(w, h, i);
        const QString p = work + QStringLiteral("/src/plain%1.jpg").arg(i);
        const QString e = work + QStringLiteral("/src/exif%1.jpg").arg(i);
        const QString t = work + QStringLiteral("/src/thumb%1.jpg").arg(i);
        const QByteArray bytes = jpeg::encode(img, {92, false});
        write(p, bytes);
        write(e, bytes);
        write(t, jpeg::encode(img.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), {90, false}));
        if (run("exiftool", {"-q", "-overwrite_original", "-JFIF:all=", "-ThumbnailImage<=" + t, e}) != 0)
            qFatal("exiftool failed");
        plain.append(p);
        exif.append(e);
    }
    const QStringList exifFiles = makeFolder(work + "/exif", exif, count);
    const QStringList plainFiles = makeFolder(work + "/plain", plain, count);
    warm(exifFiles);
    warm(plainFiles);

    int made = 0;
    const double exifOurs = browserPass(work + "/exif", &made);
    std::printf("EXIF folder: %d thumbnails\n", made);
    const double plainOurs = browserPass(work + "/plain", &made);
    std::printf("plain folder: %d thumbnails\n", made);
    const double exifVips = vipsPass(exifFiles, work + "/vips-exif");
    const double plainVips = vipsPass(plainFiles, work + "/vips-plain");
    const double plainDjpeg = djpegPass(plainFiles);

    std::printf("\n%d pictures of %dx%d          ours      reference   ratio   target\n", count, w, h);
    std::printf("EXIF folder vs vipsthumbnail    %7.3f s  %7.3f s   %5.2f   <= 0.30\n", exifOurs, exifVips, exifOurs / exifVips);
    std::printf("plain folder vs vipsthumbnail   %7.3f s  %7.3f s   %5.2f   <= 1.00\n", plainOurs, plainVips, plainOurs / plainVips);
    std::printf("plain folder vs djpeg -scale 1/8 %6.3f s  %7.3f s   %5.2f   <= 1.30\n", plainOurs, plainDjpeg, plainOurs / plainDjpeg);

    if (memoryCount > 0) {
        // In a process of its own, so the making of the pictures above does not count.
        makeFolder(work + "/many", plain, memoryCount);
        std::fflush(stdout);
        run(QCoreApplication::applicationFilePath(), {"--memory-pass", work + "/many", QString::number(memoryCount)});
    }
    return 0;
}
