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

extern "C" {
#include <libavutil/cpu.h>
}

#include <csignal>
#include <map>
#include <pthread.h>
#include <sched.h>
#include <optional>
#include <sys/resource.h>

using namespace lumvane;

namespace {

// A picture whose cells all differ: a gradient with the cell's colour.
QImage cellsPicture(int w, int h, int seed)
{
    // The BGR888 format matches the bgr24 pixels a full-frame AVI holds. For example, seed 1 at x
    // = y = 0 gives red 40, green 0 and blue 70. The seed shifts red by 40 and blue by 70 per
    // step, so pictures of neighbouring seeds differ at every pixel.
    QImage image(w, h, QImage::Format_BGR888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, QColor((x * 255 / w + seed * 40) % 256, (y * 255 / h) % 256, (seed * 70 + x + y) % 256));
    return image;
}

// One save's answers and hooks: the file name and compressor choice the two dialogs return, when
// to stop or fail, and a record of every progress report.
struct Save {
    QString file;
    // A default choice writes uncompressed rawvideo frames; an empty optional stands for a
    // cancelled compressor dialog.
    std::optional<tcompressorchoice> compressor = tcompressorchoice{};
    int stopAt = -1;  // the frame before which the stop flag comes back set
    bool planes = false;  // frames go as planes where the movie gives them so
    int failAt = -1;  // the frame that cannot be drawn
    // Each progress call as (percent, text), in order.
    std::vector<std::pair<int, QString>> reports;

    // The file dialog returns file, so an empty file stands for a cancelled save dialog.
    tavisavedialogs dialogs()
    {
        return {[this](QWidget*) { return file; }, [this](QWidget*) { return compressor; }};
    }
    bool run(tminimovie& movie, int fps)
    {
        // The bitmap that SaveMovieAvi draws each frame into, one frame in size.
        QImage bitmap(movie.FrameSize(), QImage::Format_BGR888);
        tmovieplanes asPlanes;
        // Without planes the plane hook stays empty, and every frame goes through the drawing
        // callback.
        if (planes)
            asPlanes = [&](int p, QSize size, tplanarframe& f) {
                // Both paths throw the same error at failAt, so a failing frame can be tested
                // either way.
                if (p == failAt)
                    throw Error("JPEG error: Premature end of JPEG file");
                return movie.GetFramePlanes(p, size, f);
            };
        return SaveMovieAvi(
            nullptr, dialogs(), movie.FrameCount(),
            [&](int p, QImage* b) {
                if (p == failAt)
                    throw Error("JPEG error: Premature end of JPEG file");
                movie.GetFrame(p, b);
            },
            [&](int position, const QString& text, bool& stop) {
                reports.emplace_back(position, text);
                // Sets stop on the report whose index equals stopAt. With stopAt 2, the third
                // report, sent before the third frame, stops the save after two frames; -1 never
                // matches.
                stop = static_cast<int>(reports.size()) - 1 == stopAt;
            },
            fps, &bitmap, asPlanes);
    }
};

// While it lives, files of this process cannot grow past limit bytes, as on
// a full disk: a write past it fails with EFBIG instead of ending the process.
struct FileSizeLimit {
    // The limit and SIGXFSZ handler in force before, which the destructor restores.
    rlimit before{};
    void (*signalBefore)(int) = nullptr;
    explicit FileSizeLimit(rlim_t limit)
    {
        // Both old settings are saved first so the destructor can put them back exactly.
        getrlimit(RLIMIT_FSIZE, &before);
        signalBefore = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = before;
        // Only the soft limit is lowered and the hard limit stays, so the destructor may raise the
        // soft one again without privileges.
        lower.rlim_cur = limit;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &lower), 0);
    }
    ~FileSizeLimit()
    {
        // The limit goes back first and then the handler, so no write between them can raise
        // SIGXFSZ under the old handler.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, signalBefore);
    }
};

// The frames as the drawing path renders them, one per FrameCount, used as the reference the
// decoded files are compared with.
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

// A picture of smooth gradients whose rows x columns cells differ by their
// colour (no sharp edge inside a cell).
QImage smoothCellsPicture(int w, int h, int rows, int columns, int seed)
{
    // The colour comes from the cell index plus a gentle ramp inside the cell, so JPEG keeps it
    // close. Example: 128 x 96, 2 x 2 cells, seed 1, pixel (100, 60) gives cell = 1*2 + 1 + 4 = 7.
    // That makes red 20 + 109 + 46 = 175, green 40 + 77 + 37 = 154 and blue 30 + 51 = 81. The
    // channels peak at 228, 238 and 189, so QColor always gets valid values.
    QImage image(w, h, QImage::Format_BGR888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int cell = (y * rows / h) * columns + x * columns / w + seed * rows * columns;
            image.setPixelColor(x, y, QColor(20 + cell * 37 % 150 + x * 60 / w, 40 + cell * 71 % 140 + y * 60 / h,
                                             30 + cell * 53 % 160));
        }
    return image;
}

