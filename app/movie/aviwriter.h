#pragma once
// The AVI file writer of the mini movies, over FFmpeg's libavformat and
// libavcodec: one video stream with a name, at a whole number of frames per
// second, whose frames are 24-bit pictures written either as they are
// (packed bottom-up device-independent bitmaps, rows padded to four bytes)
// or through the Motion JPEG compressor. Files past the 1 GB limit of AVI 1.0
// go on as OpenDML AVI.
//
// Motion JPEG frames are compressed side by side on several threads while
// the caller makes the next frame; they come out in order all the same.

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>

namespace lumvane {

enum class tavicompressor { FullFrames, MotionJpeg };

// The compressor chosen for a movie; quality (0..100) is used by Motion JPEG.
struct tcompressorchoice {
    tavicompressor compressor = tavicompressor::FullFrames;
    int quality = 75;
};

// A frame of the frame size as full-range YCbCr 4:2:0 planes (the colour
// space of JPEG pictures, see jpeg::Planes420): where each plane's top-left
// sample is and how far apart its rows are.
struct tplanarframe {
    const uint8_t* y = nullptr;
    const uint8_t* cb = nullptr;
    const uint8_t* cr = nullptr;
    int lumaStride = 0;
    int chromaStride = 0;
};

// The file is written beside its name and takes the name only when Close
// has made it whole: until then a file of that name stays as it was, and a
// writer ended without Close (a failure) leaves nothing behind.
class taviwriter {
public:
    // Starts the file with its stream; raises lumvane::Error when the file
    // cannot be created or the compressor cannot be opened.
    taviwriter(const QString& fileName, QSize frameSize, int framesPerSecond, const QString& streamName,
               const tcompressorchoice& compressor);
    // Without Close: drops what was written.
    ~taviwriter();
    taviwriter(const taviwriter&) = delete;
    taviwriter& operator=(const taviwriter&) = delete;

    // Writes the next frame: a picture of the frame size (other sizes are
    // scaled to it; any format is converted to 24 bits).
    void WriteFrame(const QImage& frame);
    // True when the compressor takes frames as planes (Motion JPEG).
    bool TakesPlanes() const;
    // Writes the next frame given as planes; only where TakesPlanes().
    void WriteFrame(const tplanarframe& frame);
    // Writes what the compressor still holds, the index and the headers,
    // flushes the file to disk and puts it in place under its name. Raises
    // lumvane::Error on a write failure (nothing is left behind then).
    void Close();

    int FramesWritten() const { return frames_; }
    // The compressor's scale (2 best .. 31 smallest) for a quality of 0..100.
    static int MotionJpegScale(int quality);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int frames_ = 0;
};

} // namespace lumvane
