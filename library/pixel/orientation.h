#pragma once
// Orientation codes of pictures: how a picture has to be turned to show it
// upright. Stored as a 32-bit value in properties files and settings.

#include <cstdint>

namespace lumvane {

enum tpictureorientation : int32_t { poNormal = 0, poRotateClockwise = 1, poUpsideDown = 2, poRotateCounterClockwise = 3 };

} // namespace lumvane
