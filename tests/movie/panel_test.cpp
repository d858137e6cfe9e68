// The movie maker page of the main window: building a movie from the
// selected disk pictures, playing, stepping and saving it.

#include "app/movie/minimovie.h"
#include "app/movie/moviepanel.h"
#include "app/plumvane.h"
#include "library/catalogue/pictureproperties.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/guard.h"
#include "tests/mainpages/fixtures.h"
#include "tests/movie/avireader.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace lumvane;

namespace {

// Wraps a shown main window. panel is bound to form.MoviePanel while Window is built, which is
// valid because the ShownMainWindow base is built first.
struct Window : test::ShownMainWindow {
    tmoviepanel& panel = *form.MoviePanel;

    // Searches every child of the main form by object name. When none is found, it records a
    // non-fatal test failure naming the widget and returns null.
    template <class T>
    T* find(const char* name) const
    {
        T* widget = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Going through QAbstractButton lets one helper click radio, push and tool buttons alike.
    void click(const char* button) { find<QAbstractButton>(button)->click(); }
    // The panel's status text, for example "Frame 2 of 8", "Playing..." or "Stopped".
    QString line() const { return panel.Label41->text(); }
    // Shows the folder in the browser with every picture selected.
    void select(const QString& folder)
    {
        form.DiskManager->SetDirectory(folder);
        form.DiskManager->SelectAll();
    }
    // Clicks the stop button every 100 ms once the event loop has run for a
    // while (a thumbnail pass that begins meanwhile clears a stop request).
    QTimer stopper;
    // The connection's context is form, so the lambda goes away along with the window. Each call
    // adds one more connection, and two calls would click twice on every tick.
    void stopLater(int ms)
    {
        stopper.setInterval(100);
        QObject::connect(&stopper, &QTimer::timeout, &form, [this] { click("SpeedButton13"); });
        // qOverload<> picks the start() that takes no argument, so the 100 ms interval set above
        // is kept.
        QTimer::singleShot(ms, &stopper, qOverload<>(&QTimer::start));
    }
};

// Writes the orientation into the picture's saved properties before the window reads them, so the
// movie maker sees the picture as turned.
void setOrientation(const QString& picture, int orientation)
{
    tpictureproperties properties;
    properties.SetPictureFile(picture);
    properties.SetOrientation(orientation);
    properties.Save();
}

} // namespace

// Each capture format sets rows and columns to the same count. Only RadioButton15 enables the spin
// boxes for editing. The cases end on RadioButton12, the starting choice.
TEST(MovieMaker, CaptureFormatSetsTheGrid)
{
    Window w;
    auto* rows = w.find<QSpinBox>("SpinEdit6");
    auto* columns = w.find<QSpinBox>("SpinEdit7");
    EXPECT_TRUE(w.find<QRadioButton>("RadioButton12")->isChecked());
    EXPECT_FALSE(rows->isEnabled());
    struct Case {
        const char* choice;
        int cells;
        bool custom;
    };
    for (const Case c : {Case{"RadioButton14", 4, false}, Case{"RadioButton13", 2, false}, Case{"RadioButton15", 2, true},
                         Case{"RadioButton12", 1, false}}) {
        w.click(c.choice);
        EXPECT_EQ(rows->value(), c.cells) << c.choice;
        EXPECT_EQ(columns->value(), c.cells) << c.choice;
        EXPECT_EQ(rows->isEnabled(), c.custom) << c.choice;
        EXPECT_EQ(columns->isEnabled(), c.custom) << c.choice;
    }
    auto* fps = w.find<QSpinBox>("SpinEdit5");
    EXPECT_EQ(fps->value(), 10);
    EXPECT_EQ(fps->minimum(), 1);
    EXPECT_EQ(fps->maximum(), 20);
    // The frame time is 1000 / fps truncated, so 20 gives 50 and 3 gives 333.333, which becomes
    // 333.
    EXPECT_EQ(tmoviepanel::FrameMilliseconds(20), 50);
    EXPECT_EQ(tmoviepanel::FrameMilliseconds(3), 333);
}

// At 2 x 2, a.jpg and b.cam give four cells each, making 8 frames. notes.txt adds no frames.
TEST(MovieMaker, AddsTheSelectedPicturesAndStepsThroughTheFrames)
{
    const QString dir = test::freshDir("movie-step");
    test::writeJpeg(dir + "/a.jpg", 64, 64);
    test::writeCam(dir + "/b.cam", 64, 64);
    test::writeBytes(dir + "/notes.txt", "text");
    Window w;
    w.form.ConfigData.pictureSize = 0;
    w.select(dir);
    w.click("RadioButton13");  // 2x2
    w.click("BitBtn16");
    EXPECT_TRUE(w.prompts.shown().empty()) << w.prompts.texts().join("|").toStdString();
    EXPECT_EQ(w.form.MiniMovie->FrameCount(), 8);
    EXPECT_EQ(w.form.Label1->text(), " Ready");

    // Each click steps forward one frame from frame 1. The eighth click wraps past frame 8 back to
    // frame 1.
    const char* lines[] = {"Frame 2 of 8", "Frame 3 of 8", "Frame 4 of 8", "Frame 5 of 8", "Frame 6 of 8",
                           "Frame 7 of 8", "Frame 8 of 8", "Frame 1 of 8"};
    // Each picture's cells run R, G, B, W. Starting from frame 2 gives G, B, W, R, and the same
    // again for the second picture.
    const char colours[] = "GBWRGBWR";
    for (int i = 0; i < 8; ++i) {
        w.click("SpeedButton21");
        EXPECT_EQ(w.line(), lines[i]);
        EXPECT_EQ(w.form.PictureKind(), 6);
        EXPECT_EQ(w.form.CurrentJpeg.size(), QSize(32, 32));
        EXPECT_EQ(test::colourName(w.form.CurrentJpeg.bitmap().pixelColor(16, 16)), colours[i]) << i;
    }
    // SpeedButton15 jumps to the last frame and leaves a stop request set.
    w.click("SpeedButton15");
    EXPECT_EQ(w.line(), "Frame 8 of 8");
    EXPECT_TRUE(w.form.StopRequested);

    // "New MiniMovie" empties it; stepping then has no frame to draw.
    w.click("BitBtn10");
    EXPECT_EQ(w.form.MiniMovie->FrameCount(), 0);
    w.click("SpeedButton21");
    EXPECT_EQ(w.prompts.texts().join("|"), "Illegal frame number");
}

// With the default single cell each picture is one frame. Adding stops at b.jpg's refusal, so only
// a.jpg's frame stays and c.jpg is never added.
TEST(MovieMaker, MixedOrientationsKeepTheEarlierPictures)
{
    const QString dir = test::freshDir("movie-mixed");
    test::writeJpeg(dir + "/a.jpg", 32, 32);
    test::writeJpeg(dir + "/b.jpg", 32, 32);
    test::writeJpeg(dir + "/c.jpg", 32, 32);
    setOrientation(dir + "/b.jpg", 1);
    Window w;
    w.select(dir);
    w.click("BitBtn16");
    EXPECT_EQ(w.prompts.texts().join("|"), "Picture has different orientation");
    EXPECT_EQ(w.form.MiniMovie->FrameCount(), 1);
    EXPECT_EQ(w.form.Label1->text(), " Ready");
    EXPECT_EQ(w.form.ProgressBar1->value(), 0);
}

// Three refusals come in order: building with nothing selected, playing (SpeedButton14) with no
// movie yet, and building from a file that is not JPEG. The first two are warnings, and activity
// flag 7 is clear afterwards.
TEST(MovieMaker, RefusalsWithNothingToUse)
{
    const QString dir = test::freshDir("movie-empty");
    test::writeBytes(dir + "/broken.jpg", "not a picture");
    Window w;
    w.form.DiskManager->SetDirectory(dir);
    w.form.DiskManager->SelectNone();
    w.click("BitBtn16");
    w.click("SpeedButton14");
    w.select(dir);
    w.click("BitBtn16");
    const QStringList expected = {"No Pictures are Selected", "No MiniMovie has been created yet",
                                  "Unable to parse the JPEG data"};
    EXPECT_EQ(w.prompts.texts(), expected);
    EXPECT_EQ(w.prompts.shown()[0].kind, PromptKind::Warning);
    EXPECT_EQ(w.prompts.shown()[1].kind, PromptKind::Warning);
    EXPECT_FALSE(w.form.ActivityFlags[7]);
}

// watch records the status line every 20 ms. Its records, and the stopper's clicks, can only
// happen while trigger() is running the event loop during playback, and stopping ends that
// playback.
TEST(MovieMaker, PlaysUntilStopped)
{
    const QString dir = test::freshDir("movie-play");
    test::writeJpeg(dir + "/a.jpg", 48, 48);
    Window w;
    w.select(dir);
    w.find<QSpinBox>("SpinEdit5")->setValue(20);
    QStringList lines;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { lines << w.line(); });
    watch.start(20);
    w.stopLater(300);
    // Through the Show menu: the page is shown, the movie made and played.
    QAction* entry = nullptr;
    for (QAction* a : w.form.findChildren<QAction*>())
        if (a->text() == "MiniMovie - Selected Disk Pictures" && a->objectName() == "MiniMovieSelectedDiskPictures1")
            entry = a;
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    // Keeps any more stop clicks from reaching the window after playback has returned.
    w.stopper.stop();
    EXPECT_EQ(w.form.pagecontrol1->currentWidget(), w.form.SidePage(13));
    EXPECT_TRUE(lines.contains("Playing..."));
    EXPECT_EQ(w.line(), "Stopped");
    EXPECT_EQ(w.form.PictureKind(), 6);
    EXPECT_EQ(w.form.MiniMovie->FrameCount(), 1);
    EXPECT_FALSE(w.form.ActivityFlags[7]);
    EXPECT_TRUE(w.prompts.shown().empty()) << w.prompts.texts().join("|").toStdString();
}

