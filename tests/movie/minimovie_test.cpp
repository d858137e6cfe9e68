// The mini movie's frame source: the order of the cells under each
// orientation, the frame size and the refusals.

#include "app/movie/minimovie.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "tests/mainpages/fixtures.h"
#include "tools/camgen/camgen.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

using namespace lumvane;

namespace {

JpegImage pixels(const QImage& image)
{
    JpegImage picture;
    picture.setBitmap(image);
    return picture;
}

// The colours of every frame, one letter each (R, G, B, W).
std::string frameColours(tminimovie& movie)
{
    std::string s;
    QImage frame(movie.FrameSize(), QImage::Format_BGR888);
    for (int n = 0; n < movie.FrameCount(); ++n) {
        movie.GetFrame(n, &frame);
        s += test::colourName(frame.pixelColor(frame.width() / 2, frame.height() / 2));
    }
    return s;
}

QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return QString();
}

// A picture kept as its JPEG data: smooth gradients with a colour of its
// own in each of its rows x columns cells.
JpegImage jpegData(int w, int h, int rows, int columns, int seed = 0)
{
    QImage image(w, h, QImage::Format_BGR888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int cell = (y * rows / h) * columns + x * columns / w + seed;
            image.setPixelColor(x, y, QColor(20 + cell * 37 % 150 + x * 60 / w, 40 + cell * 71 % 140 + y * 60 / h,
                                             30 + cell * 53 % 160));
        }
    JpegImage picture;
    picture.loadFromData(test::jpegBytes(image));
    return picture;
}

JpegImage greyJpegData(int w, int h)
{
    const std::vector<uint8_t> row(static_cast<size_t>(w), 120);
    const std::vector<const uint8_t*> rows(static_cast<size_t>(h), row.data());
    JpegImage picture;
    picture.loadFromData(camgen::compressRows(w, h, 1, JCS_GRAYSCALE, 90, rows.data()));
    return picture;
}

// How far planes are from a drawn frame: the mean and largest difference
// of luma, and the mean difference of each chroma sample from the mean
// chroma of the pixels it covers (JPEG's colour equations). Chroma differs
// a little along the edges of cells, where the drawn frame's smoothing took
// in its neighbours' colours; a wrong cell differs by tens.
struct PlanesDifference {
    double luma = 0, chroma = 0;
    int largestLuma = 0;
};
PlanesDifference planesDifference(const tplanarframe& f, const QImage& drawn)
{
    const int w = drawn.width(), h = drawn.height();
    std::vector<double> cb(size_t((w + 1) / 2 * ((h + 1) / 2))), cr(cb.size()), count(cb.size());
    PlanesDifference d;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QColor c = drawn.pixelColor(x, y);
            const double l = 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue();
            const int off = static_cast<int>(std::lround(std::abs(l - f.y[y * f.lumaStride + x])));
            d.luma += off;
            d.largestLuma = std::max(d.largestLuma, off);
            const size_t k = size_t((y / 2) * ((w + 1) / 2) + x / 2);
            cb[k] += 128 - 0.168736 * c.red() - 0.331264 * c.green() + 0.5 * c.blue();
            cr[k] += 128 + 0.5 * c.red() - 0.418688 * c.green() - 0.081312 * c.blue();
            count[k] += 1;
        }
    for (int j = 0; j < (h + 1) / 2; ++j)
        for (int i = 0; i < (w + 1) / 2; ++i) {
            const size_t k = size_t(j * ((w + 1) / 2) + i);
            d.chroma += std::abs(cb[k] / count[k] - f.cb[j * f.chromaStride + i]) +
                        std::abs(cr[k] / count[k] - f.cr[j * f.chromaStride + i]);
        }
    d.luma /= w * h;
    d.chroma /= 2.0 * double(cb.size());
    return d;
}

} // namespace

