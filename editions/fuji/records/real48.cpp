/*
 * Converts between the 6-byte stored real and double. value() rebuilds the 39-bit fraction from
 * bytes 1 to 5 and scales 1 + fraction/2^39 by the unbiased exponent. from() splits a double with
 * frexp, rounds its fraction to 39 bits and packs it, with the sign bit set last.
 */
#include "editions/fuji/records/real48.h"

#include <cmath>
#include <cstdint>

namespace lumvane::fn {

namespace {

constexpr int FractionBits = 39;
constexpr int Bias = 129;
constexpr std::uint64_t FractionMask = (std::uint64_t(1) << FractionBits) - 1;

// The fraction goes least significant byte first into bytes 1 to 5, so its bit 39 would land on
// the sign bit of byte 5; callers pass at most FractionMask.
real48 pack(int exponent, std::uint64_t fraction, bool negative)
{
    real48 r{};
    r.bytes[0] = static_cast<u8>(exponent);
    for (int i = 0; i < 5; ++i)
        r.bytes[1 + i] = static_cast<u8>(fraction >> (8 * i));
    if (negative)
        r.bytes[5] |= 0x80;
    return r;
}

} // namespace

double real48::value() const
{
    if (bytes[0] == 0)
        return 0.0;
    std::uint64_t fraction = 0;
    for (int i = 4; i >= 0; --i)
        fraction = (fraction << 8) | bytes[1 + i];
    // Clears the sign bit, which the loop read in as fraction bit 39.
    fraction &= FractionMask;
    const double magnitude
        = std::ldexp(1.0 + std::ldexp(static_cast<double>(fraction), -FractionBits), bytes[0] - Bias);
    return (bytes[5] & 0x80) ? -magnitude : magnitude;
}

real48 real48::from(double v)
{
    if (v == 0.0 || std::isnan(v))
        return pack(0, 0, false);
    const bool negative = std::signbit(v);
    if (std::isinf(v))
        return pack(255, FractionMask, negative);
    int exponent2 = 0;
    // v = m x 2^e with 0.5 <= m < 1, so v = (2m) x 2^(e - 1) with 1 <= 2m < 2.
    const double m = std::frexp(std::fabs(v), &exponent2);
    int exponent = exponent2 - 1 + Bias;
    // Example: 3.0 gives m 0.75 and e 2, so exponent 130 and fraction 0.5 x 2^39 = 2^38, read back
    // as 1.5 x 2^1.
    auto fraction = static_cast<std::uint64_t>(std::nearbyint(std::ldexp(2.0 * m - 1.0, FractionBits)));
    // When 2m is just under 2, rounding can reach 2^39, which is 2 x 2^(exponent-129); the
    // fraction becomes 0 one exponent up.
    if (fraction > FractionMask) {
        fraction = 0;
        ++exponent;
    }
    // Too small values lose their sign as well and are stored as +0.
    if (exponent < 1)
        return pack(0, 0, false);
    if (exponent > 255)
        return pack(255, FractionMask, negative);
    return pack(exponent, fraction, negative);
}

} // namespace lumvane::fn
