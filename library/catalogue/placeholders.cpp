// The seven placeholder pictures of the catalogue grid, drawn once in the
// 16 colours of the classic palette: a grey tile with a light caption strip
// along its bottom, and the picture for its kind above the strip.

#include "library/catalogue/thumbnails.h"

#include "platform/error.h"

#include <QPainter>
#include <QPolygon>

#include <array>
#include <mutex>

namespace lumvane {

namespace {

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kSilver(192, 192, 192);
const QColor kGrey(128, 128, 128);
const QColor kYellow(255, 255, 0);
const QColor kOlive(128, 128, 0);
const QColor kNavy(0, 0, 128);

// 5 x 7 glyphs, one string per row, '#' set.
using Glyph = std::array<const char*, 7>;
// Only '?', 'A', 'V' and 'I' have glyphs; any other character is drawn as the question mark.
const Glyph& glyph(char c)
{
    static const Glyph question{" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "};
    static const Glyph a{" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"};
    static const Glyph v{"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "};
    static const Glyph i{"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"};
    switch (c) {
    case 'A': return a;
    case 'V': return v;
    case 'I': return i;
    default: return question;
    }
}

void drawText(QPainter& p, const char* text, int centreX, int top, int scale, const QColor& colour)
{
    const int n = static_cast<int>(qstrlen(text));
    // Each glyph is 5 cells wide plus one blank column, so n glyphs span 6n − 1 cells. "AVI" at
    // scale 3 is 17 × 3 = 51 pixels wide and starts at x 40 − 25 = 15.
    int x = centreX - (n * 6 - 1) * scale / 2;
    for (int k = 0; k < n; ++k, x += 6 * scale) {
        const Glyph& g = glyph(text[k]);
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (g[static_cast<size_t>(row)][col] == '#')
                    p.fillRect(x + col * scale, top + row * scale, scale, scale, colour);
    }
}

// Every placeholder is 80 × 80 with a white top and left edge and a grey bottom and right edge;
// the caption strip covers x 3..76 and y 62..77.
void tile(QPainter& p)
{
    p.fillRect(0, 0, 80, 80, kSilver);
    p.fillRect(0, 0, 80, 1, kWhite);
    p.fillRect(0, 0, 1, 80, kWhite);
    p.fillRect(0, 79, 80, 1, kGrey);
    p.fillRect(79, 0, 1, 80, kGrey);
    // Caption strip.
    p.fillRect(3, 62, 74, 16, kWhite);
    p.fillRect(3, 62, 74, 1, kGrey);
    p.fillRect(3, 62, 1, 16, kGrey);
}

void filmFrame(QPainter& p)
{
    p.fillRect(4, 3, 72, 56, kBlack);
    // Ten sprocket holes, at x 7, 14 … 70, run along the top and bottom of the black frame.
    for (int x = 7; x < 74; x += 7) {
        p.fillRect(x, 4, 3, 2, kWhite);
        p.fillRect(x, 56, 3, 2, kWhite);
    }
    // The grey window (8, 7)-(72, 55) is the same rectangle as kCamArea in the thumbnail code,
    // where a CAM picture is drawn over it.
    p.fillRect(8, 7, 64, 48, kGrey);
}

void folder(QPainter& p)
{
    const QPolygon body({QPoint(14, 18), QPoint(32, 18), QPoint(36, 23), QPoint(66, 23), QPoint(66, 54), QPoint(14, 54)});
    p.setPen(kOlive);
    p.setBrush(kYellow);
    p.drawPolygon(body);
    p.drawLine(14, 28, 66, 28);
}

// Numbers 1 to 7 select the drawing. Number 2 is the bare tile that JPEG thumbnails are drawn
// onto, and 1 is the film frame used for CAM thumbnails.
QImage draw(int number)
{
    QImage img(80, 80, QImage::Format_RGB32);
    QPainter p(&img);
    tile(p);
    switch (number) {
    case 1:
        filmFrame(p);
        drawText(p, "?", 40, 20, 3, kWhite);
        break;
    case 2:
        break;
    case 3:
        folder(p);
        break;
    case 4:
        p.setPen(kBlack);
        p.setBrush(kWhite);
        // A white page whose top-right corner is cut from (48, 8) to (56, 16); the polyline then
        // draws the fold.
        p.drawPolygon(QPolygon({QPoint(24, 8), QPoint(48, 8), QPoint(56, 16), QPoint(56, 56), QPoint(24, 56)}));
        p.drawPolyline(QPolygon({QPoint(48, 8), QPoint(48, 16), QPoint(56, 16)}));
        break;
    case 5:
        p.fillRect(5, 4, 70, 55, kBlack);
        p.fillRect(8, 7, 64, 49, kWhite);
        drawText(p, "?", 40, 21, 3, kNavy);
        break;
    case 6: {
        folder(p);
        // Bent arrow: up from the right, then left along the top.
        p.setPen(QPen(kNavy, 3));
        p.drawPolyline(QPolygon({QPoint(52, 48), QPoint(52, 36), QPoint(32, 36)}));
        p.setPen(Qt::NoPen);
        p.setBrush(kNavy);
        // The arrowhead points left with its tip at x 25; its base at x 33 spans y 30..42 and
        // overlaps the shaft, which ends at x 32.
        p.drawPolygon(QPolygon({QPoint(25, 36), QPoint(33, 30), QPoint(33, 42)}));
        break;
    }
    case 7:
        filmFrame(p);
        drawText(p, "AVI", 40, 21, 3, kWhite);
        break;
    default:
        break;
    }
    p.end();
    // The result is converted to BGR888, the three-byte layout that StretchDraw copies pixel by
    // pixel.
    return img.convertToFormat(QImage::Format_BGR888);
}

} // namespace

const QImage& Placeholder(int number)
{
    // All seven are drawn on the first call only, and call_once makes concurrent first calls wait
    // for that one drawing. The thumbnail code copies a placeholder before drawing on it.
    static std::array<QImage, 7> pictures;
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i < 7; ++i)
            pictures[static_cast<size_t>(i)] = draw(i + 1);
    });
    // The range check comes after the one-time drawing, so even a bad first number draws all seven
    // before raising.
    if (number < 1 || number > 7)
        throw Error("Unknown placeholder picture");
    return pictures[static_cast<size_t>(number - 1)];
}

} // namespace lumvane
