#pragma once
// Preparing camera pictures for display and saving: raw data or a JPEG from
// the camera (or from a CAM file) becomes a JPEG picture at the chosen output
// size and quality, with the first-row correction of the standard raw layout,
// the optional colour-range expansion and the immediate re-compression below
// quality 75. Also the two output-size rules.
//
// tcamerapictureoptions holds the picture options of the camera engine; the
// engine keeps one and forwards its conversion operations to it.

#include "library/pixel/jpegimage.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstdint>

namespace lumvane {

class tcamerapictureoptions {
public:
    int JpegQuality = 85;          // 1..100
    uint8_t OutputSize = 0;        // 0..7, see GetCameraOutputSize
    bool PlainResize = false;      // resize without smoothing
    bool ColorRangeExpand = false;
    int ColorRangeLevel = 10;
    bool Progressive = false;
    bool ReencodeSameSize = false; // encode anew a picture that already has the output size
    bool Smoothing = false;        // handed over by the main window; no effect on the conversion

    // Raises "JPEG Quality must be between 1 and 100" outside 1..100 and keeps
    // the old quality.
    void SetJpegQuality(int quality);
    void SetOutputSize(uint8_t option) { OutputSize = option; }

    // 24-bit pixels, quality := JpegQuality, progressive := Progressive.
    void ApplyJpegOptions(JpegImage& picture) const;

    // Camera data (raw data or a JPEG file) to the output picture. Raises
    // "Unsupported Camera Format" for other data and the JPEG library's error
    // for a damaged scan.
    void StreamToJpeg(const QByteArray& data, JpegImage& out) const;

    // A decoded picture to the output size and options:
    // - a 480 x 240 picture (the standard raw layout, whose pixels are not
    //   square): first row corrected, colour range expanded, resized;
    // - a picture of the output size: passed on as it is (its compressed data
    //   unchanged) unless the colour range is expanded or ReencodeSameSize is
    //   set, when its pixels are encoded anew;
    // - any other picture: resized from its own size, then expanded.
    // The picture itself is left unchanged.
    void ProcessPicture(const JpegImage& picture, JpegImage& out) const;

    // Below quality 75: compresses the picture now and replaces it with a new
    // picture loaded from the result. Otherwise nothing.
    void RecompressJpeg(JpegImage& picture) const;

    // A CAM file to the output picture: a JPEG area through ProcessPicture,
    // a raw area through StreamToJpeg.
    void CamToJpeg(const QByteArray& file, JpegImage& picture) const;
};

// Copies every pixel of row 1 onto row 0 of a 24-bit bitmap (the pixel
// accessor's errors for other bitmaps).
void FixFirstRow(QImage& bitmap);

// Output size of a camera picture for the option 0..7 (the main window's
// box of eight sizes): 0 its own size (480 x 240 counts as 320 x 240),
// 1..5 160 x 120, 320 x 240, 480 x 360, 640 x 480, 1280 x 960, 6 half and
// 7 a quarter of the option-0 size. Any other option gives 320 x 240.
QSize GetCameraOutputSize(QSize picture, int option);

// Output size of the main window's resizing: 0 own size; 1..5 a width of
// 160, 320, 480, 640 or 1280 keeping the proportions; 6 half, 7 a quarter,
// 8 three quarters. FN-Lumvane numbers them 1 three quarters, 2 half,
// 3 a quarter, 4..7 a width of 640, 480, 320 or 160. Other options: own size.
QSize GetOutputSize(QSize picture, int option);

// The catalogue thumbnail of a CAM file: a JPEG area is loaded at one eighth
// scale (isJpeg true), a raw area converted and loaded at the picture's own
// scale (isJpeg false).
void LoadCamThumbnail(const QByteArray& file, JpegImage& picture, bool& isJpeg);

} // namespace lumvane
