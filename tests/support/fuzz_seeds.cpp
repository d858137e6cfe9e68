// fuzz_seeds: writes the seed files of the fuzz targets that the program's own
// writers make (camera data, CAM files, picture properties, JPEG pictures to
// which tools/fuzz-seeds.sh adds EXIF data). Deterministic: the same build
// writes the same bytes.
//   fuzz_seeds <tests folder> <folder for the EXIF base pictures>

#include "library/camerapic/camfile.h"
#include "library/pixel/jpeg.h"
#include "tests/support/properties_files.h"
#include "tools/camgen/camgen.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <cstdio>
#include <exception>

using namespace lumvane;

namespace {

// Folder that write() puts each relative name below. main sets it first to the tests folder for
// the corpus seeds, then to the second argument for the EXIF base pictures, so the seed functions
// must run before it changes.
QString top;

void write(const QString& name, const QByteArray& data)
{
    const QString path = top + '/' + name;
    // Parent folders are made first, so nested corpus names need no preparation; a failed open or
    // a short write throws, and main turns that into exit code 1.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// A smooth picture (small once compressed) with a few edges.
QImage smoothPicture(int width, int height, int seed)
{
    QImage img(width, height, QImage::Format_RGB888);
    // Red rises with x and green with y; for width 96, x = 48 gives red (48 * 255) / 96 = 127.
    // Blue shifts by seed * 70 and wraps through the & 255.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, qRgb((x * 255) / width, (y * 255) / height, (seed * 70 + (x + y) / 4) & 255));
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 40 + seed * 60, 200));
    // The ellipse starts a quarter of the way in and is a third of each side; for 96 x 48 that is
    // 32 x 16 at (24, 12). It adds the few hard edges.
    p.drawEllipse(QRect(width / 4, height / 4, width / 3, height / 3));
    return img;
}

void cameraSeeds()
{
    // One thumbnail is written twice: whole, and as its first 1000 bytes for a cut-off input.
    // left() returns all the bytes when there are fewer than 1000.
    const QByteArray thumb = camgen::makeThumbnail(camgen::testPicture(160, 120, 1));
    write("camerapic/corpus/thumb/picture.thumb", thumb);
    write("camerapic/corpus/thumb/smooth.thumb", camgen::makeThumbnail(smoothPicture(52, 36, 2)));
    write("camerapic/corpus/thumb/cut.thumb", thumb.left(1000));

    // One raw picture in each layout; the standard one also gives the options variant and a CAM
    // file below.
    const camgen::RawPicture standard = camgen::makeRaw(smoothPicture(96, 48, 0), camgen::Layout::Standard, 40);
    const camgen::RawPicture fine = camgen::makeRaw(smoothPicture(64, 48, 1), camgen::Layout::Fine, 30);
    // Changing a byte of the copy detaches it from standard.raw, which is written unchanged.
    QByteArray options = standard.raw;
    options[1] = char(0xE3);  // the fuzz target reads its options from byte 1
    write("camerapic/corpus/raw/standard.raw", standard.raw);
    write("camerapic/corpus/raw/standard-options.raw", options);
    write("camerapic/corpus/raw/fine.raw", fine.raw);
    // The same small JPEG is a seed for the raw target and the payload of kind 5 in jpeg.cam.
    const QByteArray small = jpeg::encode(smoothPicture(40, 30, 3), {60, false});
    write("camerapic/corpus/raw/picture.jpg", small);

    // One buffer serves all four CAM files; each is written straight after the WriteCamFile call
    // that filled it.
    QByteArray cam;
    WriteCamFile(standard.raw, cam, 1);
    write("camerapic/corpus/cam/standard.cam", cam);
    WriteCamFile(fine.raw, cam, 2);
    write("camerapic/corpus/cam/fine.cam", cam);
    WriteCamFile(small, cam, 5);
    write("camerapic/corpus/cam/jpeg.cam", cam);
    // The fourth CAM file wraps a JPEG encoded with the second option on, and takes
    // camfile::PictureKindNewer as its kind instead of a plain number.
    WriteCamFile(jpeg::encode(smoothPicture(48, 32, 4), {50, true}), cam, camfile::PictureKindNewer);
    write("camerapic/corpus/cam/newer.cam", cam);
}

void propertiesSeeds()
{
    // name is the base of the .jpg path given to writeProps and of the .KXJ file of the same name;
    // choice -1 means no byte is appended.
    struct Seed {
        const char* name;
        test::Props props;
        int choice;  // appended past the record: the fuzz target's edition, picture kind and name case
    };
    const Seed seeds[] = {
        {"title", {QStringLiteral("Harbour at dawn"), {}, {}, 0}, -1},
        {"full",
         {QStringLiteral("Caf\u00e9 \u201cZ\u00fcrich\u201d \u20ac5"),
          {QStringLiteral("First line"), QStringLiteral("Second line \u00e6\u00f8\u00e5"), QString(300, u'x'),
           QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")},
          {QStringLiteral("boats"), QStringLiteral("Harbour"), QStringLiteral("morning"), QString(50, u'k')},
          1},
         22},
        {"rotated", {QString(), {QStringLiteral("turned")}, {QStringLiteral("b"), QStringLiteral("a")}, 3}, 29},
        {"video", {QStringLiteral("Clip"), {QStringLiteral("Moving")}, {}, 0}, 6},
        {"fn-lower",
         {QStringLiteral("\u0152uvre \u2122"), {}, {QStringLiteral("\u00e9t\u00e9"), QStringLiteral("Z")}, 2},
         14},
    };
    const QString folder = top + "/catalogue/corpus/properties";
    QDir().mkpath(folder);
    for (const Seed& s : seeds) {
        // The choice byte goes after whatever the writer put in the .KXJ file, since Append keeps
        // that content. Each choice in the table is below 256, so it fits the single byte.
        test::writeProps(folder + '/' + s.name + ".jpg", s.props);
        if (s.choice >= 0) {
            QFile f(folder + '/' + s.name + ".KXJ");
            if (!f.open(QIODevice::Append) || !f.putChar(static_cast<char>(s.choice)))
                throw std::runtime_error("cannot write " + f.fileName().toStdString());
        }
    }
    // Forty keywords, the most a file holds.
    test::Props forty;
    for (int i = 0; i < 40; ++i)
        forty.keywords.append(QStringLiteral("word%1").arg(i, 2, 10, QLatin1Char('0')));
    forty.orientation = 2;
    test::writeProps(folder + "/keywords.jpg", forty);
}

} // namespace

int main(int argc, char** argv)
{
    // Exit codes: 2 for wrong usage, 1 when a write fails, 0 otherwise.
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds <tests folder> <folder for the EXIF base pictures>\n");
        return 2;
    }
    try {
        top = QString::fromLocal8Bit(argv[1]);
        cameraSeeds();
        propertiesSeeds();
        top = QString::fromLocal8Bit(argv[2]);
        // Three base pictures of different sizes and qualities, written only after top has
        // switched to the second folder.
        write("picture.jpg", jpeg::encode(smoothPicture(64, 48, 5), {75, false}));
        write("thumb.jpg", jpeg::encode(camgen::testPicture(96, 72, 2), {90, false}));
        write("thumb-large.jpg", jpeg::encode(camgen::testPicture(160, 120, 3), {85, false}));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
