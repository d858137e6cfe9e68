#pragma once
// Fast pixel access to 24-bit bitmaps and the colour conversions that go with it.
//
// A colour value is a 32-bit unsigned integer with red in bits 0-7, green in
// bits 8-15 and blue in bits 16-23 (bits 24-31 are 0). A 24-bit bitmap is a
// QImage in QImage::Format_BGR888: each row holds 3-byte pixels stored blue,
// green, red, left to right.
//
// tfastbm looks up the address of every row once when it is attached and then
// reads and writes pixels by plain memory access, without range checks: the
// caller keeps x and y inside the bitmap it attached. The row table stays
// valid only while the bitmap keeps its size, format and pixel memory; attach
// again after resizing it, converting it or assigning other contents to it.

#include <QImage>

#include <cstdint>
#include <memory>

namespace lumvane {

using Color = uint32_t;

inline constexpr Color MakeColor(uint8_t r, uint8_t g, uint8_t b)
{
    return Color(r) | (Color(g) << 8) | (Color(b) << 16);
}
inline constexpr uint8_t RedOf(Color c) { return static_cast<uint8_t>(c); }
inline constexpr uint8_t GreenOf(Color c) { return static_cast<uint8_t>(c >> 8); }
inline constexpr uint8_t BlueOf(Color c) { return static_cast<uint8_t>(c >> 16); }

// A new 24-bit bitmap (contents undefined; a null image when memory runs out).
// Large ones are backed by huge pages where the system offers them, which
// saves a good part of the cost of first touching their memory, and the
// memory of the large one freed last is kept for the next that fits it.
QImage NewBitmap(int width, int height);

class tfastbm {
public:
    tfastbm();
    ~tfastbm();
    tfastbm(const tfastbm&) = delete;
    tfastbm& operator=(const tfastbm&) = delete;

    // Checks the bitmap and fills the row table. Raises lumvane::Error with
    // "Nil pointer to bitmap" (no bitmap), "Not 24 bit bitmap" (any format
    // other than Format_BGR888) or "Bitmap too big for this operation" (more
    // rows than the edition's capacity). A shared QImage is detached first,
    // so writes never reach other copies.
    void Attach(QImage* bitmap);
    // The same checks, for reading only: the pixel memory is not detached,
    // so SetPixel and writing through Row() are not allowed afterwards.
    void AttachReadOnly(const QImage* bitmap);

    // Colour value of column x in row y.
    Color GetPixel(int x, int y) const
    {
        const uint8_t* p = rows_[y] + 3 * x;
        return Color(p[2]) | (Color(p[1]) << 8) | (Color(p[0]) << 16);
    }
    // Writes a colour value; bits 24-31 are ignored.
    void SetPixel(int x, int y, Color c)
    {
        uint8_t* p = rows_[y] + 3 * x;
        p[0] = static_cast<uint8_t>(c >> 16);
        p[1] = static_cast<uint8_t>(c >> 8);
        p[2] = static_cast<uint8_t>(c);
    }
    // Address of row y (3 bytes per pixel, blue, green, red).
    uint8_t* Row(int y) const { return rows_[y]; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    // 0 until the first successful Attach, then 3.
    int PixelStep() const { return step_; }
    const QImage* Bitmap() const { return bitmap_; }

    // Most rows a bitmap may have: 2400 in KX-Lumvane, 10000 in MD-Lumvane,
    // 1800 in FN-Lumvane.
    static int RowCapacity();

private:
    void check(const QImage* bitmap);

    const QImage* bitmap_ = nullptr;
    int step_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<uint8_t*[]> rows_;  // fixed capacity, made once
};

// Luminance 0.299 R + 0.587 G + 0.114 B, computed in extended precision.
double Luma(Color c);

// Floating luminance and signed colour differences (no offset):
// Y = 0.299 R + 0.587 G + 0.114 B, Cb = (B - Y) / 1.772, Cr = (R - Y) / 1.402.
void RgbToYCbCrFloat(Color c, double& y, double& cb, double& cr);
// The inverse, rounding halves to even and clamping each channel to 0..255.
Color YCbCrFloatToRgb(double y, double cb, double cr);
// The same from integer luminance and signed colour differences.
Color SignedYCbCrToRgb(int32_t y, int32_t cb, int32_t cr);

// Integer form with an offset of 128 on the colour differences; each
// division truncates on its own; results clamped to 0..255.
void RgbToYCbCr(Color c, uint8_t& y, uint8_t& cb, uint8_t& cr);
uint8_t RgbToY(Color c);
Color YCbCrToRgb(uint8_t y, uint8_t cb, uint8_t cr);

} // namespace lumvane
