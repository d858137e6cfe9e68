#pragma once
// The Casio colour correction: a fixed tone curve applied to every channel,
// blended with the picture by a strength of 0..20 (10 applies the curve
// fully, 0 leaves the picture, above 10 goes beyond the curve), and the
// strength the automatic correction derives from the picture's brightness
// spread (a flat picture gets a strong correction).

#include "library/pixel/progress.h"

#include <array>
#include <cstdint>

class QImage;

namespace lumvane {

// The tone curve, indexed by a channel value.
const std::array<uint8_t, 256>& ToneCurve();

// Every channel v of every pixel becomes (s x curve[v] + (10 - s) x v) div 10,
// clamped to 0..255. Works column band by column band and reports -10 with
// "Correcting" after every (width div 7) columns (every column for pictures
// narrower than 7 pixels). A bitmap the pixel accessor refuses raises its
// error before any pixel changes.
void ApplyToneCurve(QImage* bitmap, int strength, const ProgressRoutine& progress);

// round(square root of the mean of (Y - mean Y)^2) over every pixel, with
// Y = RgbToY and mean Y = round(sum Y / pixel count); halves to even.
// 0 for an empty bitmap.
int MeasureBrightnessSpread(const QImage& bitmap);

// The correction strength the automatic correction uses for a spread.
int StrengthForSpread(int spread);

} // namespace lumvane
