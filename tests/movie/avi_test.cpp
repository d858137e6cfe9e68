// Saving mini movies as AVI files, read back with ffprobe and FFmpeg's
// decoders.

#include "app/movie/minimovie.h"
#include "app/movie/savemovie.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "tests/mainpages/fixtures.h"
#include "tests/movie/avireader.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPainter>
#include <gtest/gtest.h>

using namespace lumvane;

namespace {

// A picture whose cells all differ: a gradient with the cell's colour.
QImage cellsPicture(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_BGR888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, QColor((x * 255 / w + seed * 40) % 256, (y * 255 / h) % 256, (seed * 70 + x + y) % 256));
    return image;
}

struct Save {
    QString file;
    std::optional<tcompressorchoice> compressor = tcompressorchoice{};
    int stopAt = -1;  // the frame before which the stop flag comes back set
    std::vector<std::pair<int, QString>> reports;

    tavisavedialogs dialogs()
    {
        return {[this](QWidget*) { return file; }, [this](QWidget*) { return compressor; }};
    }
    bool run(tminimovie& movie, int fps)
    {
        QImage bitmap(movie.FrameSize(), QImage::Format_BGR888);
        return SaveMovieAvi(
            nullptr, dialogs(), movie.FrameCount(), [&](int p, QImage* b) { movie.GetFrame(p, b); },
            [&](int position, const QString& text, bool& stop) {
                reports.emplace_back(position, text);
                stop = static_cast<int>(reports.size()) - 1 == stopAt;
            },
            fps, &bitmap);
    }
};

std::vector<QImage> ourFrames(tminimovie& movie)
{
    std::vector<QImage> frames;
    for (int n = 0; n < movie.FrameCount(); ++n) {
        QImage frame(movie.FrameSize(), QImage::Format_BGR888);
        movie.GetFrame(n, &frame);
        frames.push_back(frame);
    }
    return frames;
}

tminimovie movieOf(int pictures, int w, int h, int rows, int columns)
{
    tminimovie movie;
    movie.Rows = rows;
    movie.Columns = columns;
    for (int i = 0; i < pictures; ++i) {
        JpegImage picture;
        picture.setBitmap(cellsPicture(w, h, i));
        movie.AddPicture(QStringLiteral("p%1.jpg").arg(i), picture, 0);
    }
    return movie;
}

} // namespace

