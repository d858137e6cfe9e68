/*
 * Computes how big a picture is drawn for a zoom mode and where it sits in the scroll box, with
 * two frames around it when there is room. It also gives each mode its caption and the next mode
 * for the zoom buttons. LayoutPictureView calls PictureDisplaySize first and derives the position
 * and frames from that size.
 */
#include "app/pictureviewlayout.h"

#include <algorithm>
#include <cmath>

namespace lumvane {

QSize PictureDisplaySize(QSize picture, int zoom, QSize box)
{
    const int W = picture.width();
    const int H = picture.height();
    if (W <= 0 || H <= 0)
        return {0, 0};
    int w = 0;
    int h = 0;
    switch (zoom) {
    case 1: w = W / 4; h = H / 4; break;
    case 2: w = W / 2; h = H / 2; break;
    // The division comes first, so a width of 10 gives (10 / 4) * 3 = 6, not 7.
    case 3: w = (W / 4) * 3; h = (H / 4) * 3; break;
    case 4: w = W; h = H; break;
    case 5: w = (W / 2) * 3; h = (H / 2) * 3; break;
    case 6: w = 2 * W; h = 2 * H; break;
    case 7: w = 3 * W; h = 3 * H; break;
    case -1:
    case -2: {
        const int SW = box.width();
        const int SH = box.height();
        // A box too small for its 8-pixel margin has no aspect of its own;
        // it is taken as one pixel wider and higher than the margin.
        const long double bw = std::max(SW - 8, 1);
        const long double bh = std::max(SH - 8, 1);
        const long double b = bw / bh;
        const long double p = static_cast<long double>(W) / H;
        // The box is 408 x 308, so b = 400 / 300 = 1.333, and the picture is 800 x 400, so p = 2.
        // The picture is the wider shape, so w = 400 and h = trunc(308 * 1.333 / 2) - 8 = 205 - 8
        // = 197.
        if (p > b) {
            w = SW - 8;
            h = static_cast<int>(std::trunc(SH * b / p)) - 8;
        } else if (p < b) {
            w = static_cast<int>(std::trunc(SW * p / b)) - 8;
            h = SH - 8;
        } else {
            w = SW - 8;
            h = SH - 8;
        }
        // Fit mode shrinks only: a picture smaller than the fitted size on both axes keeps its own
        // size. Stretch mode always takes the fitted size.
        if (zoom == -1 && W < w && H < h) {
            w = W;
            h = H;
        }
        break;
    }
    default: return {0, 0};
    }
    return {std::max(w, 1), std::max(h, 1)};
}

PictureViewLayout LayoutPictureView(QSize picture, int zoom, QSize box)
{
    PictureViewLayout layout;
    layout.display = PictureDisplaySize(picture, zoom, box);
    const int w = layout.display.width();
    const int h = layout.display.height();
    // A picture larger than the box gives a negative spare, which is held at 0, so it starts at
    // the box's corner.
    const int d = std::max((box.width() - w) / 2, 0);
    const int e = std::max((box.height() - h) / 2, 0);
    layout.position = QPoint(d, e);
    // The raised frame starts 10 pixels outside the picture. With at least 11 pixels spare on each
    // axis, both frames start inside the box.
    layout.framesShown = d >= 11 && e >= 11;
    if (layout.framesShown) {
        layout.plainFrame = QRect(d - 4, e - 4, w + 7, h + 7);
        layout.raisedFrame = QRect(d - 10, e - 10, w + 19, h + 19);
    }
    return layout;
}

const char* ZoomCaption(int zoom)
{
    switch (zoom) {
    case 1: return " (Reduced : 25%)";
    case 2: return " (Reduced : 50%) ";
    case 3: return " (Reduced : 75%)";
    case 4: return " (Actual Size)";
    case 5: return " (Enlarged : 150%) ";
    case 6: return " (Enlarged : 200%) ";
    case 7: return " (Enlarged : 300%) ";
    case -2: return " (Stretch to screen)";
    case -1: return " (Fit to screen)";
    default: return "";
    }
}

// From fit or stretch (0 or below), zooming in goes to 150 %; from any numbered mode it goes one
// step up.
int ZoomInFrom(int zoom) { return zoom <= 0 ? 5 : zoom + 1; }
// From 25 % or from fit or stretch (below 2), zooming out goes to 75 %; otherwise it goes one step
// down.
int ZoomOutFrom(int zoom) { return zoom < 2 ? 3 : zoom - 1; }

} // namespace lumvane
