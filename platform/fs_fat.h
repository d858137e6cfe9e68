#pragma once
// FAT attribute access shared by the folder listings (internal to platform).

#include <cstdint>

namespace lumvane::fs {

// True when the open file or folder lies on a FAT or exFAT volume.
bool onFatVolume(int fd);
// FAT attribute bits (ATTR_HIDDEN, ATTR_SYS, ...) of an entry of the open
// folder dirFd, or 0 when they cannot be read.
uint32_t fatAttributes(int dirFd, const char* name);

} // namespace lumvane::fs
