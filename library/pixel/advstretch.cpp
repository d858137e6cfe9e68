/*
 * Resizes 24-bit bitmaps in one of three ways: a nearest-pixel stretch, a k x k block average for
 * whole shrink factors, or a 3 x 3 weighted kernel for enlarging. SmoothStretch picks the method
 * from the two sizes, and ShrinkAverage falls back to PlainStretch when the factor is not whole.
 * The smooth paths read pixels through tfastbm row tables, so they share its format and row-count
 * checks. PlainStretch works on QImage scan lines directly. Channel means are rounded by
 * roundedQuotient.
 */
#include "library/pixel/advstretch.h"

#include "library/pixel/fastbm.h"
#include "platform/error.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace lumvane {

namespace {

// sum / n rounded to the nearest integer, exact halves to the even neighbour.
template <class Sum>
inline Sum roundedQuotient(Sum sum, Sum n)
{
    // Example with n 28: sum 70 gives q 2 and twiceRest 28, an exact half with q even, so the
    // result is 2; sum 98 gives q 3, which is odd, so the result is 4.
    const Sum q = sum / n;
    const Sum twiceRest = 2 * (sum - q * n);
    if (twiceRest > n || (twiceRest == n && (q & 1)))
        return q + 1;
    return q;
}

// Source index under target index i for a nearest-pixel stretch (pixel centres).
inline int nearestIndex(int i, int sourceLength, int targetLength)
{
    // (2i + 1) / 2 is the centre of target pixel i, and scaling it and truncating names the source
    // pixel under that centre, which is always below sourceLength. Example: source 10, target 4, i
    // 3 gives 70 / 8 = 8.
    return static_cast<int>(((2 * static_cast<long long>(i) + 1) * sourceLength) /
                            (2 * static_cast<long long>(targetLength)));
}

// Source index for the enlarging kernel: trunc(sourceLength * t / targetLength)
// in floating point, kept inside 0 .. sourceLength - 1.
inline int kernelIndex(long long t, int sourceLength, int targetLength)
{
    // t is -1 or targetLength for the kernel's outer columns and rows: with source 10 and target
    // 25, t -1 gives -0.4, which truncates to 0, and t 25 gives 10, which is clamped to 9.
    const double v = static_cast<double>(sourceLength * t) / static_cast<double>(targetLength);
    const long long i = static_cast<long long>(v);  // truncates towards zero
    return static_cast<int>(std::clamp<long long>(i, 0, sourceLength - 1));
}

void requireBitmaps(const QImage* source, const QImage* target)
{
    if (!source || !target)
        throw Error("Nil pointer to bitmap");
}

QImage as24Bit(const QImage& image)
{
    return image.format() == QImage::Format_BGR888 ? image : image.convertToFormat(QImage::Format_BGR888);
}

} // namespace

void SmoothStretch(const QImage* source, QImage* target, bool smooth)
{
    requireBitmaps(source, target);
    // A null target (Format_Invalid) takes the source's own format.
    if (source->size() == target->size()) {
        // Drawn unchanged at (0, 0), in the target's pixel format.
        if (target->format() == source->format() || target->format() == QImage::Format_Invalid)
            *target = source->copy();
        else
            *target = source->convertToFormat(target->format());
        return;
    }
    // Only the heights decide between enlarging and shrinking, so a target that is higher but
    // narrower than the source still goes to EnlargeSmooth.
    if (!smooth)
        PlainStretch(source, target);
    else if (source->height() < target->height())
        EnlargeSmooth(source, target);
    else
        ShrinkAverage(source, target);
}

void PlainStretch(const QImage* source, QImage* target)
{
    requireBitmaps(source, target);
    // Any source format is accepted by converting it, and the tfastbm row limit does not apply
    // here.
    const QImage src = as24Bit(*source);
    if (target->format() != QImage::Format_BGR888)
        *target = QImage(target->size(), QImage::Format_BGR888);
    const int sw = src.width(), sh = src.height();
    const int tw = target->width(), th = target->height();
    if (sw <= 0 || sh <= 0 || tw <= 0 || th <= 0)
        return;
    std::vector<int> columns(static_cast<size_t>(tw));
    for (int x = 0; x < tw; ++x)
        columns[static_cast<size_t>(x)] = 3 * nearestIndex(x, sw, tw);
    for (int y = 0; y < th; ++y) {
        const uint8_t* in = src.constScanLine(nearestIndex(y, sh, th));
        uint8_t* out = target->scanLine(y);
        for (int x = 0; x < tw; ++x, out += 3) {
            const uint8_t* p = in + columns[static_cast<size_t>(x)];
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
        }
    }
}

