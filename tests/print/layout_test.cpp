#include "library/print/layout.h"
#include "tests/print/print_test_util.h"

#include <gtest/gtest.h>

using namespace lumvane::print;

TEST(Layout, CellsOfAGridRowByRow)
{
    struct Case {
        const char* what;
        int k, rows, columns;
        double margin;
        int width, height;
        Box expected;
    };
    const Case cases[] = {
        // Margin 0 tiles the page; 320.5 and 240.5 round to the even 320 and 240.
        {"641x481 first", 1, 2, 2, 0.0, 641, 481, {0, 0, 320, 240}},
        {"641x481 second", 2, 2, 2, 0.0, 641, 481, {320, 0, 640, 240}},
        {"641x481 last", 4, 2, 2, 0.0, 641, 481, {320, 240, 640, 480}},
        // 2 x 3: the fourth cell is row 2, column 1.
        {"2x3 fourth", 4, 2, 3, 0.0, 600, 400, {0, 200, 200, 400}},
        // Contact sheet 4 x 6 on 640 x 480 at 0.005: gaps 3 and 2, cells 103 x 118 (117.5 to even).
        {"sheet cell 7", 7, 4, 6, 0.005, 640, 480, {3, 122, 106, 240}},
        // Margin 0.10 with 6 columns: 7 gaps of 100 and cells of 50.
        {"wide margins", 6, 1, 6, 0.10, 1000, 1000, {6 * 100 + 5 * 50, 100, 6 * 100 + 6 * 50, 900}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellBox(c.k, c.rows, c.columns, c.margin, c.width, c.height), c.expected) << c.what;
}

TEST(Layout, PictureKeepsItsProportionsCentred)
{
    struct Case {
        const char* what;
        Box rect;
        int w, h;
        Box expected;
    };
    const Case cases[] = {
        // A square picture in a landscape rectangle: equal gaps left and right.
        {"square in landscape", {10, 20, 310, 220}, 50, 50, {60, 20, 260, 220}},
        // Height 200 x (300/200) / (4/1) = 75; (200 - 75) div 2 = 62 off top and bottom.
        {"wide picture", {0, 0, 300, 200}, 400, 100, {0, 62, 300, 138}},
        {"same proportions", {0, 0, 300, 200}, 30, 20, {0, 0, 300, 200}},
        {"empty picture", {0, 0, 300, 200}, 0, 20, {0, 0, 300, 200}},
        {"empty rectangle", {5, 5, 5, 9}, 10, 10, {5, 5, 5, 9}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitPicture(c.rect, c.w, c.h), c.expected) << c.what;
}

TEST(Layout, SillyGridsGiveRectanglesWithoutOverflow)
{
    const Box b = cellBox(2000000000, 2000000000, 2000000000, 0.5, 100, 100);
    EXPECT_TRUE(b.isEmpty());
    EXPECT_TRUE(cellBox(1, 0, 3, 0.0, 100, 100).isEmpty());
}
