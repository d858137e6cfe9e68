#pragma once
// The libvips reference, through its C API in this process: one worker
// thread (as our code has) and no operation cache, so every call does its
// whole work, which is forced by writing the result to memory.

#include <QString>

#include <cstddef>
#include <cstdint>

namespace lumvane::bench::refvips {

// Starts libvips; ends the program when it cannot.
void start(const char* argv0);

// The library's version, its worker threads and its cache, for the output.
QString describe();

// vips_shrink of blue, green, red rows (packed, width x 3 bytes each) by a
// whole factor both ways; returns the bytes of the result.
size_t shrink(const uint8_t* pixels, int width, int height, int factor);

// vips_rot by a quarter turn clockwise of blue, green, red rows (packed,
// width x 3 bytes each); returns the bytes of the result.
size_t rotate(const uint8_t* pixels, int width, int height);

// A JPEG file's bytes decoded (vips_jpegload_buffer), turned a quarter
// clockwise (vips_rot) and encoded again (vips_jpegsave_buffer) at the
// quality, 4:2:0, plain Huffman tables; returns the size of the new file.
size_t rotateJpeg(const void* jpeg, size_t size, int quality);

// vips_thumbnail of a file into a box of size x size; returns the bytes of
// the result.
size_t thumbnail(const QString& path, int size);

} // namespace lumvane::bench::refvips