// Two 64 x 48 pictures at 2 x 2 give 8 frames of 32 x 24. The 16 fps setting should show up as
// r_frame_rate 16/1.
TEST(MovieMaker, SavesTheMovie)
{
    const QString dir = test::freshDir("movie-save");
    test::writeJpeg(dir + "/a.jpg", 64, 48);
    test::writeJpeg(dir + "/b.jpg", 64, 48);
    Window w;
    w.select(dir);
    w.click("RadioButton13");
    w.click("BitBtn16");
    w.find<QSpinBox>("SpinEdit5")->setValue(16);
    const QString file = dir + "/movie.avi";
    // Replaces the file dialog and the compressor dialog, so saving runs without user input and
    // writes to file with default compressor choices.
    w.panel.SaveDialogs = {[&](QWidget*) { return file; },
                           [](QWidget*) { return std::optional<tcompressorchoice>(tcompressorchoice{}); }};
    // The disk collection is indexed from 1 to Count().
    const auto listed = [&w] {
        QStringList names;
        const timagecollection& shown = w.form.DiskManager->Collection();
        for (int i = 1; i <= shown.Count(); ++i)
            names << QFileInfo(shown.FileName(i)).fileName();
        return names;
    };
    ASSERT_FALSE(listed().contains("movie.avi"));
    w.click("BitBtn18");
    EXPECT_TRUE(w.prompts.shown().empty()) << w.prompts.texts().join("|").toStdString();
    // Saved into the folder shown, it is listed there at once.
    EXPECT_TRUE(listed().contains("movie.avi")) << listed().join("|").toStdString();
    const QJsonObject stream = test::probeVideoStream(file);
    EXPECT_EQ(stream.value("nb_read_frames").toString(), "8");
    EXPECT_EQ(stream.value("r_frame_rate").toString(), "16/1");
    EXPECT_EQ(stream.value("width").toInt(), 32);
    EXPECT_FALSE(w.form.ActivityFlags[7]);
    EXPECT_EQ(w.form.ProgressBar1->value(), 0);
}
