#pragma once
// Smooth resizing of 24-bit bitmaps (QImage::Format_BGR888).
//
// The caller gives the target its final size (and the 24-bit format) before
// the call; every target pixel is written and neither size changes. Bitmaps
// that the pixel accessor refuses (not 24-bit, more rows than the edition
// allows) raise its error (see fastbm.h).

class QImage;

namespace lumvane {

// Draws source into target:
// - same size: a copy;
// - smooth off: PlainStretch;
// - target higher than source: EnlargeSmooth (a 3 x 3 weighted kernel);
// - otherwise ShrinkAverage (k x k block means when the source is exactly k
//   times the target's width and height, else PlainStretch).
void SmoothStretch(const QImage* source, QImage* target, bool smooth);

// Nearest-pixel stretch of the whole source onto the whole target, without smoothing.
void PlainStretch(const QImage* source, QImage* target);

// Block average for a whole shrink factor k = source width div target width;
// each channel is round(sum / k^2), halves to even. A factor that is not whole,
// or a height not shrunk by the same factor, takes PlainStretch.
void ShrinkAverage(const QImage* source, QImage* target);

// Enlargement: each target pixel weighs the 3 x 3 source pixels under target
// columns x-1, x, x+1 and rows y-1, y, y+1 (source column trunc(sw * x / tw))
// with corners 1, edge centres 2 and the centre 16, divided by 28 and
// rounded halves to even. Indexes are clamped to the source.
void EnlargeSmooth(const QImage* source, QImage* target);

} // namespace lumvane