TEST(MiniMovie, FramesAsPlanesWhereTheyAreTheSamePicture)
{
    // One letter per frame: P where the frame comes as planes, - where it
    // must be drawn.
    struct Case {
        const char* name;
        int rows, columns;
        std::vector<std::pair<JpegImage, int>> pictures;  // with their turn
        const char* planes;
        bool fn = false;
    };
    const Case cases[] = {
        {"whole pictures", 1, 1, {{jpegData(64, 48, 1, 1), 0}, {jpegData(64, 48, 1, 1, 5), 0}}, "PP"},
        {"odd-sized whole picture", 1, 1, {{jpegData(65, 47, 1, 1), 0}}, "P"},
        {"2 x 2 cells", 2, 2, {{jpegData(64, 48, 2, 2), 0}}, "PPPP"},
        {"2 x 3 cells", 2, 3, {{jpegData(66, 48, 2, 3), 0}}, "PPPPPP"},
        // Cells 33 wide: the left one shares its last chroma column with the
        // right one, which starts on an odd column.
        {"cells of odd width", 1, 2, {{jpegData(66, 48, 1, 2), 0}}, "--"},
        {"pixels only", 1, 1, {{pixels(test::quarters(64, 48)), 0}}, "-"},
        {"turned when drawn", 1, 1, {{jpegData(48, 64, 1, 1), 1}}, "-"},
        {"grey picture", 1, 1, {{greyJpegData(64, 48), 0}, {jpegData(64, 48, 1, 1), 0}}, "-P"},
        // The smaller picture's cells are stretched to the frame size.
        {"pictures of two sizes", 1, 1, {{jpegData(32, 24, 1, 1), 0}, {jpegData(64, 48, 1, 1), 0}}, "-P"},
        {"FN-Lumvane, pictures of two sizes", 1, 1, {{jpegData(64, 48, 1, 1), 0}, {jpegData(32, 24, 1, 1), 0}}, "P-",
         true},
    };
    for (const Case& c : cases) {
        const ScopedEdition edition(c.fn ? EditionId::FN : EditionId::KX);
        tminimovie movie;
        movie.Rows = c.rows;
        movie.Columns = c.columns;
        for (const auto& [picture, turn] : c.pictures)
            movie.AddPicture("p.jpg", picture, 0, turn);
        std::string got;
        for (int n = 0; n < movie.FrameCount(); ++n) {
            QImage drawn(movie.FrameSize(), QImage::Format_BGR888);
            drawn.fill(Qt::black);
            movie.GetFrame(n, &drawn);
            movie.GetFrame(movie.FrameCount() - 1 - n, &drawn);
            movie.GetFrame(n, &drawn);  // after another picture's frame
            tplanarframe planes;
            const bool given = movie.GetFramePlanes(n, movie.FrameSize(), planes);
            got += given ? 'P' : '-';
            if (given) {
                EXPECT_EQ(movie.LastFrame(), n) << c.name;
                const PlanesDifference d = planesDifference(planes, drawn);
                EXPECT_LT(d.luma, 1.0) << c.name << " " << n;
                EXPECT_LE(d.largestLuma, 2) << c.name << " " << n;
                EXPECT_LT(d.chroma, 3.0) << c.name << " " << n;
            }
        }
        EXPECT_EQ(got, c.planes) << c.name;
    }
    // A target of another size is drawn, and frame numbers are checked.
    tminimovie movie;
    movie.AddPicture("p.jpg", jpegData(64, 48, 1, 1), 0);
    tplanarframe planes;
    EXPECT_FALSE(movie.GetFramePlanes(0, QSize(32, 24), planes));
    EXPECT_EQ(errorOf([&] { movie.GetFramePlanes(1, movie.FrameSize(), planes); }), "Illegal frame number");
}

TEST(MiniMovie, FramesComeInTheOrderTheCameraTookThem)
{
    // Red top left, green top right, blue bottom left, white bottom right.
    const char* expected[4] = {"RGBW", "GWRB", "WBGR", "BRWG"};
    for (int orientation = 0; orientation < 4; ++orientation) {
        tminimovie movie;
        movie.Rows = 2;
        movie.Columns = 2;
        movie.AddPicture("quarters.jpg", pixels(test::quarters(64, 64)), orientation);
        EXPECT_EQ(movie.FrameCount(), 4);
        EXPECT_EQ(movie.FrameSize(), QSize(32, 32));
        EXPECT_EQ(frameColours(movie), expected[orientation]) << orientation;
        EXPECT_EQ(movie.LastFrame(), 3);
    }
}

TEST(MiniMovie, CustomGridVisitsEveryCellOnce)
{
    struct Cell {
        int row, column;
        bool operator==(const Cell&) const = default;
    };
    std::vector<Cell> cells;
    for (int k = 0; k < 6; ++k) {
        Cell c{};
        tminimovie::CellOf(k, 2, 3, 3, c.row, c.column);
        cells.push_back(c);
    }
    const std::vector<Cell> expected = {{1, 0}, {0, 0}, {1, 1}, {0, 1}, {1, 2}, {0, 2}};
    EXPECT_EQ(cells, expected);

    for (int orientation = 0; orientation < 4; ++orientation) {
        std::set<std::pair<int, int>> seen;
        for (int k = 0; k < 12; ++k) {
            int row = -1, column = -1;
            tminimovie::CellOf(k, 3, 4, orientation, row, column);
            ASSERT_TRUE(row >= 0 && row < 3 && column >= 0 && column < 4) << orientation << " " << k;
            seen.insert({row, column});
        }
        EXPECT_EQ(seen.size(), 12u) << orientation;
    }
    int row = 0, column = 0;
    EXPECT_EQ(errorOf([&] { tminimovie::CellOf(0, 2, 2, 4, row, column); }), "Invalid Orientation");
}

