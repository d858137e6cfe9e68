#pragma once
// Readable rectangles in test failure messages.

#include "library/print/layout.h"

#include <ostream>

namespace lumvane::print {
inline void PrintTo(const Box& b, std::ostream* os)
{
    *os << "{" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << "}";
}
} // namespace lumvane::print
