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
    void* memory = vips_image_write_to_memory(image, &size);
    if (!memory)
        fail("write to memory");
    g_free(memory);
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

size_t shrink(const uint8_t* pixels, int width, int height, int factor)
{
    VipsImage* in = vips_image_new_from_memory(pixels, size_t(width) * size_t(height) * 3, width, height, 3,
                                               VIPS_FORMAT_UCHAR);
    if (!in)
        fail("image from memory");
    VipsImage* out = nullptr;
    if (vips_shrink(in, &out, double(factor), double(factor), nullptr) != 0)
        fail("shrink");
    const size_t size = toMemory(out);
    g_object_unref(out);
    g_object_unref(in);
    return size;
}

size_t thumbnail(const QString& path, int size)
{
    VipsImage* out = nullptr;
    if (vips_thumbnail(QFile::encodeName(path).constData(), &out, size, nullptr) != 0)
        fail("thumbnail");
    const size_t bytes = toMemory(out);
    g_object_unref(out);
    return bytes;
}

} // namespace lumvane::bench::refvips
