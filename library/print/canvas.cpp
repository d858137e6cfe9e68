/*
 * Converts stored font and colour settings to Qt types and draws text, pictures and frames through
 * a borrowed QPainter. Each text call uses the font and colour that setFont last converted. The
 * drawing calls save and restore the painter state, so settings such as the clip do not carry over
 * to later drawing.
 */
#include "library/print/canvas.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace lumvane::print {

QFont toQFont(const PrintFont& font, int dpi)
{
    QFont f(font.name);
    // Points become device pixels at dpi / 72. For example, 8 pt at 300 dpi gives 33.3, which
    // rounds to 33, and the result is never less than 1.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size * static_cast<double>(dpi) / 72.0))));
    f.setBold(font.style & StyleBold);
    f.setItalic(font.style & StyleItalic);
    f.setUnderline(font.style & StyleUnderline);
    f.setStrikeOut(font.style & StyleStrikeOut);
    return f;
}

QColor toQColor(uint32_t colour)
{
    // Red sits in the low byte, so 0x0000FF is pure red.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

uint32_t toColourValue(const QColor& colour)
{
    return static_cast<uint32_t>(colour.red()) | static_cast<uint32_t>(colour.green()) << 8 |
           static_cast<uint32_t>(colour.blue()) << 16;
}

void drawFramesAround(Canvas& canvas, const Box& picture, std::span<const int> distances)
{
    // Each outline is the picture box grown by d, so distances {1, 3} leave a one-unit gap between
    // the two lines.
    for (int d : distances)
        canvas.drawFrame(picture.inflated(d));
}

PainterCanvas::PainterCanvas(QPainter& painter, int dpi) : painter_(painter), dpi_(dpi)
{
    setFont(PrintFont{});
}

void PainterCanvas::setFont(const PrintFont& font)
{
    font_ = toQFont(font, dpi_);
    colour_ = toQColor(font.colour);
}

int PainterCanvas::textHeight(const QString&) { return QFontMetrics(font_).height(); }

int PainterCanvas::textWidth(const QString& text) { return QFontMetrics(font_).horizontalAdvance(text); }

void PainterCanvas::drawText(int left, int top, const QString& text, const Box& clip)
{
    if (clip.isEmpty())
        return;
    painter_.save();
    painter_.setClipRect(clip.toRect());
    painter_.setFont(font_);
    painter_.setPen(colour_);
    painter_.setBackgroundMode(Qt::TransparentMode);
    // QPainter places text by its baseline, so the ascent is added to put the top of the text at
    // top.
    painter_.drawText(QPoint(left, top + QFontMetrics(font_).ascent()), text);
    painter_.restore();
}

void PainterCanvas::drawPicture(const Box& dest, const QImage& picture)
{
    if (dest.isEmpty() || picture.isNull())
        return;
    painter_.save();
    // Smoothing is turned off so the stretch copies pixels plainly, as Canvas requires.
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_.drawImage(dest.toRect(), picture);
    painter_.restore();
}

void PainterCanvas::drawFrame(const Box& box)
{
    if (box.isEmpty())
        return;
    const QRect r = box.toRect();
    // QRect bottom() and right() are the last row and column inside the rectangle, so all four
    // lines lie within box.
    painter_.fillRect(QRect(r.left(), r.top(), r.width(), 1), Qt::black);
    painter_.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), Qt::black);
    painter_.fillRect(QRect(r.left(), r.top(), 1, r.height()), Qt::black);
    painter_.fillRect(QRect(r.right(), r.top(), 1, r.height()), Qt::black);
}

} // namespace lumvane::print