TEST(MiniMovie, FramesOfSeveralPicturesAndTheirSize)
{
    tminimovie movie;
    movie.Rows = 2;
    movie.Columns = 2;
    movie.AddPicture("a.jpg", pixels(test::quarters(40, 40)), 0);
    movie.AddPicture("b.jpg", pixels(test::quarters(64, 48)), 0);
    // The largest picture sets the frame size; smaller cells are stretched.
    EXPECT_EQ(movie.FrameSize(), QSize(32, 24));
    EXPECT_EQ(movie.FrameCount(), 8);
    EXPECT_EQ(frameColours(movie), "RGBWRGBW");
    EXPECT_EQ(movie.PicturePath(1), "b.jpg");

    // Another orientation is refused and the movie stays as it was.
    EXPECT_EQ(errorOf([&] { movie.AddPicture("c.cam", pixels(test::quarters(64, 48)), 1); }),
              "Picture has different orientation");
    EXPECT_EQ(movie.FrameCount(), 8);

    QImage frame(movie.FrameSize(), QImage::Format_BGR888);
    EXPECT_EQ(errorOf([&] { movie.GetFrame(8, &frame); }), "Illegal frame number");
    EXPECT_EQ(errorOf([&] { movie.GetFrame(-1, &frame); }), "Illegal frame number");

    // Clearing keeps the frame size until the next first picture.
    movie.Clear();
    EXPECT_EQ(movie.FrameCount(), 0);
    EXPECT_EQ(movie.FrameSize(), QSize(32, 24));
    EXPECT_EQ(errorOf([&] { movie.GetFrame(0, &frame); }), "Illegal frame number");
    movie.AddPicture("c.jpg", pixels(test::quarters(16, 16)), 1);
    EXPECT_EQ(movie.FrameSize(), QSize(8, 8));
    EXPECT_EQ(movie.Orientation(), 1);
}

TEST(MiniMovie, FujiFramesKeepTheFirstSizeAndAreNotStretched)
{
    const ScopedEdition fn(EditionId::FN);
    tminimovie movie;
    movie.Rows = 2;
    movie.Columns = 2;
    movie.AddPicture("a.jpg", pixels(test::quarters(40, 40)), 0);
    movie.AddPicture("b.jpg", pixels(test::quarters(64, 48)), 0);
    EXPECT_EQ(movie.FrameSize(), QSize(20, 20));
    QImage frame(movie.FrameSize(), QImage::Format_BGR888);
    movie.GetFrame(5, &frame);  // picture b's top-right cell, 32 x 24, copied 1:1
    EXPECT_EQ(test::colourName(frame.pixelColor(0, 0)), 'G');
    EXPECT_EQ(test::colourName(frame.pixelColor(19, 19)), 'G');
}

TEST(MiniMovie, TurnedPicturesAreDrawnUpright)
{
    // A CAM picture of orientation 1 is kept as it came and turned when drawn.
    tminimovie movie;
    movie.Rows = 1;
    movie.Columns = 2;
    JpegImage data;
    data.loadFromData(test::jpegBytes(test::quarters(64, 32)));
    movie.AddPicture("turned.cam", data, 1, 1);
    EXPECT_EQ(movie.FrameSize(), QSize(16, 64));
    QImage frame(movie.FrameSize(), QImage::Format_BGR888);
    // Turned clockwise the picture has blue over white on the left and red
    // over green on the right; orientation 1 takes the right column first.
    movie.GetFrame(0, &frame);
    EXPECT_EQ(test::colourName(frame.pixelColor(8, 4)), 'R');
    EXPECT_EQ(test::colourName(frame.pixelColor(8, 60)), 'G');
}

TEST(MiniMovie, GridOutsideItsRangeIsTakenAsItsNearestValue)
{
    tminimovie movie;
    movie.Rows = 0;
    movie.Columns = 12;
    movie.AddPicture("a.jpg", pixels(test::quarters(64, 16)), 0);
    EXPECT_EQ(movie.FrameCount(), 8);
    EXPECT_EQ(movie.FrameSize(), QSize(8, 16));
}

