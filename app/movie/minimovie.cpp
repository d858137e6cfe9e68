/*
 * Turns pictures into movie frames by cutting each one into a grid of Rows × Columns cells, each
 * count clamped to 1..8, with one frame per cell. Frame n is cell n % cells of picture n / cells,
 * and CellOf places that cell according to the movie's orientation. Pictures are kept as
 * compressed data where possible. decoded() keeps one decoded bitmap and decodedPlanes() one set
 * of YCbCr planes, each caching only the last picture it was asked for. GetFramePlanes hands out a
 * cell's planes directly when the cell fits exactly, while GetFrame copies or stretches the cell
 * into a 24-bit image.
 */
#include "app/movie/minimovie.h"

#include "library/pixel/advstretch.h"
#include "library/pixel/filters.h"
#include "platform/edition.h"
#include "platform/error.h"

#include <algorithm>
#include <cstring>

namespace lumvane {

namespace {

// For example, 0 becomes 1 and 12 becomes 8.
int gridCount(int n) { return std::clamp(n, 1, 8); }

// Copies the rectangle at (x, y) of source into the top-left corner of
// target, as far as both reach.
void copyCell(const QImage& source, int x, int y, int w, int h, QImage& target)
{
    // Clipped to both images: with a source width of 100, x = 90 and w = 20, only 10 columns are
    // copied.
    w = std::min({w, target.width(), source.width() - x});
    h = std::min({h, target.height(), source.height() - y});
    if (w <= 0 || h <= 0)
        return;
    for (int row = 0; row < h; ++row)
        std::memcpy(target.scanLine(row), source.constScanLine(y + row) + 3 * x, static_cast<size_t>(3 * w));
}

} // namespace

void tminimovie::Clear()
{
    pictures_.clear();
    // An index of −1 means that cache holds no picture.
    cachedIndex_ = -1;
    cached_ = QImage();
    planesIndex_ = -1;
    planes_ = jpeg::Planes420();
}

int tminimovie::FrameCount() const
{
    // For example, 3 pictures in a 2 × 3 grid give 18 frames.
    return static_cast<int>(pictures_.size()) * gridCount(Rows) * gridCount(Columns);
}

void tminimovie::AddPicture(const QString& path, const JpegImage& picture, int orientation, int turn)
{
    // Every picture must match the first one's orientation, which is taken only while the list is
    // empty.
    if (!pictures_.empty() && orientation != orientation_)
        throw Error("Picture has different orientation");
    Picture added;
    added.path = path;
    if (picture.hasOriginalData()) {
        // Only the compressed data are kept; the pixels come back on demand.
        added.picture.loadFromData(picture.data());
    } else {
        added.picture = picture;
    }
    added.turn = turn;
    const QSize size = picture.size();
    // Turns 1 and 3 swap width and height: a 4000×3000 picture with turn 1 counts as 3000×4000.
    added.size = turn == 1 || turn == 3 ? size.transposed() : size;

    // For example, 3000×4000 in a 2 × 2 grid gives a 1500×2000 cell.
    const QSize cell(added.size.width() / gridCount(Columns), added.size.height() / gridCount(Rows));
    if (pictures_.empty()) {
        orientation_ = orientation;
        frameSize_ = cell;
    } else if (!Edition::isFN()) {
        frameSize_ = frameSize_.expandedTo(cell);
    }
    pictures_.push_back(std::move(added));
}

// With rows = 2, columns = 3 and k = 4: orientation 0 gives (1,1), 1 gives (0,0), 2 gives (0,1)
// and 3 gives (1,2). Any other orientation throws.
void tminimovie::CellOf(int k, int rows, int columns, int orientation, int& row, int& column)
{
    switch (orientation) {
    case 0:
        row = k / columns;
        column = k % columns;
        break;
    case 1:
        row = k % rows;
        column = columns - 1 - k / rows;
        break;
    case 2:
        row = rows - 1 - k / columns;
        column = columns - 1 - k % columns;
        break;
    case 3:
        row = rows - 1 - k % rows;
        column = k / rows;
        break;
    default: throw Error("Invalid Orientation");
    }
}

const QImage& tminimovie::decoded(int index)
{
    if (index != cachedIndex_) {
        // The cache is marked empty before decoding, so a throw partway leaves no stale image
        // claimed for any index.
        cachedIndex_ = -1;
        Picture& p = pictures_[static_cast<size_t>(index)];
        QImage bitmap = p.picture.bitmap();
        // The held picture keeps its compressed data only.
        if (p.picture.hasOriginalData()) {
            JpegImage bytesOnly;
            bytesOnly.loadFromData(p.picture.data());
            p.picture = bytesOnly;
        }
        // Only the cached copy is turned; the held picture stays as it was loaded.
        cached_ = p.turn ? RotateBitmap(bitmap, p.turn) : bitmap;
        cachedIndex_ = index;
    }
    return cached_;
}

const jpeg::Planes420* tminimovie::decodedPlanes(int index)
{
    Picture& p = pictures_[static_cast<size_t>(index)];
    // Planes are offered only for unturned pictures that have compressed data. noPlanes records a
    // failed decode so that it is not tried again.
    if (p.noPlanes || p.turn != 0 || !p.picture.hasOriginalData())
        return nullptr;
    if (index != planesIndex_) {
        planesIndex_ = -1;
        if (!jpeg::decodePlanes420(jpeg::bytes(p.picture.data()), planes_)) {
            p.noPlanes = true;
            return nullptr;
        }
        planesIndex_ = index;
    }
    return &planes_;
}

bool tminimovie::GetFramePlanes(int n, QSize size, tplanarframe& frame)
{
    if (n < 0 || n >= FrameCount())
        throw Error("Illegal frame number");
    const int rows = gridCount(Rows), columns = gridCount(Columns);
    const int cells = rows * columns;
    int row = 0, column = 0;
    CellOf(n % cells, rows, columns, orientation_, row, column);
    const jpeg::Planes420* planes = decodedPlanes(n / cells);
    if (!planes)
        return false;
    // Integer division drops leftover pixels: a width of 1000 in 3 columns gives 333-pixel cells.
    const int cellWidth = planes->width / columns, cellHeight = planes->height / rows;
    const int x = column * cellWidth, y = row * cellHeight;
    // Chroma samples cover two by two pixels: a cell that does not start on
    // even coordinates, or ends on odd ones inside the picture, would share
    // them with its neighbour.
    const auto ownsChroma = [](int start, int length, int whole) {
        return start % 2 == 0 && (length % 2 == 0 || start + length == whole);
    };
    // Returns false, with frame and lastFrame_ untouched, when the cell is not exactly the
    // requested size or would share chroma samples; in 333-pixel cells, column 1 starts at x =
    // 333, which is odd.
    if (QSize(cellWidth, cellHeight) != size || !ownsChroma(x, cellWidth, planes->width) ||
        !ownsChroma(y, cellHeight, planes->height))
        return false;
    lastFrame_ = n;
    const auto at = [](const std::vector<uint8_t>& plane, int stride, int px, int py) {
        return plane.data() + static_cast<size_t>(py) * static_cast<size_t>(stride) + static_cast<size_t>(px);
    };
    frame.y = at(planes->y, planes->lumaStride, x, y);
    // Chroma planes have half the resolution, so their offsets are the halved cell position.
    frame.cb = at(planes->cb, planes->chromaStride, x / 2, y / 2);
    frame.cr = at(planes->cr, planes->chromaStride, x / 2, y / 2);
    frame.lumaStride = planes->lumaStride;
    frame.chromaStride = planes->chromaStride;
    return true;
}

void tminimovie::GetFrame(int n, QImage* target)
{
    if (n < 0 || n >= FrameCount())
        throw Error("Illegal frame number");
    // Set before decoding, unlike GetFramePlanes, which sets it only on success.
    lastFrame_ = n;
    const int rows = gridCount(Rows), columns = gridCount(Columns);
    const int cells = rows * columns;
    int row = 0, column = 0;
    CellOf(n % cells, rows, columns, orientation_, row, column);

    const QImage& picture = decoded(n / cells);
    const int cellWidth = picture.width() / columns, cellHeight = picture.height() / rows;
    if (Edition::isFN()) {
        // Under Edition::isFN() the cell is copied at its own size, clipped to the target, and
        // never stretched.
        copyCell(picture, column * cellWidth, row * cellHeight, cellWidth, cellHeight, *target);
        return;
    }
    if (cellWidth == target->width() && cellHeight == target->height()) {
        copyCell(picture, column * cellWidth, row * cellHeight, cellWidth, cellHeight, *target);
        return;
    }
    // The cell goes into a black image of at least 1×1 and is then stretched to the target's size.
    QImage cell(std::max(cellWidth, 1), std::max(cellHeight, 1), QImage::Format_BGR888);
    cell.fill(Qt::black);
    copyCell(picture, column * cellWidth, row * cellHeight, cellWidth, cellHeight, cell);
    PlainStretch(&cell, target);
}

} // namespace lumvane
