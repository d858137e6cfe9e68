// Slide shows of the browser's pictures on a test clock: the delay table,
// Next and Previous (from the first slide to the last), starting over, Stop,
// and the FTP step of each slide.

#include "app/printing/slideshow.h"
#include "platform/clock.h"
#include "tests/browser/fixture.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QSlider>
#include <QTimer>

#include <functional>
#include <vector>

using namespace lumvane;
using test::BrowserWindow;

namespace {

// The window with a fake FTP sender that records each slide and then runs
// the next step of the script (from the event loop, as a user's click or
// the passing time would come).
struct ShowWindow : BrowserWindow {
    TestClock clock{QDateTime(QDate(2026, 5, 1), QTime(10, 0)), 1};
    QStringList slides;
    QStringList remotes;
    std::vector<std::function<void()>> script;

    ShowWindow()
    {
        form.CapData.sendSlideShowByFtp = 1;
        form.SettingsToControls();
        form.FtpSendSlide = [this](const QString& file, const QString& remote) {
            slides << QDir(file).dirName();
            remotes << remote;
            const size_t step = static_cast<size_t>(slides.size() - 1);
            auto next = step < script.size() ? script[step] : [this] { form.ToolButton4Click(); };
            QTimer::singleShot(0, &form, next);
        };
    }
    void setDelay(int position)
    {
        form.TrackBar7->setValue(position);
        form.ControlsToSettings();
    }
    void start(const char* caption)
    {
        for (QAction* a : form.findChildren<QAction*>())
            if (a->text() == QLatin1String(caption) && a->parent()->objectName() == "Show1") {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no menu item " << caption;
    }
};

} // namespace

TEST(SlideShow, DelayTableAndSliderHint)
{
    const qint64 table[] = {120000, 60000, 45000, 30000, 16000, 8000, 4000, 3000, 2000, 1000, 0};
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(SlideDelayMs(i), table[i]) << i;
    EXPECT_EQ(SlideDelayMs(-3), 120000);
    EXPECT_EQ(SlideDelayMs(42), 0);

    BrowserWindow w;
    w.form.TrackBar7->setValue(0);
    EXPECT_EQ(w.form.TrackBar7->toolTip(), "Delay 120 secs");
    w.form.TrackBar7->setValue(9);
    EXPECT_EQ(w.form.TrackBar7->toolTip(), "Delay 1 secs");
}

TEST(SlideShow, NextPreviousAndTheDelayStepThroughTheSlides)
{
    ShowWindow w;
    w.setDelay(0);  // two minutes a slide
    // a.jpg, b.jpg, d.jpg, c.cam are all disk pictures of the show.
    w.script = {
        [&] { w.form.ToolButton5Click(); },  // Previous on the first: the last
        [&] { w.clock.advance(120001); },    // the time passes: on past the end, the show starts over
        [&] { w.form.ToolButton6Click(); },  // Next
        [&] { w.clock.advance(60000); },     // half the delay: nothing yet ...
        [&] {},                              // (not reached)
    };
    // ... so the fourth slide stays until Stop, one minute of test time later.
    QTimer stop;
    QObject::connect(&stop, &QTimer::timeout, [&] {
        if (w.slides.size() == 4)
            w.form.ToolButton4Click();
    });
    stop.start(50);
    w.start("Slide Show - All Disk Pictures");
    EXPECT_EQ(w.slides, (QStringList{"a.jpg", "c.cam", "a.jpg", "b.jpg"}));
    EXPECT_EQ(w.form.PageControl2->currentWidget(), w.form.TabSheet11);
    EXPECT_EQ(w.form.ShownFileName, w.root + "/b.jpg");
    EXPECT_FALSE(w.form.SlideShows->Running());
    EXPECT_FALSE(w.form.ActivityFlags[7]);
    EXPECT_EQ(w.form.Label1->text(), " Ready");
    // Remote names: the local file when no remote name is set.
    EXPECT_EQ(w.remotes.first(), w.root + "/a.jpg");
    EXPECT_TRUE(w.prompts.texts().isEmpty()) << w.prompts.texts().join("|");
}

TEST(SlideShow, NoWaitMovesOnAtEveryPumpAndTheRemoteNameIsUsed)
{
    ShowWindow w;
    w.form.Edit4->setText("webcam.jpg");
    w.form.ControlsToSettings();
    w.script = {[] {}, [] {}, [] {}};
    // Delay index 10 (no wait): one pass moves on at every pump.
    w.form.SlideShows->SlideShow({w.root + "/b.jpg", w.root + "/d.jpg", w.root + "/c.cam"}, SlideDelayMs(10));
    EXPECT_EQ(w.slides, (QStringList{"b.jpg", "d.jpg", "c.cam"}));
    EXPECT_EQ(w.remotes, QStringList(3, "webcam.jpg"));
    EXPECT_LT(w.clock.monotonicMs(), 60000) << "no slide waited";
    EXPECT_FALSE(w.form.ActivityFlags[7]);

    // Without "Send slide show by FTP" nothing is sent.
    w.form.CheckBoxSlideFtp->setChecked(false);
    w.form.ControlsToSettings();
    w.slides.clear();
    w.form.SlideShows->SlideShow({w.root + "/b.jpg"}, 0);
    EXPECT_TRUE(w.slides.isEmpty());
    EXPECT_EQ(w.form.ShownFileName, w.root + "/b.jpg");
}

TEST(SlideShow, NothingToShow)
{
    BrowserWindow w;
    w.showInTree(w.root + "/empty");
    w.browser().SelectNone();
    w.form.SlideShows->SelectedDiskPictures1Click();
    w.form.SlideShows->AllDiskPictures1Click();
    EXPECT_EQ(w.prompts.texts(), (QStringList{"No Pictures are Selected", "No Pictures to display"}));
}
