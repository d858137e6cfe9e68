#pragma once
// The texts of a camera connection test's statuses 1 to 8, shared by the
// camera engines; status n has text n - 1.

#include <array>

namespace lumvane {

inline constexpr std::array<const char*, 8> ConnectionStatusTexts = {
    "Camera Connected", "Port not available", "Write error #1", "Write error #2",
    "Read error #1",    "Not a camera",       "No response",    "Reset error",
};

} // namespace lumvane
