#pragma once
// Picture filters on 24-bit bitmaps (QImage::Format_BGR888): de-fringe,
// colour-range expansion (auto-levels) and quarter-turn rotation of JPEG
// pictures. Bitmaps the pixel accessor refuses raise its error (fastbm.h).

#include "library/pixel/orientation.h"
#include "library/pixel/progress.h"

class QImage;

namespace lumvane {

class JpegImage;

// Softens coloured or light fringes along sharp edges. The column pass
// examines columns 2, 4, 6, ... against their left and right neighbours; the
// row pass rows 2, 4, 6, ... against the rows above and below; the column pass
// runs first. Runs of four or more fringe pixels get their luminance evened
// out, each pixel keeping its colour difference. Works in place on source;
// when it ends, also by an error, result receives a copy of source. Reports
// "Finding Fringes" and "Processing Fringes" to progress (which may be empty).
void DeFringe(QImage* source, QImage* result, bool columns, const ProgressRoutine& progress, bool rows);

// Stretches each channel so that a share of pixels set by level (1..100;
// level 100 clips 4 % at each end) is clipped at 0 and 255. A level outside
// 1..100 leaves the bitmap unchanged; so does a channel whose limits cannot be
// found inside 0..255 or whose limits meet.
void ColorExpand(QImage* bitmap, int level);

// The decoded bitmap of source, expanded with level when expand is set, becomes
// target's pixels (compressed again when target is saved).
void ColorExpandJpeg(const JpegImage& source, JpegImage& target, int level, bool expand);

// Turns source into target: 0 copies the picture unchanged (its compressed
// bytes are kept, no recompression); 1 a quarter turn clockwise; 2 a half
// turn; 3 a quarter turn counter-clockwise (each giving target new pixels);
// any other code leaves target as it was, as does any failure.
void RotateJpeg(const JpegImage& source, JpegImage& target, int code);

// The turns on bitmaps (24-bit; the accessor's limits apply to source and
// result); other codes return source unchanged.
QImage RotateBitmap(const QImage& source, int code);

} // namespace lumvane