// A movie of pictures held as pixels, or as JPEG data as "Add Selected
// Pics" leaves them.
tminimovie movieOf(int pictures, int w, int h, int rows, int columns, bool jpegData = false)
{
    tminimovie movie;
    movie.Rows = rows;
    movie.Columns = columns;
    for (int i = 0; i < pictures; ++i) {
        JpegImage picture;
        // JPEG data is encoded from the smooth picture, while pixel pictures use the sharper
        // cellsPicture.
        if (jpegData)
            picture.loadFromData(test::jpegBytes(smoothCellsPicture(w, h, rows, columns, i)));
        else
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
    // Each frame is one cell: 132 / 2 by 100 / 2.
    ASSERT_EQ(movie.FrameSize(), QSize(66, 50));
    Save save;
    save.file = dir + "/full.avi";
    // 16 frames a second.
    ASSERT_TRUE(save.run(movie, 16));

    const QJsonObject stream = test::probeVideoStream(save.file);
    ASSERT_FALSE(stream.isEmpty());
    EXPECT_EQ(stream.value("codec_name").toString(), "rawvideo");
    EXPECT_EQ(stream.value("pix_fmt").toString(), "bgr24");
    EXPECT_EQ(stream.value("r_frame_rate").toString(), "16/1");
    EXPECT_EQ(stream.value("avg_frame_rate").toString(), "16/1");
    // Two pictures of 2 x 2 cells make eight frames.
    EXPECT_EQ(stream.value("nb_read_frames").toString(), "8");
    EXPECT_EQ(stream.value("width").toInt(), 66);
    EXPECT_EQ(stream.value("height").toInt(), 50);
    EXPECT_EQ(stream.value("tags").toObject().value("title").toString(), "Lumvane Stream");
    // A 24-bit bitmap stored bottom row first (a positive height).
    const test::BitmapHeader header = test::streamFormat(save.file);
    EXPECT_EQ(header.bitCount, 24);
    EXPECT_EQ(header.height, 50);

    // Raw frames are lossless, so decoded and drawn frames must match pixel for pixel.
    const std::vector<QImage> decoded = test::decodeFrames(save.file);
    const std::vector<QImage> ours = ourFrames(movie);
    ASSERT_EQ(decoded.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(decoded[i], ours[i]) << i;

    // Progress before each frame, then the reset.
    ASSERT_EQ(save.reports.size(), 9u);
    EXPECT_EQ(save.reports[0], std::make_pair(0, QString("Saving Frame 1 of 8")));
    EXPECT_EQ(save.reports[3], std::make_pair(38, QString("Saving Frame 4 of 8")));  // 37.5 to even
    // Index 7 of 8 is 87.5, reported as 88 by the same rounding, so no report reaches 100.
    EXPECT_EQ(save.reports[7], std::make_pair(88, QString("Saving Frame 8 of 8")));
    // The last report clears both percent and text.
    EXPECT_EQ(save.reports[8], std::make_pair(0, QString()));
}

TEST(AviMovie, MotionJpegFrames)
{
    const QString dir = test::freshDir("avi-mjpeg");
    tminimovie movie = movieOf(3, 160, 120, 1, 1);
    Save save;
    save.file = dir + "/movie.avi";
    // Motion JPEG at quality 90.
    save.compressor = tcompressorchoice{tavicompressor::MotionJpeg, 90};
    ASSERT_TRUE(save.run(movie, 5));

    const QJsonObject stream = test::probeVideoStream(save.file);
    EXPECT_EQ(stream.value("codec_name").toString(), "mjpeg");
    EXPECT_EQ(stream.value("r_frame_rate").toString(), "5/1");
    EXPECT_EQ(stream.value("nb_read_frames").toString(), "3");
    EXPECT_EQ(stream.value("tags").toObject().value("title").toString(), "Lumvane Stream");
    // The stream format still declares 24 bits per pixel for the compressed frames.
    EXPECT_EQ(test::streamFormat(save.file).bitCount, 24);

    const std::vector<QImage> decoded = test::decodeFrames(save.file);
    const std::vector<QImage> ours = ourFrames(movie);
    ASSERT_EQ(decoded.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        const double difference = test::meanDifference(decoded[i], ours[i]);
        // meanDifference returns -1 on a size mismatch, so this also checks each frame's size; the
        // bound of 4 per channel allows for JPEG loss.
        EXPECT_GE(difference, 0) << i;
        EXPECT_LT(difference, 4.0) << i;
    }
}

TEST(AviMovie, MotionJpegFramesFromPlanesAreTheSameFramesInTheSameOrder)
{
    const QString dir = test::freshDir("avi-planes");
    // Whole pictures and 2 x 2 cells; the odd-sized cells are drawn.
    struct Case {
        int w, h, rows, columns;
    };
    // 130 x 98 split 2 x 2 gives 65 x 49 cells.
    for (const Case c : {Case{160, 120, 1, 1}, Case{128, 96, 2, 2}, Case{130, 98, 2, 2}}) {
        // JPEG data, so the plane path has planes to hand over where the movie gives them.
        tminimovie movie = movieOf(3, c.w, c.h, c.rows, c.columns, true);
        Save drawn, planes;
        drawn.file = dir + "/drawn.avi";
        planes.file = dir + "/planes.avi";
        drawn.compressor = planes.compressor = tcompressorchoice{tavicompressor::MotionJpeg, 90};
        planes.planes = true;
        // The same movie is saved once by drawing and once by planes, to separate files.
        ASSERT_TRUE(drawn.run(movie, 5));
        ASSERT_TRUE(planes.run(movie, 5));
        // Both paths report progress identically.
        EXPECT_EQ(planes.reports, drawn.reports);
        const std::vector<QImage> ours = ourFrames(movie);
        const std::vector<QImage> fromDrawn = test::decodeFrames(drawn.file);
        const std::vector<QImage> fromPlanes = test::decodeFrames(planes.file);
        ASSERT_EQ(fromPlanes.size(), ours.size());
        ASSERT_EQ(fromDrawn.size(), ours.size());
        for (size_t i = 0; i < ours.size(); ++i) {
            EXPECT_LT(test::meanDifference(fromPlanes[i], ours[i]), 4.0) << c.w << " " << i;
            // The two paths must agree more closely with each other than either does with the
            // source.
            EXPECT_LT(test::meanDifference(fromPlanes[i], fromDrawn[i]), 1.5) << c.w << " " << i;
        }
    }
}

TEST(AviMovie, AFailedSaveLeavesTheOlderFileAsItWas)
{
    const QString dir = test::freshDir("avi-keep");
    // 300 KB of a repeating pattern stands for an earlier movie, so any byte the failed save
    // touches would show.
    QByteArray older(300 * 1024, '\0');
    for (qsizetype i = 0; i < older.size(); ++i)
        older[i] = static_cast<char>(i * 7 % 251);
    struct Case {
        const char* name;
        tavicompressor compressor;
        bool full;       // the file system is full after 16 KB
        int failAt;      // the frame that cannot be drawn
        const char* message;
    };
    const Case cases[] = {
        {"full disk, full frames", tavicompressor::FullFrames, true, -1, "Unable to write the AVI file "},
        {"full disk, Motion JPEG", tavicompressor::MotionJpeg, true, -1, "Unable to write the AVI file "},
        {"a frame that cannot be drawn", tavicompressor::MotionJpeg, false, 3, "JPEG error: "},
    };
    for (const Case& c : cases) {
        const QString file = dir + "/movie.avi";
        // Each case starts from the same older file.
        test::writeFile(file, older);
        // Eight 640 x 480 pictures give far more than 16 KB to write.
        tminimovie movie = movieOf(8, 640, 480, 1, 1, true);
        Save save;
        save.file = file;
        save.compressor = tcompressorchoice{c.compressor, 100};
        save.planes = true;
        save.failAt = c.failAt;
        QString message;
        {
            // Scoped to this block, so the limit is lifted before the file is read back and before
            // the next case.
            std::optional<FileSizeLimit> limit;
            if (c.full)
                limit.emplace(16 * 1024);
            try {
                // The result is ignored because each case is expected to throw; the message is
                // checked below.
                save.run(movie, 10);
            } catch (const Error& e) {
                message = e.message();
            }
        }
        EXPECT_TRUE(message.startsWith(c.message)) << c.name << ": " << message.toStdString();
        if (c.full) {
            // A write failure names the file that was chosen.
            EXPECT_TRUE(message.startsWith("Unable to write the AVI file " + file)) << message.toStdString();
        }
        EXPECT_TRUE(test::readFile(file) == older) << c.name;
        // No other file, hidden or not, is left in the folder.
        EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"movie.avi"}) << c.name;
        // The progress is reset even when the save throws.
        EXPECT_EQ(save.reports.back(), std::make_pair(0, QString())) << c.name;
    }

    // A save that ends well replaces it, keeping its access rights.
    const QString file = dir + "/movie.avi";
    // Owner-only rights, so keeping them shows in the mode checked below.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    tminimovie movie = movieOf(2, 64, 48, 1, 1, true);
    Save save;
    save.file = file;
    save.stopAt = 1;  // a stopped save is a shorter movie, not a failure
    ASSERT_TRUE(save.run(movie, 10));
    // Stopped at the second report, the movie holds one frame.
    EXPECT_EQ(test::probeVideoStream(file).value("nb_read_frames").toString(), "1");
    EXPECT_EQ(test::fileMode(file), 0600);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"movie.avi"});
}

