#pragma once
// Reading AVI files back for the tests: ffprobe's view of the video stream
// and the frames FFmpeg decodes from it, as 24-bit pictures.

#include <QImage>
#include <QJsonObject>
#include <QString>

#include <vector>

namespace lumvane::test {

// ffprobe's "streams[0]" of the file, with frames counted; empty when
// ffprobe fails.
QJsonObject probeVideoStream(const QString& file);

// Every frame FFmpeg decodes from the file's first video stream.
std::vector<QImage> decodeFrames(const QString& file);

// The bit count and height of the stream's bitmap header ('strf').
struct BitmapHeader {
    int bitCount = 0;
    int height = 0;
};
BitmapHeader streamFormat(const QString& file);

// The mean absolute difference of two pictures' channels (-1 for other sizes).
double meanDifference(const QImage& a, const QImage& b);

} // namespace lumvane::test
