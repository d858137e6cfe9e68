#pragma once
// Drawing on a page or a sheet: what the print buffer and the contact-sheet
// composer need, on top of a QPainter. Coordinates are device units (printer
// dots or sheet pixels).

#include "library/print/layout.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <cstdint>
#include <span>

class QPainter;

namespace lumvane::print {

// Font style bits as stored in the settings.
enum FontStyleBit : uint8_t {
    StyleBold = 1,
    StyleItalic = 2,
    StyleUnderline = 4,
    StyleStrikeOut = 8,
};

// A font as the settings keep it: name, size in points, colour value (red in
// bits 0..7, green 8..15, blue 16..23) and style bits.
struct PrintFont {
    QString name = QStringLiteral("Arial");
    int size = 8;
    uint32_t colour = 0;
    uint8_t style = 0;

    friend bool operator==(const PrintFont&, const PrintFont&) = default;
};

// The font at a device resolution: its height in whole device units is the
// point size scaled by dpi / 72, rounded, as printer and screen fonts are.
QFont toQFont(const PrintFont& font, int dpi);
QColor toQColor(uint32_t colour);
uint32_t toColourValue(const QColor& colour);

// The drawing operations of a page. Callers set a font before text calls.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void setFont(const PrintFont& font) = 0;
    // Height (ascent + descent) and advance width of text in the current font.
    virtual int textHeight(const QString& text) = 0;
    virtual int textWidth(const QString& text) = 0;
    // Text with its top-left corner at (left, top), transparent background,
    // clipped to clip.
    virtual void drawText(int left, int top, const QString& text, const Box& clip) = 0;
    // A 24-bit picture stretched onto dest with a plain copy (no smoothing).
    virtual void drawPicture(const Box& dest, const QImage& picture) = 0;
    // A 1-unit black outline along the inside of box.
    virtual void drawFrame(const Box& box) = 0;
};

// Frames around a picture rectangle: for each distance d a 1-unit outline d
// units outside the picture (d = 1 touches it).
void drawFramesAround(Canvas& canvas, const Box& picture, std::span<const int> distances);

// Canvas over an active QPainter; fonts are scaled by dpi.
class PainterCanvas : public Canvas {
public:
    PainterCanvas(QPainter& painter, int dpi);

    void setFont(const PrintFont& font) override;
    int textHeight(const QString& text) override;
    int textWidth(const QString& text) override;
    void drawText(int left, int top, const QString& text, const Box& clip) override;
    void drawPicture(const Box& dest, const QImage& picture) override;
    void drawFrame(const Box& box) override;

private:
    QPainter& painter_;
    int dpi_;
    QFont font_;
    QColor colour_;
};

} // namespace lumvane::print
