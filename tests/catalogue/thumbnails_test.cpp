/*
 * Tests the 80 x 80 thumbnail tiles built for JPG and CAM pictures. MakeJPEGThumbnail either
 * decodes the picture, fits it into an area of a placeholder tile and reports its true size, or
 * draws from the Exif header and reports width 0. Which path it takes depends on the first
 * segment's length, and the helpers build Exif files with chosen lengths to probe each band. Other
 * tests cover FitArea's arithmetic, DrawEmbeddedThumbnail on embedded JPEG and raw data, the seven
 * placeholder tiles, and CAM thumbnails in a film frame, with the edition changing what gets
 * decoded.
 */
#include "library/camerapic/camfile.h"
#include "library/catalogue/thumbnails.h"
#include "library/pixel/jpeg.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "tests/catalogue/helpers.h"
#include "tests/support/test_env.h"
#include "tools/camgen/camgen.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace lumvane;

namespace {

// A picture filled with one colour, in the 24-bit BGR format the thumbnails use.
QImage solid(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_BGR888);
    img.fill(c);
    return img;
}

QByteArray jpegOf(const QImage& img, int quality = 90) { return jpeg::encode(img, {quality, false}); }

QColor at(const QImage& img, int x, int y) { return img.pixelColor(x, y); }

// The mean colour of a 5 x 5 block around (x, y).
QColor meanAt(const QImage& img, int x, int y)
{
    // Sums 25 pixels and divides with truncation, so (x, y) must be at least 2 pixels from every
    // edge.
    int r = 0, g = 0, b = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QColor c = img.pixelColor(x + dx, y + dy);
            r += c.red();
            g += c.green();
            b += c.blue();
        }
    return QColor(r / 25, g / 25, b / 25);
}

bool near(QColor a, QColor b, int tolerance = 40)
{
    // True when each channel differs by at most tolerance; pixels copied from a placeholder are
    // compared exactly instead.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// A JPEG file whose first segment is an APP1 "Exif" segment of length n (the
// length field included) holding payload, followed by an optional comment
// segment (to make the file long) and the rest of jpeg.
QByteArray exifFile(int n, const QByteArray& payload, const QByteArray& jpeg, int padding)
{
    // The body (identifier, its two zero bytes and payload) is zero-padded or cut to n - 2 bytes,
    // because the two-byte length n counts itself.
    QByteArray segment("Exif\0\0", 6);
    segment += payload;
    segment = segment.leftJustified(n - 2, '\0', true);
    QByteArray out("\xFF\xD8\xFF\xE1", 4);
    // The length is big-endian, so n = 2000 is written as 0x07 0xD0.
    out += char(n >> 8);
    out += char(n & 0xFF);
    out += segment;
    if (padding > 0) {
        // A comment segment whose length also counts its own two bytes; padding grows the file but
        // not the Exif segment.
        out += QByteArray("\xFF\xFE", 2);
        out += char((padding + 2) >> 8);
        out += char((padding + 2) & 0xFF);
        out += QByteArray(padding, 'c');
    }
    // The JPEG's own start-of-image marker is skipped, since out already begins with one.
    out += jpeg.mid(2);
    return out;
}

// What MakeJPEGThumbnail fills in: the tile, plus the picture size it reports.
struct Thumb {
    QImage image;
    int width = 0;
    int height = 0;
};

Thumb thumbOf(const QString& path)
{
    Thumb t;
    MakeJPEGThumbnail(path, t.image, t.width, t.height);
    return t;
}

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

} // namespace

TEST(Thumbnails, FitAreasUseExtendedPrecision)
{
    // The area is the largest one with the picture's proportions inside the 70 x 55 box at (5, 4),
    // centred in it. For 250 x 13 the height is 70 * 13 / 250 = 3.64, rounded to 4, and the top is
    // 4 + 25 = 29; 140 x 110 fills the box exactly.
    struct Case { int w, h; QRect area; };
    const Case cases[] = {
        {80, 60, QRect(QPoint(5, 5), QPoint(74, 57))},   // 640 x 480: h' 53 (a hair above 52.5), t 1
        {60, 80, QRect(QPoint(19, 4), QPoint(59, 58))},  // 480 x 640: w' 41, l 14
        {70, 55, QRect(5, 4, 70, 55)},
        {140, 110, QRect(5, 4, 70, 55)},
        {250, 13, QRect(5, 4 + (55 - 4) / 2, 70, 4)},    // 2000 x 100 at 1/8
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitArea(c.w, c.h), c.area) << c.w << "x" << c.h;
}

