#pragma once
// A camera's file names are outside input: they name cache files and, when
// the user asks for it, the pictures saved from the camera or copied from a
// card. Only a name that is safe as one file name in a folder is used.

#include <QString>

#include <cstdint>

namespace lumvane::fn {

// The longest camera file name used (the cameras' own are 12 characters).
inline constexpr int MaxCameraFileName = 64;

// The last component of the name (after its last "/" or "\"); empty, which
// means refused, when that is empty, "." or "..", longer than
// MaxCameraFileName characters, or holds a NUL or another control character.
QString SafeCameraFileName(const QString& name);

// The number that characters 5 to 8 of a camera file name spell
// ("DSCF0067.JPG" gives 67) when they are there and all decimal digits;
// otherwise the fallback.
int32_t CameraNameNumber(const QString& name, int32_t fallback);

} // namespace lumvane::fn
