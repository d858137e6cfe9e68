/*
 * Builds the small pictures and files the main-window tests load, and reads them back. quarters
 * paints four coloured quadrants and jpegBytes encodes a picture at quality 95; writeJpeg and
 * writeCam pass that encoding to writeBytes, which makes the parent folders before writing.
 * cornerColour and colourName turn a decoded picture back into one letter per corner, so a turned
 * or flipped picture can be told from the letters.
 */
#include "tests/mainpages/fixtures.h"

#include "library/camerapic/camfile.h"
#include "library/pixel/jpegimage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace lumvane::test {

ShownMainWindow::ShownMainWindow()
{
    form.InitMainWindow({});
    form.show();
}

QImage quarters(int w, int h)
{
    QImage image(w, h, QImage::Format_BGR888);
    QPainter p(&image);
    // The right and bottom quarters use w - w / 2 and h - h / 2, so odd sizes leave no unpainted
    // strip: for w = 41 the left quarter is 20 wide and the right one 21 wide, starting at 20.
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::white);
    return image;
}

QImage greyPicture(int w, int h, int level)
{
    QImage image(w, h, QImage::Format_BGR888);
    image.fill(QColor(level, level, level));
    return image;
}

QByteArray jpegBytes(const QImage& image)
{
    JpegImage jpeg;
    jpeg.setQuality(95);
    jpeg.setBitmap(image);
    return jpeg.data();
}

QString writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // If the file cannot be opened, nothing is written, but the path is still returned.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

QString writeJpeg(const QString& path, int w, int h) { return writeBytes(path, jpegBytes(quarters(w, h))); }

QString writeCam(const QString& path, int w, int h)
{
    QByteArray cam;
    WriteCamFile(jpegBytes(quarters(w, h)), cam, 5);
    return writeBytes(path, cam);
}

QColor cornerColour(const QImage& image, int corner)
{
    // Samples 2 pixels in from each edge, away from the quadrant borders: an odd corner number
    // picks the right side, corners 2 and 3 the bottom.
    const int x = corner % 2 ? image.width() - 3 : 2;
    const int y = corner / 2 ? image.height() - 3 : 2;
    return image.pixelColor(x, y);
}

char colourName(const QColor& c)
{
    // White is tested first because a white pixel would also pass each single-channel test below.
    if (c.red() > 160 && c.green() > 160 && c.blue() > 160)
        return 'W';
    if (c.red() > 160)
        return 'R';
    if (c.green() > 160)
        return 'G';
    if (c.blue() > 160)
        return 'B';
    return '?';
}

} // namespace lumvane::test