TEST(Thumbnails, DecodedPicturesAreFittedOnThePlainTile)
{
    const QString dir = test::freshDir("thumb-decode");
    struct Case { int w, h; QRect area; };
    // Pictures smaller than the box are enlarged as well: 160 x 120 gets the same area as 640 x
    // 480.
    const Case cases[] = {
        {640, 480, QRect(QPoint(5, 5), QPoint(74, 57))},
        {480, 640, QRect(QPoint(19, 4), QPoint(59, 58))},
        {320, 240, QRect(QPoint(5, 5), QPoint(74, 57))},
        {160, 120, QRect(QPoint(5, 5), QPoint(74, 57))},
        {2000, 100, QRect(5, 4 + (55 - 4) / 2, 70, 4)},  // the true size is kept: 2000 x 100
    };
    for (const Case& c : cases) {
        const QString path = dir + QStringLiteral("/p%1x%2.jpg").arg(c.w).arg(c.h);
        test::writeBytes(path, jpegOf(solid(c.w, c.h, kBlue)));
        // A plain JPEG without an Exif segment, so it takes the decoding path.
        ASSERT_FALSE(IsExifFile(path));
        const Thumb t = thumbOf(path);
        EXPECT_EQ(t.width, c.w);
        EXPECT_EQ(t.height, c.h);
        ASSERT_EQ(t.image.size(), QSize(80, 80));
        EXPECT_EQ(t.image.format(), QImage::Format_BGR888);
        // Inside the area pixels must be near blue, and outside they must equal tile 2 exactly, so
        // the picture is drawn onto Placeholder(2) without spilling past its area.
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                if (c.area.contains(x, y))
                    ASSERT_TRUE(near(at(t.image, x, y), kBlue)) << c.w << " " << x << "," << y;
                else
                    ASSERT_EQ(at(t.image, x, y), at(Placeholder(2), x, y)) << c.w << " " << x << "," << y;
            }
    }
}

TEST(Thumbnails, BrokenFilesRaise)
{
    const QString dir = test::freshDir("thumb-broken");
    const QByteArray good = jpegOf(solid(64, 64, kBlue));
    // The first third of a valid JPEG, plain text and a missing file must each raise Error rather
    // than yield a tile.
    test::writeBytes(dir + "/cut.jpg", good.left(good.size() / 3));
    test::writeBytes(dir + "/text.jpg", "not a picture at all");
    for (const char* name : {"/cut.jpg", "/text.jpg", "/missing.jpg"}) {
        Thumb t;
        EXPECT_THROW(MakeJPEGThumbnail(dir + name, t.image, t.width, t.height), Error) << name;
    }
    EXPECT_FALSE(IsExifFile(dir + "/missing.jpg"));
    // Nine bytes holding an APP1 marker and length, but the Exif identifier stops after three
    // letters, so the file is not taken as Exif.
    test::writeBytes(dir + "/short.jpg", QByteArray("\xFF\xD8\xFF\xE1\x00\x10" "Exi", 9));
    EXPECT_FALSE(IsExifFile(dir + "/short.jpg"));
}

TEST(Thumbnails, ExifSegmentLengthLimits)
{
    const QString dir = test::freshDir("thumb-limits");
    const QByteArray blue = jpegOf(solid(640, 480, kBlue));
    const QColor black(0, 0, 0);
    const QColor rawZero(0, 135, 0);  // Y, Cb, Cr all 0 in the raw layout
    struct Case { const char* what; int n; int padding; QColor centre; QPoint inside; QPoint outside; };
    // The cases mark the bands of the APP1 length n. Below 2000 and above 20000 the picture is
    // decoded. From 2000 to 20000 the header is used, leaving the area black up to 9600 and
    // reading it as raw data from 9601. The inside and outside points pin an edge of the area the
    // header draws into.
    const Case cases[] = {
        {"1999 decodes", 1999, 20000, kBlue, {40, 30}, {40, 2}},
        {"2000 uses the header", 2000, 20000, black, {6, 30}, {5, 30}},
        {"9600 draws nothing", 9600, 20000, black, {6, 30}, {5, 30}},
        {"9601 draws raw data", 9601, 20000, rawZero, {4, 30}, {3, 30}},
        {"20000 uses the header", 20000, 1000, rawZero, {75, 57}, {76, 58}},
        {"20001 decodes", 20001, 1000, kBlue, {40, 30}, {40, 2}},
        {"short file decodes", 5000, 0, kBlue, {40, 30}, {40, 2}},
    };
    for (const Case& c : cases) {
        const QString path = dir + QStringLiteral("/n%1.jpg").arg(c.n);
        const QByteArray file = exifFile(c.n, QByteArray(), blue, c.padding);
        test::writeBytes(path, file);
        ASSERT_TRUE(IsExifFile(path));
        const Thumb t = thumbOf(path);
        EXPECT_TRUE(near(at(t.image, 40, 30), c.centre, 2)) << c.what;
        EXPECT_TRUE(near(at(t.image, c.inside.x(), c.inside.y()), c.centre, 2)) << c.what;
        EXPECT_EQ(at(t.image, c.outside.x(), c.outside.y()), at(Placeholder(2), c.outside.x(), c.outside.y())) << c.what;
        // Only decoded tiles report the picture's size; header tiles report width 0.
        const bool decoded = c.centre == kBlue;
        EXPECT_EQ(t.width, decoded ? 640 : 0) << c.what;
    }
}

