#pragma once
// Where the picture view puts a picture: its display size for a zoom mode,
// its place centred in the scroll box and the two frames around it. A pure
// function of the sizes, so every case can be checked without a window.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace lumvane {

// Zoom modes: 1 25 %, 2 50 %, 3 75 %, 4 actual size, 5 150 %, 6 200 %,
// 7 300 %, -1 fit to the box (shrink only), -2 stretch to the box.
struct PictureViewLayout {
    QSize display;         // the picture's size on screen
    QPoint position;       // its top-left corner in the scroll box
    bool framesShown = false;
    QRect plainFrame;      // Bevel8
    QRect raisedFrame;     // Bevel9
};

// The display size of a W x H picture at the zoom mode in a box of the given
// size (0 x 0 for an empty picture or an unknown mode). Never below 1 x 1
// for a picture, also in a box too small to hold its margins.
QSize PictureDisplaySize(QSize picture, int zoom, QSize box);

// The whole layout: size, centred position (each at least 0) and the frames,
// which show only when at least 11 pixels are spare on both axes.
PictureViewLayout LayoutPictureView(QSize picture, int zoom, QSize box);

// The zoom caption of Label32 for a mode (some captions end in a blank).
const char* ZoomCaption(int zoom);

// The zoom buttons: the mode each leads to from the current one.
int ZoomInFrom(int zoom);
int ZoomOutFrom(int zoom);

} // namespace lumvane
