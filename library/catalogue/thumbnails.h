#pragma once
// Catalogue thumbnails: one 80 x 80 bitmap per picture, made cheaply.
// - A camera JPEG with an EXIF header gives the small picture stored in it
//   (only the first 20 kB of the file are read).
// - Any other JPEG is decoded at 1/8 scale (1/4 or full size for tiny
//   pictures) with the fast method and fitted into a 70 x 55 area.
// - A CAM file gives its camera picture, stretched into the film frame.
// Every thumbnail is drawn on a placeholder picture, so the cell keeps its
// frame and caption strip: JPEG thumbnails on B2, CAM thumbnails on B1.
// All bitmaps are 24-bit, QImage::Format_BGR888.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

namespace lumvane {

inline constexpr int kThumbSize = 80;

// The placeholder pictures "B1" .. "B7" (80 x 80):
// B1 film frame with "?" (CAM without thumbnail, frame of CAM thumbnails),
// B2 plain tile (background of JPEG thumbnails), B3 folder, B4 blank page
// (other file), B5 framed "?" (JPEG without thumbnail), B6 folder with an
// "up" arrow (".."), B7 film frame with "AVI" (movie).
const QImage& Placeholder(int number);

// True when the file exists, has at least 10 bytes and bytes 6..9 read
// "EXIF" in any case. Never raises.
bool IsExifFile(const QString& path);

// Draws the thumbnail embedded in an EXIF header (the first segment from its
// length field on) over the whole target: an embedded JPEG (start of image
// followed by any marker), else the last 9600 bytes of a longer segment as a
// raw 80 x 60 YCbCr 4:2:2 picture, else nothing. Decoding errors are swallowed.
void DrawEmbeddedThumbnail(const QByteArray& segment, QImage& target);
// Where the embedded JPEG that DrawEmbeddedThumbnail draws starts; -1 when
// there is none.
qsizetype EmbeddedJpegAt(const QByteArray& segment);

// The EXIF thumbnail of a file drawn on B2; false when the file gives none
// (shorter than 20480 bytes, first segment below 2000 or above 20000 bytes).
bool MakeExifThumbnail(const QString& path, QImage& bitmap);

// The finished JPEG thumbnail. width and height receive the picture's true
// size when it was decoded and are left alone when the EXIF thumbnail served
// (MD-Lumvane learns the size in both cases). Raises on unreadable or corrupt files.
void MakeJPEGThumbnail(const QString& path, QImage& bitmap, int& width, int& height);

// The finished CAM thumbnail; fine tells whether the CAM file holds JPEG data.
void MakeCAMThumbnail(const QString& path, QImage& bitmap, bool& fine);

// The area (left, top, width, height) a decoded picture of w x h fills in a
// JPEG thumbnail: fitted into (5, 4)-(75, 59) keeping its aspect ratio.
QRect FitArea(int w, int h);

// Plain (nearest-neighbour) stretch of src over area of dst.
void StretchDraw(QImage& dst, const QRect& area, const QImage& src);

} // namespace lumvane