TEST(Thumbnails, EmbeddedPicturesAndRawData)
{
    QImage target(80, 60, QImage::Format_BGR888);

    // Raw 4:2:2 data: Y 76, Cb 85, Cr 255 is (254, 0, 0) with truncating divisions.
    QByteArray raw;
    // 2400 groups of four bytes, each holding two pixels, fill the 80 x 60 target exactly.
    for (int i = 0; i < 2400; ++i)
        raw += QByteArray("\x4C\x4C\x55\xFF", 4);
    target.fill(Qt::black);
    // The 50 leading zero bytes must not become pixels: both corners come out red.
    DrawEmbeddedThumbnail(QByteArray(50, '\0') + raw, target);
    EXPECT_EQ(at(target, 0, 0), QColor(254, 0, 0));
    EXPECT_EQ(at(target, 79, 59), QColor(254, 0, 0));

    // An embedded JPEG with a JFIF marker after its start of image is drawn.
    const QByteArray thumb = jpegOf(solid(160, 120, kRed));
    // The case relies on the encoder starting its output with start-of-image followed by a JFIF
    // marker.
    ASSERT_TRUE(thumb.startsWith("\xFF\xD8\xFF\xE0"));
    target.fill(Qt::black);
    // The JPEG is found after 100 filler bytes and decoded despite the trailing zeros.
    DrawEmbeddedThumbnail(QByteArray(100, 'x') + thumb + QByteArray(10000, '\0'), target);
    EXPECT_TRUE(near(at(target, 40, 30), kRed, 4));

    // A damaged embedded JPEG leaves the target alone.
    target.fill(Qt::black);
    // With only the first 300 bytes of the JPEG, drawing fails without throwing and the black
    // target stays as it was.
    DrawEmbeddedThumbnail(QByteArray(100, 'x') + thumb.left(300), target);
    EXPECT_EQ(at(target, 40, 30), QColor(0, 0, 0));
}

TEST(Thumbnails, ThumbnailsWrittenByExiftool)
{
    const QString exiftool = QStandardPaths::findExecutable("exiftool");
    // Needs the exiftool program on the path to write real Exif thumbnails; the test is skipped
    // otherwise.
    if (exiftool.isEmpty())
        GTEST_SKIP() << "exiftool is not installed";
    const QString dir = test::freshDir("thumb-exiftool");
    test::writeBytes(dir + "/thumb.jpg", jpegOf(camgen::testPicture(160, 120, 1).convertToFormat(QImage::Format_BGR888), 95));
    // A red picture with fine noise, so its JPEG is a few kilobytes as a camera's is.
    QImage red = solid(160, 120, kRed);
    uint32_t seed = 7;
    for (int y = 0; y < red.height(); ++y)
        for (int x = 0; x < red.width(); ++x) {
            // A linear congruential step; v is the top five bits, 0 to 31, so each pixel is red
            // with a little noise.
            seed = seed * 1103515245u + 12345u;
            const int v = int(seed >> 27);
            red.setPixelColor(x, y, QColor(255 - v, v, v));
        }
    test::writeBytes(dir + "/red.jpg", jpegOf(red, 90));
    struct Case { const char* name; const char* thumb; QStringList extra; QPoint inside; QPoint outside; };
    const Case cases[] = {
        {"small.jpg", "red.jpg", {}, {6, 30}, {5, 30}},
        {"large.jpg", "red.jpg", {"-UserComment=" + QString(9000, 'u')}, {4, 30}, {3, 30}},
    };
    for (const Case& c : cases) {
        const QString path = dir + "/" + c.name;
        test::writeBytes(path, jpegOf(camgen::testPicture(1024, 768, 2).convertToFormat(QImage::Format_BGR888), 92));
        // Removing the JFIF tags puts APP1 first, so its length sits at bytes 4 and 5.
        QStringList args{"-q", "-overwrite_original", "-JFIF:all=", QStringLiteral("-ThumbnailImage<=%1/%2").arg(dir, c.thumb)};
        args += c.extra;
        args += path;
        ASSERT_EQ(QProcess::execute(exiftool, args), 0);
        ASSERT_TRUE(IsExifFile(path)) << c.name;
        const QByteArray head = test::readBytes(path);
        const int n = uint8_t(head[4]) * 256 + uint8_t(head[5]);
        // The length band must match the case: above 9600 only for the large file.
        EXPECT_EQ(n > 9600, c.inside.x() == 4) << c.name << " " << n;
        // Both files must be at least 2000, which keeps them in the band where the header is used.
        EXPECT_GE(n, 2000) << c.name;
        const Thumb t = thumbOf(path);
        EXPECT_EQ(t.width, 0) << c.name;  // the header served: the size stays unknown
        EXPECT_TRUE(near(meanAt(t.image, 40, 30), kRed, 30)) << c.name;
        EXPECT_TRUE(near(at(t.image, c.inside.x(), c.inside.y()), kRed, 60)) << c.name;
        EXPECT_EQ(at(t.image, c.outside.x(), c.outside.y()), at(Placeholder(2), c.outside.x(), c.outside.y())) << c.name;
        {
            ScopedEdition md(EditionId::MD);  // learns the size from the picture as well
            const Thumb m = thumbOf(path);
            EXPECT_EQ(m.width, 1024);
            EXPECT_EQ(m.height, 768);
            EXPECT_TRUE(near(meanAt(m.image, 40, 30), kRed, 30));
        }
    }
}

