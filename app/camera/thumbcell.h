#pragma once
// The cell of one camera thumbnail, as the camera grid, the delete
// confirmation and the capture panels draw it: a raised button-face tile with
// the 52 x 36 thumbnail in a sunken well, the caption below it, an "AVI" or
// "F" mark for movies and fine pictures, and a red frame when selected.

#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

namespace lumvane {

// Colours as the cell uses them.
inline constexpr unsigned ThumbCellSilver = 0xC0C0C0;
inline constexpr unsigned ThumbCellGrey = 0x808080;

// cell: the cell's rectangle (its right and bottom edges lie just outside it,
// as QRect::right() + 1 and bottom() + 1). thumbnail may be null (no
// thumbnail loaded): then only the empty well is drawn.
void DrawThumbnailCell(QPainter& canvas, const QRect& cell, bool movie, bool fine, bool selected,
                       const QString& caption, const QImage* thumbnail);

} // namespace lumvane