// The block means of ShrinkAverage, with sums of type Sum (32 bits as long as
// k² x 255 fits, else 64).
template <class Sum>
void averageBlocks(const tfastbm& src, tfastbm& dst, int k)
{
    const int tw = dst.Width(), th = dst.Height();
    const Sum n = static_cast<Sum>(k) * static_cast<Sum>(k);
    const size_t rowLength = static_cast<size_t>(tw) * 3;
    // Holds one sum per channel for each target pixel of the block row being built; it is cleared
    // for every block row.
    std::vector<Sum> sums(rowLength);
    // Each target pixel is independent of the others, so rows are summed in
    // memory order.
    for (int b = 0; b < th; ++b) {
        std::fill(sums.begin(), sums.end(), Sum(0));
        for (int dy = 0; dy < k; ++dy) {
            const uint8_t* in = src.Row(b * k + dy);
            Sum* s = sums.data();
            if (k == 2) {
                for (int a = 0; a < tw; ++a, in += 6, s += 3) {
                    s[0] += Sum(in[0]) + in[3];
                    s[1] += Sum(in[1]) + in[4];
                    s[2] += Sum(in[2]) + in[5];
                }
            } else if (k == 4) {
                for (int a = 0; a < tw; ++a, in += 12, s += 3) {
                    s[0] += Sum(in[0]) + in[3] + in[6] + in[9];
                    s[1] += Sum(in[1]) + in[4] + in[7] + in[10];
                    s[2] += Sum(in[2]) + in[5] + in[8] + in[11];
                }
            } else {
                for (int a = 0; a < tw; ++a, s += 3)
                    for (int dx = 0; dx < k; ++dx, in += 3) {
                        s[0] += in[0];
                        s[1] += in[1];
                        s[2] += in[2];
                    }
            }
        }
        uint8_t* out = dst.Row(b);
        // Example for k 2: values 10, 11, 12 and 13 sum to 46, and 46 / 4 is 11.5, whose half goes
        // to the even 12.
        for (size_t i = 0; i < rowLength; ++i)
            out[i] = static_cast<uint8_t>(roundedQuotient(sums[i], n));
    }
}

void ShrinkAverage(const QImage* source, QImage* target)
{
    tfastbm src, dst;
    src.AttachReadOnly(source);
    dst.Attach(target);
    const int sw = src.Width(), sh = src.Height();
    const int tw = dst.Width(), th = dst.Height();
    // Example: 800 x 600 to 200 x 150 gives k 4, exact both ways, so the picture is averaged; 800
    // x 600 to 300 x 225 gives k 2, and 2 x 300 is not 800, so it is stretched. Both bitmaps are
    // already attached here, so a wrong format raises even on the stretch path.
    const int k = sw / tw;
    // Only a whole factor, the same both ways, is averaged; the rest is stretched.
    if (k < 1 || k * tw != sw || k * th != sh) {
        PlainStretch(source, target);
        return;
    }
    // The largest channel sum is k² x 255.
    if (static_cast<uint64_t>(k) * static_cast<uint64_t>(k) * 255 <= UINT32_MAX)
        averageBlocks<uint32_t>(src, dst, k);
    else
        averageBlocks<uint64_t>(src, dst, k);
}

void EnlargeSmooth(const QImage* source, QImage* target)
{
    tfastbm src, dst;
    src.AttachReadOnly(source);
    dst.Attach(target);
    const int sw = src.Width(), sh = src.Height();
    const int tw = dst.Width(), th = dst.Height();
    if (sw <= 0 || sh <= 0)
        return;
    // Byte offsets of the three source columns under each target column.
    std::vector<int> c1(static_cast<size_t>(tw)), c2(static_cast<size_t>(tw)), c3(static_cast<size_t>(tw));
    // Neighbouring target columns often fall on one source column: with source 10 and target 25, x
    // 4, 5 and 6 give columns 1, 2 and 2, so at x 5 the kernel weighs column 2 twice.
    for (int x = 0; x < tw; ++x) {
        c1[static_cast<size_t>(x)] = 3 * kernelIndex(x - 1, sw, tw);
        c2[static_cast<size_t>(x)] = 3 * kernelIndex(x, sw, tw);
        c3[static_cast<size_t>(x)] = 3 * kernelIndex(x + 1, sw, tw);
    }
    // Every target pixel depends on the source only, so rows go in memory order.
    for (int y = 0; y < th; ++y) {
        const uint8_t* r1 = src.Row(kernelIndex(y - 1, sh, th));
        const uint8_t* r2 = src.Row(kernelIndex(y, sh, th));
        const uint8_t* r3 = src.Row(kernelIndex(y + 1, sh, th));
        uint8_t* out = dst.Row(y);
        for (int x = 0; x < tw; ++x, out += 3) {
            const size_t i = static_cast<size_t>(x);
            const int a = c1[i], m = c2[i], b = c3[i];
            for (int ch = 0; ch < 3; ++ch) {
                // The weights (four corners at 1, four edge centres at 2, the centre at 16) add up
                // to 28, so a flat area keeps its value. Example: a centre of 200 among neighbours
                // of 100 gives 400 + 800 + 3200 = 4400, and 4400 / 28 = 157.1, which rounds to
                // 157.
                const uint32_t sum = uint32_t(r1[a + ch]) + r1[b + ch] + r3[a + ch] + r3[b + ch] +
                                     2 * (uint32_t(r1[m + ch]) + r2[a + ch] + r2[b + ch] + r3[m + ch]) +
                                     16 * uint32_t(r2[m + ch]);
                out[ch] = static_cast<uint8_t>(roundedQuotient<uint32_t>(sum, 28));
            }
        }
    }
}

} // namespace lumvane