TEST(AviMovie, FullFramesReadBackAsTheyWereWritten)
{
    const QString dir = test::freshDir("avi-full");
    // 66 columns: each bitmap row is padded to 200 bytes in the file.
    tminimovie movie = movieOf(2, 132, 100, 2, 2);
    ASSERT_EQ(movie.FrameSize(), QSize(66, 50));
    Save save;
    save.file = dir + "/full.avi";
    ASSERT_TRUE(save.run(movie, 16));

    const QJsonObject stream = test::probeVideoStream(save.file);
    ASSERT_FALSE(stream.isEmpty());
    EXPECT_EQ(stream.value("codec_name").toString(), "rawvideo");
    EXPECT_EQ(stream.value("pix_fmt").toString(), "bgr24");
    EXPECT_EQ(stream.value("r_frame_rate").toString(), "16/1");
    EXPECT_EQ(stream.value("avg_frame_rate").toString(), "16/1");
    EXPECT_EQ(stream.value("nb_read_frames").toString(), "8");
    EXPECT_EQ(stream.value("width").toInt(), 66);
    EXPECT_EQ(stream.value("height").toInt(), 50);
    EXPECT_EQ(stream.value("tags").toObject().value("title").toString(), "Lumvane Stream");
    // A 24-bit bitmap stored bottom row first (a positive height).
    const test::BitmapHeader header = test::streamFormat(save.file);
    EXPECT_EQ(header.bitCount, 24);
    EXPECT_EQ(header.height, 50);

    const std::vector<QImage> decoded = test::decodeFrames(save.file);
    const std::vector<QImage> ours = ourFrames(movie);
    ASSERT_EQ(decoded.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(decoded[i], ours[i]) << i;

    // Progress before each frame, then the reset.
    ASSERT_EQ(save.reports.size(), 9u);
    EXPECT_EQ(save.reports[0], std::make_pair(0, QString("Saving Frame 1 of 8")));
    EXPECT_EQ(save.reports[3], std::make_pair(38, QString("Saving Frame 4 of 8")));  // 37.5 to even
    EXPECT_EQ(save.reports[7], std::make_pair(88, QString("Saving Frame 8 of 8")));
    EXPECT_EQ(save.reports[8], std::make_pair(0, QString()));
}

TEST(AviMovie, MotionJpegFrames)
{
    const QString dir = test::freshDir("avi-mjpeg");
    tminimovie movie = movieOf(3, 160, 120, 1, 1);
    Save save;
    save.file = dir + "/movie.avi";
    save.compressor = tcompressorchoice{tavicompressor::MotionJpeg, 90};
    ASSERT_TRUE(save.run(movie, 5));

    const QJsonObject stream = test::probeVideoStream(save.file);
    EXPECT_EQ(stream.value("codec_name").toString(), "mjpeg");
    EXPECT_EQ(stream.value("r_frame_rate").toString(), "5/1");
    EXPECT_EQ(stream.value("nb_read_frames").toString(), "3");
    EXPECT_EQ(stream.value("tags").toObject().value("title").toString(), "Lumvane Stream");
    EXPECT_EQ(test::streamFormat(save.file).bitCount, 24);

    const std::vector<QImage> decoded = test::decodeFrames(save.file);
    const std::vector<QImage> ours = ourFrames(movie);
    ASSERT_EQ(decoded.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        const double difference = test::meanDifference(decoded[i], ours[i]);
        EXPECT_GE(difference, 0) << i;
        EXPECT_LT(difference, 4.0) << i;
    }
}

TEST(AviMovie, AStopLeavesAShorterValidMovie)
{
    const QString dir = test::freshDir("avi-stop");
    for (tavicompressor compressor : {tavicompressor::FullFrames, tavicompressor::MotionJpeg}) {
        tminimovie movie = movieOf(5, 64, 48, 1, 1);
        Save save;
        save.file = dir + (compressor == tavicompressor::FullFrames ? "/full.avi" : "/mjpeg.avi");
        save.compressor = tcompressorchoice{compressor, 75};
        save.stopAt = 2;  // asked before the third frame
        ASSERT_TRUE(save.run(movie, 10));
        EXPECT_EQ(test::probeVideoStream(save.file).value("nb_read_frames").toString(), "2");
        EXPECT_EQ(test::decodeFrames(save.file).size(), 2u);
        EXPECT_EQ(save.reports.back(), std::make_pair(0, QString()));
    }
}

TEST(AviMovie, CancellingEitherQuestionWritesNothing)
{
    const QString dir = test::freshDir("avi-cancel");
    tminimovie movie = movieOf(1, 64, 48, 1, 1);
    Save noFile;
    EXPECT_FALSE(noFile.run(movie, 10));
    EXPECT_TRUE(noFile.reports.empty());

    Save noCompressor;
    noCompressor.file = dir + "/never.avi";
    noCompressor.compressor.reset();
    EXPECT_FALSE(noCompressor.run(movie, 10));
    EXPECT_FALSE(QFileInfo::exists(noCompressor.file));
    EXPECT_TRUE(noCompressor.reports.empty());
}

TEST(AviMovie, AFileThatCannotBeMadeIsReported)
{
    tminimovie movie = movieOf(1, 64, 48, 1, 1);
    Save save;
    save.file = test::freshDir("avi-fail") + "/no/such/folder/movie.avi";
    try {
        save.run(movie, 10);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith("Unable to write the AVI file " + save.file)) << e.message().toStdString();
    }
    // The progress is reset also after a failure.
    ASSERT_FALSE(save.reports.empty());
    EXPECT_EQ(save.reports.back(), std::make_pair(0, QString()));
}

TEST(AviMovie, StreamNameByEdition)
{
    EXPECT_EQ(MovieStreamName(), "Lumvane Stream");
    const ScopedEdition fn(EditionId::FN);
    EXPECT_EQ(MovieStreamName(), "FN-Lumvane Stream");
}

TEST(AviMovie, MotionJpegScaleFollowsTheQuality)
{
    EXPECT_EQ(taviwriter::MotionJpegScale(100), 2);
    EXPECT_EQ(taviwriter::MotionJpegScale(0), 31);
    EXPECT_EQ(taviwriter::MotionJpegScale(75), 9);
    EXPECT_EQ(taviwriter::MotionJpegScale(-5), 31);
    EXPECT_EQ(taviwriter::MotionJpegScale(500), 2);
}
