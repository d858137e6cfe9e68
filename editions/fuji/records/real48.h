#pragma once
// The 6-byte floating-point format of FN-Lumvane's stored margins: byte 0
// the exponent biased by 129 (0 means the value 0), bytes 1 to 5 a 39-bit
// fraction with its most significant bits in byte 5, whose top bit is the
// sign; value = (1 + fraction / 2^39) x 2^(exponent - 129).

#include "platform/settings/record_types.h"

namespace lumvane::fn {

#pragma pack(push, 1)
struct real48 {
    u8 bytes[6];

    double value() const;
    // The nearest stored value (exact halves to the even fraction). Values
    // too small for the format are stored as 0, values too large as the
    // largest one of their sign, and a NaN as 0.
    static real48 from(double v);
    // Read and set as a plain number (the shared layout helpers do).
    operator double() const { return value(); }
    real48& operator=(double v) { return *this = from(v); }
};
#pragma pack(pop)
LUMVANE_RECORD_SIZE(real48, 6);

} // namespace lumvane::fn
