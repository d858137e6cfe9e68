/*
 * Records each drawing call as a closure in steps_ and plays the closures back in order on another
 * Canvas through replay. A font change is recorded and also applied at once to font_, so
 * textHeight and textWidth measure with the current font at the recording's dpi while the drawing
 * itself waits.
 */
#include "library/print/pagerecording.h"

#include <QFontMetrics>

namespace lumvane::print {

PageRecording::PageRecording(int dpi) : dpi_(dpi), font_(toQFont(PrintFont{}, dpi)) {}

void PageRecording::setFont(const PrintFont& font)
{
    font_ = toQFont(font, dpi_);
    steps_.push_back([font](Canvas& c) { c.setFont(font); });
}

// The text is ignored: the result is the font's line height, the same for any string.
int PageRecording::textHeight(const QString&) { return QFontMetrics(font_).height(); }

int PageRecording::textWidth(const QString& text) { return QFontMetrics(font_).horizontalAdvance(text); }

void PageRecording::drawText(int left, int top, const QString& text, const Box& clip)
{
    steps_.push_back([=](Canvas& c) { c.drawText(left, top, text, clip); });
}

void PageRecording::drawPicture(const Box& dest, const QImage& picture)
{
    steps_.push_back([=](Canvas& c) { c.drawPicture(dest, picture); });
}

void PageRecording::drawFrame(const Box& box)
{
    steps_.push_back([=](Canvas& c) { c.drawFrame(box); });
}

void PageRecording::replay(Canvas& target) const
{
    for (const auto& step : steps_)
        step(target);
}

} // namespace lumvane::print
