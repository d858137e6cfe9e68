#pragma once
// The JPEG reference: libjpeg-turbo's own API called directly (not through
// our wrapper), with the plain settings a program using the library would
// choose. Its decoder writes into a buffer kept from call to call, already
// in memory, so its figure is the decoding alone (ours makes a new bitmap
// every time, as its callers need).

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace lumvane::bench::ref {

struct Decoded {
    std::unique_ptr<uint8_t[]> pixels;
    size_t capacity = 0;
    int width = 0;
    int height = 0;
    int channels = 0;  // 3 (blue, green, red) or 4 (CMYK, which libjpeg does not turn into colour)
};

// Decodes at 1/scaleDenom with libjpeg's DCT scaling; fast: the fast integer
// DCT and no fancy upsampling, else the accurate DCT with fancy upsampling.
// Colour and grey pictures come out blue, green, red.
// The buffer of out is grown when too small and kept otherwise.
void decode(const QByteArray& jpeg, Decoded& out, int scaleDenom = 1, bool fast = false);

// Encodes blue, green, red rows (stride bytes apart) at quality with
// libjpeg's defaults (baseline, 4:2:0, standard Huffman tables).
QByteArray encode(const uint8_t* bgr, int width, int height, size_t stride, int quality);

} // namespace lumvane::bench::ref
