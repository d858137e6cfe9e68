#pragma once
// The AVI file writer of the mini movies, over FFmpeg's libavformat and
// libavcodec: one video stream with a name, at a whole number of frames per
// second, whose frames are 24-bit pictures written either as they are
// (packed bottom-up device-independent bitmaps, rows padded to four bytes)
// or through the Motion JPEG compressor. Files past the 1 GB limit of AVI 1.0
// go on as OpenDML AVI.

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace lumvane {

enum class tavicompressor { FullFrames, MotionJpeg };

// The compressor chosen for a movie; quality (0..100) is used by Motion JPEG.
struct tcompressorchoice {
    tavicompressor compressor = tavicompressor::FullFrames;
    int quality = 75;
};

class taviwriter {
public:
    // Creates the file with its stream; raises lumvane::Error when the file
    // cannot be created or the compressor cannot be opened.
    taviwriter(const QString& fileName, QSize frameSize, int framesPerSecond, const QString& streamName,
               const tcompressorchoice& compressor);
    // Closes the file when Close was not called (errors are dropped then).
    ~taviwriter();
    taviwriter(const taviwriter&) = delete;
    taviwriter& operator=(const taviwriter&) = delete;

    // Writes the next frame: a picture of the frame size (other sizes are
    // scaled to it; any format is converted to 24 bits).
    void WriteFrame(const QImage& frame);
    // Writes what the compressor still holds, the index and the headers, and
    // closes the file. Raises lumvane::Error on a write failure.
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
