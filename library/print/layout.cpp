#include "library/print/layout.h"

#include <algorithm>
#include <cmath>

namespace lumvane::print {

namespace {
// Nearest integer, halves to even; kept inside the int range so that silly
// layouts (huge grids, huge margins) give silly rectangles, never overflow.
int roundEven(double v)
{
    constexpr double limit = 1 << 28;
    return static_cast<int>(std::nearbyint(std::clamp(v, -limit, limit)));
}

// Start and length of cell number index (1-based) along one side.
void along(int index, int cells, double margin, int extent, int& start, int& length)
{
    const int gap = roundEven(extent * margin);
    length = roundEven((extent - (cells + 1.0) * gap) / cells);
    start = roundEven(static_cast<double>(index) * gap + (index - 1.0) * length);
}
} // namespace

Box cellBox(int k, int rows, int columns, double margin, int width, int height)
{
    if (rows < 1 || columns < 1 || k < 1)
        return {};
    const int c = (k - 1) % columns + 1;
    const int r = (k - 1) / columns + 1;
    Box b;
    int cw = 0, ch = 0;
    along(c, columns, margin, width, b.left, cw);
    along(r, rows, margin, height, b.top, ch);
    b.right = b.left + cw;
    b.bottom = b.top + ch;
    return b;
}

Box fitPicture(const Box& rect, int pictureWidth, int pictureHeight)
{
    Box b = rect;
    if (rect.isEmpty() || pictureWidth <= 0 || pictureHeight <= 0)
        return b;
    const double cellAspect = static_cast<double>(rect.width()) / rect.height();
    const double pictureAspect = static_cast<double>(pictureWidth) / pictureHeight;
    if (pictureAspect > cellAspect) {
        const int newHeight = roundEven(rect.height() * cellAspect / pictureAspect);
        const int d = (rect.height() - newHeight) / 2;
        b.top += d;
        b.bottom -= d;
    } else if (pictureAspect < cellAspect) {
        const int newWidth = roundEven(rect.width() * pictureAspect / cellAspect);
        const int d = (rect.width() - newWidth) / 2;
        b.left += d;
        b.right -= d;
    }
    return b;
}

} // namespace lumvane::print