TEST(AviMovie, AStopLeavesAShorterValidMovie)
{
    const QString dir = test::freshDir("avi-stop");
    // Both kinds of frame must stop the same way.
    for (tavicompressor compressor : {tavicompressor::FullFrames, tavicompressor::MotionJpeg}) {
        tminimovie movie = movieOf(5, 64, 48, 1, 1);
        Save save;
        save.file = dir + (compressor == tavicompressor::FullFrames ? "/full.avi" : "/mjpeg.avi");
        save.compressor = tcompressorchoice{compressor, 75};
        save.stopAt = 2;  // asked before the third frame
        ASSERT_TRUE(save.run(movie, 10));
        // ffprobe and the decoder both see exactly two frames.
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
    // An empty file name, as from a cancelled save dialog, returns false before any progress.
    EXPECT_FALSE(noFile.run(movie, 10));
    EXPECT_TRUE(noFile.reports.empty());

    Save noCompressor;
    noCompressor.file = dir + "/never.avi";
    // Cancelling the compressor question also returns false, and no file is made.
    noCompressor.compressor.reset();
    EXPECT_FALSE(noCompressor.run(movie, 10));
    EXPECT_FALSE(QFileInfo::exists(noCompressor.file));
    EXPECT_TRUE(noCompressor.reports.empty());
}

TEST(AviMovie, AFileThatCannotBeMadeIsReported)
{
    tminimovie movie = movieOf(1, 64, 48, 1, 1);
    Save save;
    // The folders in the path do not exist, so the file cannot be created.
    save.file = test::freshDir("avi-fail") + "/no/such/folder/movie.avi";
    try {
        save.run(movie, 10);
        // Reaching this line means run returned instead of throwing.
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
    // While the ScopedEdition lives, the stream name carries that edition's prefix.
    const ScopedEdition fn(EditionId::FN);
    EXPECT_EQ(MovieStreamName(), "FN-Lumvane Stream");
}

TEST(AviMovie, MotionJpegScaleFollowsTheQuality)
{
    // Quality maps to a scale from 2 at quality 100 to 31 at quality 0, with 75 giving 9;
    // qualities outside 0 to 100 are clamped to the ends.
    EXPECT_EQ(taviwriter::MotionJpegScale(100), 2);
    EXPECT_EQ(taviwriter::MotionJpegScale(0), 31);
    EXPECT_EQ(taviwriter::MotionJpegScale(75), 9);
    EXPECT_EQ(taviwriter::MotionJpegScale(-5), 31);
    EXPECT_EQ(taviwriter::MotionJpegScale(500), 2);
}

TEST(AviMovie, TheCompressorsThreadsAreBatchThreadsAndTheCallerKeepsItsPolicy)
{
    // How many of this process's threads are under each policy (field 41 of
    // each thread's stat, counted after the ')' that ends its name).
    const auto policies = [] {
        std::map<int, int> counts;
        const QString tasks = QStringLiteral("/proc/self/task");
        for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(tasks + "/" + task + "/stat");
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            // The thread name in parentheses may hold spaces, so fields are split after the last
            // ')', and the +2 skips ") ". The first field is then stat field 3, so index 38 is
            // field 41, the policy.
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 38)
                ++counts[fields[38].toInt()];
        }
        return counts;
    };
    const QString dir = test::freshDir("avi-threads");
    // The baseline is taken before the writer starts any threads.
    const int batchBefore = policies()[SCHED_BATCH];
    taviwriter writer(dir + "/movie.avi", QSize(64, 48), 16, "stream", tcompressorchoice{tavicompressor::MotionJpeg, 75});
    int policy = -1;
    sched_param param{};
    // Checks the thread that made the writer, not the compressor's threads.
    ASSERT_EQ(pthread_getschedparam(pthread_self(), &policy, &param), 0);
    EXPECT_EQ(policy, SCHED_OTHER);
    // One processor: the compressor makes no threads.
    if (av_cpu_count() > 1) {
        // Opening the writer added batch threads.
        EXPECT_GT(policies()[SCHED_BATCH], batchBefore);
    }
    QImage frame(64, 48, QImage::Format_BGR888);
    frame.fill(Qt::blue);
    // One frame, then Close finishes the file so ffprobe can read it.
    writer.WriteFrame(frame);
    writer.Close();
    EXPECT_EQ(test::probeVideoStream(dir + "/movie.avi").value("nb_read_frames").toString(), "1");
}
