#include "app/pictureviewlayout.h"

#include <gtest/gtest.h>

using namespace lumvane;

TEST(PictureLayout, DisplaySizeForEveryZoom)
{
    struct Case {
        QSize picture;
        int zoom;
        QSize box;
        QSize expected;
    };
    const QSize box(475, 330);
    const Case cases[] = {
        {{641, 481}, 1, box, {160, 120}},
        {{641, 481}, 2, box, {320, 240}},
        {{641, 481}, 3, box, {480, 360}},   // (641 div 4) x 3
        {{641, 481}, 4, box, {641, 481}},
        {{641, 481}, 5, box, {960, 720}},   // (641 div 2) x 3
        {{641, 481}, 6, box, {1282, 962}},
        {{641, 481}, 7, box, {1923, 1443}},
        // fit only shrinks: a small picture keeps its size
        {{100, 80}, -1, box, {100, 80}},
        // stretch fills the box's aspect: p = 1.25 < b = 467 / 322
        {{100, 80}, -2, box, {401, 322}},
        // a wide picture: p > b, h = trunc(SH x b / p) - 8
        {{800, 300}, -1, box, {467, 171}},
        {{800, 300}, -2, box, {467, 171}},
        // the same aspect as the box
        {{800, 600}, -1, {408, 308}, {400, 300}},
        // a picture smaller in one direction only is still fitted
        {{400, 400}, -1, box, {319, 322}},
        // a box too small for its margins still gives a picture
        {{100, 80}, -2, {4, 4}, {1, 1}},
        // empty picture and unknown modes give nothing
        {{0, 0}, 4, box, {0, 0}},
        {{100, 80}, 0, box, {0, 0}},
        {{100, 80}, 8, box, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureDisplaySize(c.picture, c.zoom, c.box), c.expected)
            << c.picture.width() << "x" << c.picture.height() << " zoom " << c.zoom;
}

TEST(PictureLayout, CentringAndFrames)
{
    struct Case {
        QSize picture;
        int zoom;
        QPoint position;
        bool frames;
    };
    const QSize box(475, 330);
    const Case cases[] = {
        {{100, 80}, -1, {187, 125}, true},
        {{100, 80}, -2, {37, 4}, false},  // 4 pixels spare above: no frames
        {{453, 300}, 4, {11, 15}, true},  // exactly 11 spare at the side
        {{455, 300}, 4, {10, 15}, false}, // 10 spare: no frames
        {{1000, 100}, 4, {0, 115}, false},// larger than the box: placed at 0
    };
    for (const Case& c : cases) {
        const PictureViewLayout l = LayoutPictureView(c.picture, c.zoom, box);
        EXPECT_EQ(l.position, c.position) << c.picture.width();
        EXPECT_EQ(l.framesShown, c.frames) << c.picture.width();
    }
    const PictureViewLayout l = LayoutPictureView({100, 80}, -1, box);
    EXPECT_EQ(l.plainFrame, QRect(183, 121, 107, 87));
    EXPECT_EQ(l.raisedFrame, QRect(177, 115, 119, 99));
}

TEST(PictureLayout, ZoomButtonsAndCaptions)
{
    struct Case {
        int zoom;
        int in;
        int out;
        const char* caption;
    };
    const Case cases[] = {
        {-2, 5, 3, " (Stretch to screen)"},  {-1, 5, 3, " (Fit to screen)"},
        {1, 2, 3, " (Reduced : 25%)"},       {2, 3, 1, " (Reduced : 50%) "},
        {3, 4, 2, " (Reduced : 75%)"},       {4, 5, 3, " (Actual Size)"},
        {5, 6, 4, " (Enlarged : 150%) "},    {6, 7, 5, " (Enlarged : 200%) "},
        {7, 8, 6, " (Enlarged : 300%) "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZoomInFrom(c.zoom), c.in) << c.zoom;
        EXPECT_EQ(ZoomOutFrom(c.zoom), c.out) << c.zoom;
        EXPECT_STREQ(ZoomCaption(c.zoom), c.caption);
    }
}
