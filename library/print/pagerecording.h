#pragma once
// A page kept as its drawing steps, to be painted later in one go. Text is
// measured as it would be on a device of the given resolution.

#include "library/print/canvas.h"

#include <QFont>

#include <functional>
#include <vector>

namespace lumvane::print {

class PageRecording : public Canvas {
public:
    explicit PageRecording(int dpi);

    void setFont(const PrintFont& font) override;
    int textHeight(const QString& text) override;
    int textWidth(const QString& text) override;
    void drawText(int left, int top, const QString& text, const Box& clip) override;
    void drawPicture(const Box& dest, const QImage& picture) override;
    void drawFrame(const Box& box) override;

    // Draws every step on target, in order.
    void replay(Canvas& target) const;

private:
    int dpi_;
    QFont font_;
    std::vector<std::function<void(Canvas&)>> steps_;
};

} // namespace lumvane::print
