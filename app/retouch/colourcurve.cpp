/*
 * Recolours a picture through a fixed 256-entry tone table, and chooses how strongly to do so.
 * ApplyToneCurve blends each channel value with its table entry by a strength and rewrites the
 * pixels in place. MeasureBrightnessSpread computes the standard deviation of the luma over every
 * pixel, and StrengthForSpread maps that spread to a strength, so the automatic correction chains
 * the last two into the first.
 */
#include "app/retouch/colourcurve.h"

#include "library/pixel/fastbm.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace lumvane {

namespace {

constexpr std::array<uint8_t, 256> kCurve = {
    0,   0,   1,   2,   3,   4,   5,   5,   6,   7,   8,   8,   9,   10,  11,  12,   // 0
    13,  14,  15,  16,  16,  17,  18,  19,  20,  21,  21,  22,  23,  24,  25,  26,   // 16
    27,  28,  29,  30,  31,  32,  33,  34,  35,  35,  36,  37,  38,  39,  40,  41,   // 32
    42,  43,  45,  46,  47,  48,  49,  50,  50,  52,  53,  54,  55,  56,  57,  59,   // 48
    60,  61,  62,  63,  65,  66,  67,  68,  70,  70,  72,  73,  74,  76,  77,  78,   // 64
    80,  82,  84,  86,  88,  90,  92,  94,  94,  96,  98,  100, 102, 104, 107, 109,  // 80
    111, 113, 115, 117, 119, 122, 124, 126, 128, 128, 130, 132, 134, 136, 138, 140,  // 96
    141, 143, 145, 147, 149, 150, 152, 154, 154, 155, 157, 158, 160, 161, 163, 164,  // 112
    166, 167, 168, 170, 171, 172, 173, 175, 176, 176, 177, 178, 180, 181, 182, 183,  // 128
    184, 185, 186, 187, 188, 189, 190, 191, 191, 192, 193, 194, 195, 196, 197, 198,  // 144
    199, 200, 201, 202, 203, 203, 204, 205, 206, 206, 207, 208, 208, 209, 210, 211,  // 160
    212, 212, 213, 214, 215, 215, 216, 217, 217, 217, 218, 219, 220, 220, 221, 222,  // 176
    222, 223, 224, 224, 225, 226, 226, 227, 228, 228, 228, 229, 229, 230, 231, 231,  // 192
    232, 232, 233, 234, 234, 235, 235, 236, 236, 236, 237, 238, 238, 239, 239, 240,  // 208
    240, 241, 241, 242, 243, 243, 244, 244, 245, 245, 245, 246, 246, 247, 247, 248,  // 224
    248, 249, 249, 250, 250, 251, 251, 252, 252, 252, 252, 253, 253, 254, 254, 255,  // 240
};

} // namespace

const std::array<uint8_t, 256>& ToneCurve() { return kCurve; }

void ApplyToneCurve(QImage* bitmap, int strength, const ProgressRoutine& progress)
{
    tfastbm access;
    access.Attach(bitmap);
    std::array<uint8_t, 256> table{};
    // The blend is precomputed per value: strength 0 keeps v, 10 gives the table entry c, and 5
    // gives (5c + 5v) / 10. Above 10 the weight on v turns negative, so the result is clamped.
    for (int v = 0; v < 256; ++v)
        table[static_cast<size_t>(v)] =
            static_cast<uint8_t>(std::clamp((strength * kCurve[static_cast<size_t>(v)] + (10 - strength) * v) / 10, 0, 255));

    const int width = access.Width(), height = access.Height();
    // Bands are a seventh of the width, at least one column. A width of 100 gives bands of 14, and
    // the last band, 2 columns starting at 98, reports no progress.
    const int band = std::max(width / 7, 1);
    for (int left = 0; left < width; left += band) {
        const int right = std::min(left + band, width);
        for (int y = 0; y < height; ++y) {
            // Three bytes per pixel are assumed, and every byte, whatever its channel, goes
            // through the same table.
            uint8_t* p = access.Row(y) + 3 * left;
            for (uint8_t* end = access.Row(y) + 3 * right; p != end; ++p)
                *p = table[*p];
        }
        if (right - left == band && progress)
            progress(-10, 0, QStringLiteral("Correcting"));
    }
}

int MeasureBrightnessSpread(const QImage& bitmap)
{
    // A null image gives 0 before any accessor is attached.
    if (bitmap.isNull())
        return 0;
    tfastbm access;
    access.AttachReadOnly(&bitmap);
    const int width = access.Width(), height = access.Height();
    const double pixels = static_cast<double>(width) * height;
    if (pixels <= 0)
        return 0;
    std::array<long long, 256> histogram{};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ++histogram[RgbToY(access.GetPixel(x, y))];
    long long sum = 0;
    for (int v = 0; v < 256; ++v)
        sum += v * histogram[static_cast<size_t>(v)];
    // The mean is rounded to a whole level before the deviations are summed. Two pixels at Y 0 and
    // 100 give mean 50 and squares 5000, so the spread is sqrt(2500) = 50.
    const int mean = static_cast<int>(std::nearbyint(static_cast<double>(sum) / pixels));
    double squares = 0;
    for (int v = 0; v < 256; ++v) {
        const double d = v - mean;
        squares += d * d * static_cast<double>(histogram[static_cast<size_t>(v)]);
    }
    return static_cast<int>(std::nearbyint(std::sqrt(squares / pixels)));
}

int StrengthForSpread(int spread)
{
    struct Step {
        int below;
        int strength;
    };
    static constexpr Step steps[] = {{40, 15}, {45, 14}, {50, 12}, {55, 10}, {60, 8}, {65, 5},
                                     {70, 4},  {75, 3},  {80, 2},  {90, 1}};
    // The first bound above the spread wins: 52 gives 10, 39 gives 15, and 90 or more gives 0.
    for (const Step& s : steps)
        if (spread < s.below)
            return s.strength;
    return 0;
}

} // namespace lumvane
