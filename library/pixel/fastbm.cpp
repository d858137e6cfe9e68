#include "library/pixel/fastbm.h"

#include "platform/edition.h"
#include "platform/error.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

#include <sys/mman.h>

namespace lumvane {

namespace {
constexpr int kLargestCapacity = 10000;

int clampByte(long v) { return static_cast<int>(std::clamp(v, 0L, 255L)); }

constexpr qsizetype kHugePage = qsizetype(2) << 20;

// The pixel memory of the large bitmap freed last, kept for the next large
// bitmap that fits it: fresh memory costs the system a page fault and a
// cleared page when first touched, a good part of a large decode's time, so
// pictures of one size shown one after another reuse one block.
class SpareBlock {
public:
    // A block of at least size bytes (but not much more), or none.
    void* take(size_t size)
    {
        const std::lock_guard<std::mutex> hold(lock_);
        if (!memory_ || size_ > size + size / 4 || size_ < size)
            return nullptr;
        size_ = 0;
        return std::exchange(memory_, nullptr);
    }
    // Keeps the block in place of the one kept so far.
    void give(void* memory, size_t size)
    {
        const std::lock_guard<std::mutex> hold(lock_);
        std::free(memory_);
        memory_ = memory;
        size_ = size;
    }

private:
    std::mutex lock_;
    void* memory_ = nullptr;
    size_t size_ = 0;
};

// Never destroyed: bitmaps freed while the program ends may still hand
// their memory back to it.
SpareBlock& spareBlock()
{
    static SpareBlock& spare = *new SpareBlock;
    return spare;
}

struct Block {
    void* memory;
    size_t size;
};

} // namespace

QImage NewBitmap(int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage(width, height, QImage::Format_BGR888);
    const qsizetype bytesPerLine = (qsizetype(width) * 3 + 3) & ~qsizetype(3);
    const qsizetype bytes = bytesPerLine * height;
    if (bytes < 4 * kHugePage)
        return QImage(width, height, QImage::Format_BGR888);
    const size_t size = static_cast<size_t>((bytes + kHugePage - 1) / kHugePage * kHugePage);
    void* memory = spareBlock().take(size);
    if (!memory) {
        memory = std::aligned_alloc(static_cast<size_t>(kHugePage), size);
        if (!memory)
            return QImage(width, height, QImage::Format_BGR888);
        madvise(memory, size, MADV_HUGEPAGE);  // a hint: ignored where not offered
    }
    return QImage(static_cast<uchar*>(memory), width, height, bytesPerLine, QImage::Format_BGR888,
                  [](void* info) {
                      const std::unique_ptr<Block> block(static_cast<Block*>(info));
                      spareBlock().give(block->memory, block->size);
                  },
                  new Block{memory, size});
}

tfastbm::tfastbm() : rows_(new uint8_t*[kLargestCapacity]()) {}

tfastbm::~tfastbm() = default;

int tfastbm::RowCapacity() { return Edition::pick(2400, 10000, 1800); }

void tfastbm::check(const QImage* bitmap)
{
    height_ = 0;
    width_ = 0;
    if (!bitmap)
        throw Error("Nil pointer to bitmap");
    if (bitmap->format() != QImage::Format_BGR888)
        throw Error("Not 24 bit bitmap");
    step_ = 3;
    bitmap_ = bitmap;
    if (bitmap->height() > RowCapacity())
        throw Error("Bitmap too big for this operation");
}

void tfastbm::Attach(QImage* bitmap)
{
    check(bitmap);
    const int h = bitmap->height();
    for (int y = 0; y < h; ++y)
        rows_[y] = bitmap->scanLine(y);
    width_ = bitmap->width();
    height_ = h;
}

void tfastbm::AttachReadOnly(const QImage* bitmap)
{
    check(bitmap);
    const int h = bitmap->height();
    for (int y = 0; y < h; ++y)
        rows_[y] = const_cast<uint8_t*>(bitmap->constScanLine(y));
    width_ = bitmap->width();
    height_ = h;
}

double Luma(Color c)
{
    const long double v = 0.299L * RedOf(c) + 0.587L * GreenOf(c) + 0.114L * BlueOf(c);
    return static_cast<double>(v);
}

void RgbToYCbCrFloat(Color c, double& y, double& cb, double& cr)
{
    const double r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
    y = 0.299 * r + 0.587 * g + 0.114 * b;
    cb = (b - y) / 1.772;
    cr = (r - y) / 1.402;
}

Color YCbCrFloatToRgb(double y, double cb, double cr)
{
    // std::lrint rounds halves to even in the default rounding mode.
    const long r = std::lrint(y + 1.402 * cr);
    const long b = std::lrint(y + 1.772 * cb);
    const long g = std::lrint((y - 0.114 * static_cast<double>(b) - 0.299 * static_cast<double>(r)) / 0.587);
    return MakeColor(static_cast<uint8_t>(clampByte(r)), static_cast<uint8_t>(clampByte(g)),
                     static_cast<uint8_t>(clampByte(b)));
}

Color SignedYCbCrToRgb(int32_t y, int32_t cb, int32_t cr)
{
    return YCbCrFloatToRgb(static_cast<double>(y), static_cast<double>(cb), static_cast<double>(cr));
}

void RgbToYCbCr(Color c, uint8_t& y, uint8_t& cb, uint8_t& cr)
{
    const int32_t r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
    y = static_cast<uint8_t>(clampByte((299 * r + 587 * g + 114 * b) / 1000));
    cb = static_cast<uint8_t>(clampByte((5000 * b - 1687 * r - 3313 * g) / 10000 + 128));
    cr = static_cast<uint8_t>(clampByte((5000 * r - 4187 * g - 813 * b) / 10000 + 128));
}

uint8_t RgbToY(Color c)
{
    return static_cast<uint8_t>(
        clampByte((299 * int32_t(RedOf(c)) + 587 * int32_t(GreenOf(c)) + 114 * int32_t(BlueOf(c))) / 1000));
}

Color YCbCrToRgb(uint8_t y, uint8_t cb, uint8_t cr)
{
    const int32_t Y = y, Cb = int32_t(cb) - 128, Cr = int32_t(cr) - 128;
    const int32_t r = Y + (Cr * 1402) / 1000;
    const int32_t g = Y - (Cb * 34414) / 100000 - (Cr * 71414) / 100000;
    const int32_t b = Y + (Cb * 1772) / 1000;
    return MakeColor(static_cast<uint8_t>(clampByte(r)), static_cast<uint8_t>(clampByte(g)),
                     static_cast<uint8_t>(clampByte(b)));
}

} // namespace lumvane
