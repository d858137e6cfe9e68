// The mini movie's frame source: the order of the cells under each
// orientation, the frame size and the refusals.

#include "app/movie/minimovie.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "tests/mainpages/fixtures.h"

#include <QPainter>
#include <gtest/gtest.h>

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

} // namespace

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
