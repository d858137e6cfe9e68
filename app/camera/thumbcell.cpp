/*
 * Paints one thumbnail cell through a painter clipped to the cell. The cell is a raised tile in
 * the palette's button colour, with silver top and left edges and grey right and bottom edges.
 * Below a sunken well it draws the caption and an optional mark, scales the image into the well,
 * and adds a red frame when the cell is selected. The painter's state is saved at the start and
 * restored at the end, so the clip, font and pen set here never reach the caller.
 */
#include "app/camera/thumbcell.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPalette>

namespace lumvane {

namespace {

// Splits a 0xRRGGBB value into its three bytes; for example, ThumbCellSilver gives QColor(192,
// 192, 192).
QColor rgb(unsigned value) { return QColor(static_cast<int>(value >> 16 & 0xFF), static_cast<int>(value >> 8 & 0xFF), static_cast<int>(value & 0xFF)); }

// A line from (x1, y1) up to but not including (x2, y2), one pixel wide,
// horizontal or vertical.
void line(QPainter& p, int x1, int y1, int x2, int y2, const QColor& colour)
{
    // Equal y means a horizontal run whose width is the x distance, so (5,10)-(9,10) fills x 5 to
    // 8. Equal points give an empty rect that paints nothing.
    if (y1 == y2)
        p.fillRect(QRect(QPoint(std::min(x1, x2), y1), QSize(std::abs(x2 - x1), 1)), colour);
    else
        p.fillRect(QRect(QPoint(x1, std::min(y1, y2)), QSize(1, std::abs(y2 - y1))), colour);
}

void text(QPainter& p, int left, int top, int right, int bottom, const QString& s)
{
    // An empty or inverted box draws nothing, as happens in a narrow cell where right - 16 is at
    // or left of left + 6.
    if (right <= left || bottom <= top)
        return;
    p.drawText(QRect(left, top, right - left, bottom - top), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, s);
}

} // namespace

void DrawThumbnailCell(QPainter& canvas, const QRect& cell, bool movie, bool fine, bool selected,
                       const QString& caption, const QImage* thumbnail)
{
    const int left = cell.left();
    const int top = cell.top();
    // right and bottom are one past the last pixel, not QRect::right() and bottom().
    const int right = cell.left() + cell.width();
    const int bottom = cell.top() + cell.height();
    const QColor silver = rgb(ThumbCellSilver);
    const QColor grey = rgb(ThumbCellGrey);

    canvas.save();
    // IntersectClip narrows any clip the caller already set instead of replacing it.
    canvas.setClipRect(cell, Qt::IntersectClip);

    // The raised tile.
    const QRect tile(QPoint(left + 2, top + 2), QPoint(right - 3, bottom - 3));
    // A QRect built from two points includes both corners, so the tile covers left + 2 to right -
    // 3 inclusive.
    canvas.fillRect(tile, QApplication::palette().color(QPalette::Button));
    canvas.fillRect(QRect(tile.left(), tile.top(), 2, tile.height()), silver);
    canvas.fillRect(QRect(tile.left(), tile.top(), tile.width(), 2), silver);
    // The end points are one past tile.right() and tile.bottom() because line() leaves out its end
    // point; this lets the grey edges reach the bottom-right corner pixel.
    line(canvas, tile.right(), tile.top(), tile.right(), tile.bottom() + 1, grey);
    line(canvas, tile.left(), tile.bottom(), tile.right() + 1, tile.bottom(), grey);

    // Caption and mark.
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(7);
    canvas.setFont(font);
    canvas.setPen(selected ? QColor(Qt::red) : QColor(Qt::black));
    text(canvas, left + 6, top + 48, right - 16, bottom - 6, caption);
    // A mark is drawn only when an image is given; a movie shows "AVI" even when it is also fine.
    if (thumbnail && (movie || fine))
        text(canvas, right - 32, top + 48, right - 4, bottom - 6,
             movie ? QStringLiteral("AVI") : QStringLiteral("F"));

    // The sunken well from (left + 4, top + 4) to (right - 5, top + 43).
    const int wl = left + 4, wt = top + 4, wr = right - 5, wb = top + 43;
    // Grey on the top and left and silver on the right and bottom make the well look sunken. The
    // wb + 1 end closes the bottom-right corner.
    line(canvas, wl, wt, wl, wb, grey);
    line(canvas, wl, wt, wr, wt, grey);
    line(canvas, wr, wt, wr, wb + 1, silver);
    line(canvas, wl, wb, wr, wb, silver);

    // drawImage scales any image size into 52 x 36, which starts two pixels inside the well's
    // edge.
    if (thumbnail && !thumbnail->isNull())
        canvas.drawImage(QRect(left + 6, top + 6, 52, 36), *thumbnail);

    if (selected) {
        const QColor red(Qt::red);
        // The frame runs one pixel inside the cell; the exclusive end points keep x between left +
        // 1 and right - 2.
        line(canvas, left + 1, top + 1, right - 1, top + 1, red);
        line(canvas, left + 1, bottom - 2, right - 1, bottom - 2, red);
        line(canvas, left + 1, top + 1, left + 1, bottom - 1, red);
        line(canvas, right - 2, top + 1, right - 2, bottom - 1, red);
    }
    canvas.restore();
}

} // namespace lumvane
