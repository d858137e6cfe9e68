#pragma once
// The mini movie's frame source: pictures that each hold a grid of rows x
// columns frames, taken in the order the camera took them (which depends on
// how the pictures are turned). Frame n is cell n mod (rows x columns) of
// picture n div (rows x columns).
//
// Pictures are kept as their compressed data and decoded when one of their
// frames is drawn (the picture decoded last is kept), so a long movie costs
// the size of its files, not of their pixels.
//
// FN-Lumvane: the frame size is that of the first picture and never grows,
// and a frame is copied 1:1 from its cell into the top-left corner of the
// target instead of being stretched over it.

#include "app/movie/aviwriter.h"
#include "library/pixel/jpeg.h"
#include "library/pixel/jpegimage.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

namespace lumvane {

class tminimovie {
public:
    tminimovie() = default;

    // The frame grid of every picture, 1 to 8 each (other values are taken
    // as the nearest of these); set before pictures are added.
    int Rows = 1;
    int Columns = 1;

    // Frees all pictures; rows, columns, orientation and frame size stay
    // until the next first picture.
    void Clear();

    // Adds a picture (its compressed data when it has them, else its pixels).
    // turn (a RotateBitmap code) is applied to the decoded pixels each time a
    // frame of it is drawn. Raises "Picture has different orientation" when
    // the movie has pictures of another orientation; nothing is added then.
    void AddPicture(const QString& path, const JpegImage& picture, int orientation, int turn = 0);

    // Draws frame n over the whole target (a 24-bit bitmap of any size).
    // Raises "Illegal frame number" for n outside 0 .. FrameCount() - 1 and
    // "Invalid Orientation" for an orientation outside 0..3.
    void GetFrame(int n, QImage* target);

    // Frame n as GetFrame draws it over a target of size, but as 4:2:0
    // planes straight from the picture's JPEG data, where that gives the
    // same picture: a JPEG picture drawn unturned whose cell is exactly the
    // target's size and shares no chroma sample with its neighbours. The
    // planes stay valid until the next call. False (nothing drawn) where it
    // does not apply; raises as GetFrame.
    bool GetFramePlanes(int n, QSize size, tplanarframe& frame);

    int FrameCount() const;
    int PictureCount() const { return static_cast<int>(pictures_.size()); }
    QSize FrameSize() const { return frameSize_; }
    int Orientation() const { return orientation_; }
    void SetOrientation(int orientation) { orientation_ = orientation; }
    // The frame drawn last (0-based).
    int LastFrame() const { return lastFrame_; }
    const QString& PicturePath(int index) const { return pictures_.at(static_cast<size_t>(index)).path; }

    // The cell (row, column) of frame k of a picture with rows x columns
    // cells under an orientation; raises "Invalid Orientation".
    static void CellOf(int k, int rows, int columns, int orientation, int& row, int& column);

private:
    struct Picture {
        QString path;
        JpegImage picture;
        int turn = 0;
        QSize size;  // as drawn, after the turn
        bool noPlanes = false;  // its data give no 4:2:0 planes
    };
    const QImage& decoded(int index);
    const jpeg::Planes420* decodedPlanes(int index);

    std::vector<Picture> pictures_;
    int orientation_ = 0;
    QSize frameSize_;
    int lastFrame_ = 0;
    int cachedIndex_ = -1;
    QImage cached_;
    int planesIndex_ = -1;
    jpeg::Planes420 planes_;
};

} // namespace lumvane
