/*
 * Wraps a few libvips operations as a benchmark reference. start initialises the library with one
 * worker thread and no operation cache. Each operation wraps its input, runs, forces the whole
 * result into memory, frees it and returns only its size. Any libvips error prints the library's
 * error buffer and exits with status 2.
 */
#include "bench/support/refvips.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

#include <vips/vips.h>

namespace lumvane::bench::refvips {

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "libvips: %s: %s\n", what, vips_error_buffer());
    std::exit(2);
}

size_t toMemory(VipsImage* image)
{
    size_t size = 0;
    // Writing to memory makes libvips compute every pixel of its deferred pipeline; the copy is
    // freed at once and only its size is kept.
    void* memory = vips_image_write_to_memory(image, &size);
    if (!memory)
        fail("write to memory");
    g_free(memory);
    return size;
}

// One operation on blue, green, red rows (packed, width x 3 bytes each),
// its result written to memory; returns the bytes of the result.
template <class Operation>
size_t ofPixels(const uint8_t* pixels, int width, int height, const char* what, Operation operation)
{
    // The buffer size is width x height x 3, so rows must be packed with no padding between them.
    VipsImage* in = vips_image_new_from_memory(pixels, size_t(width) * size_t(height) * 3, width, height, 3,
                                               VIPS_FORMAT_UCHAR);
    if (!in)
        fail("image from memory");
    VipsImage* out = nullptr;
    if (operation(in, &out) != 0)
        fail(what);
    const size_t size = toMemory(out);
    g_object_unref(out);
    g_object_unref(in);
    return size;
}

} // namespace

void start(const char* argv0)
{
    if (VIPS_INIT(argv0) != 0)
        fail("start");
    vips_concurrency_set(1);
    vips_cache_set_max(0);
}

QString describe()
{
    return QStringLiteral("libvips %1, %2 worker thread(s), operation cache of %3")
        .arg(QString::fromLatin1(vips_version_string()))
        .arg(vips_concurrency_get())
        .arg(vips_cache_get_max());
}

size_t shrink(const uint8_t* pixels, int width, int height, int factor)
{
    return ofPixels(pixels, width, height, "shrink", [factor](VipsImage* in, VipsImage** out) {
        return vips_shrink(in, out, double(factor), double(factor), nullptr);
    });
}

size_t rotate(const uint8_t* pixels, int width, int height)
{
    return ofPixels(pixels, width, height, "rot",
                    [](VipsImage* in, VipsImage** out) { return vips_rot(in, out, VIPS_ANGLE_D90, nullptr); });
}

size_t rotateJpeg(const void* jpeg, size_t size, int quality)
{
    VipsImage* in = nullptr;
    if (vips_jpegload_buffer(const_cast<void*>(jpeg), size, &in, nullptr) != 0)
        fail("jpegload_buffer");
    VipsImage* turned = nullptr;
    if (vips_rot(in, &turned, VIPS_ANGLE_D90, nullptr) != 0)
        fail("rot");
    void* out = nullptr;
    size_t outSize = 0;
    // Q sets the quality, subsample on forces 4:2:0, and optimize_coding off keeps the standard
    // Huffman tables, matching the settings of ref::encode.
    if (vips_jpegsave_buffer(turned, &out, &outSize, "Q", quality, "subsample_mode", VIPS_FOREIGN_SUBSAMPLE_ON,
                             "optimize_coding", FALSE, nullptr) != 0)
        fail("jpegsave_buffer");
    g_free(out);
    g_object_unref(turned);
    g_object_unref(in);
    return outSize;
}

size_t thumbnail(const QString& path, int size)
{
    VipsImage* out = nullptr;
    // vips_thumbnail loads the file itself, so decoding is part of the measured work.
    if (vips_thumbnail(QFile::encodeName(path).constData(), &out, size, nullptr) != 0)
        fail("thumbnail");
    const size_t bytes = toMemory(out);
    g_object_unref(out);
    return bytes;
}

} // namespace lumvane::bench::refvips
