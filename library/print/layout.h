#pragma once
// Page layout shared by the print buffer and the contact-sheet composer: the
// cell grid of a page and the fitting of a picture into a rectangle.
//
// Rectangles are kept as left, top, right, bottom with right and bottom just
// outside, so a cell of width w spans the columns left .. left + w - 1.

#include <QRect>

namespace lumvane::print {

struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    // The box grown by d on every side (d < 0 shrinks it).
    Box inflated(int d) const { return {left - d, top - d, right + d, bottom + d}; }
    QRect toRect() const { return QRect(left, top, width(), height()); }

    friend bool operator==(const Box&, const Box&) = default;
};

// Cell k (1-based, filled row by row) of a rows x columns grid on an area of
// width x height units, with a gap of margin x width (x height) before the
// first cell, between cells and after the last. Rounding halves to even.
Box cellBox(int k, int rows, int columns, double margin, int width, int height);

// The part of rect that a picture of pictureWidth x pictureHeight fills when
// it keeps its proportions: the longer side fills the rectangle and the other
// is centred (the half difference rounded towards zero on each side).
// A degenerate rectangle or picture leaves rect as it is.
Box fitPicture(const Box& rect, int pictureWidth, int pictureHeight);

} // namespace lumvane::print