TEST(Thumbnails, PlaceholdersAreTilesWithACaptionStrip)
{
    // Tiles 1 to 7 share an 80 x 80 grey body and a white caption strip but differ elsewhere;
    // index 8 is out of range and raises Error.
    for (int i = 1; i <= 7; ++i) {
        const QImage& p = Placeholder(i);
        ASSERT_EQ(p.size(), QSize(80, 80));
        EXPECT_EQ(p.format(), QImage::Format_BGR888);
        EXPECT_EQ(at(p, 40, 70), QColor(255, 255, 255)) << i;  // caption strip
        EXPECT_EQ(at(p, 1, 40), QColor(192, 192, 192)) << i;   // grey tile
    }
    EXPECT_NE(Placeholder(1), Placeholder(7));
    EXPECT_NE(Placeholder(3), Placeholder(6));
    EXPECT_THROW(Placeholder(8), Error);
}

TEST(Thumbnails, CamFilesInTheFilmFrame)
{
    const QString dir = test::freshDir("thumb-cam");
    QImage red(640, 480, QImage::Format_BGR888);
    red.fill(kRed);
    QByteArray cam;
    // One CAM file wraps a JPEG and is reported as fine; the other wraps raw data and is not.
    WriteCamFile(jpegOf(red), cam, 4);
    test::writeBytes(dir + "/fine.cam", cam);
    WriteCamFile(camgen::makeRaw(solid(480, 240, kRed), camgen::Layout::Standard).raw, cam, 1);
    test::writeBytes(dir + "/normal.cam", cam);
    // broken.cam holds the first 40 bytes of the raw CAM, because cam was overwritten by the
    // second WriteCamFile.
    test::writeBytes(dir + "/broken.cam", cam.left(40));

    // The picture's area inside tile 1, the film frame; pixels are sampled every third row and
    // column.
    const QRect area(8, 7, 64, 48);
    for (const char* name : {"fine.cam", "normal.cam"}) {
        QImage thumb;
        bool fine = false;
        MakeCAMThumbnail(dir + "/" + name, thumb, fine);
        EXPECT_EQ(fine, QByteArray(name) == "fine.cam") << name;
        ASSERT_EQ(thumb.size(), QSize(80, 80));
        for (int y = 0; y < 80; y += 3)
            for (int x = 0; x < 80; x += 3) {
                if (area.contains(x, y))
                    ASSERT_TRUE(near(at(thumb, x, y), kRed, 40)) << name << " " << x << "," << y;
                else
                    ASSERT_EQ(at(thumb, x, y), at(Placeholder(1), x, y)) << name << " " << x << "," << y;
            }
    }
    QImage thumb;
    bool fine = false;
    EXPECT_THROW(MakeCAMThumbnail(dir + "/broken.cam", thumb, fine), Error);
    {
        ScopedEdition fn(EditionId::FN);  // no CAM decoder: the frame with an empty area
        MakeCAMThumbnail(dir + "/fine.cam", thumb, fine);
        EXPECT_FALSE(fine);
        EXPECT_EQ(at(thumb, 40, 30), QColor(0, 0, 0));
        EXPECT_EQ(at(thumb, 2, 2), at(Placeholder(1), 2, 2));
    }
}
