// Runs started, stopped and taken from the timed-capture page's own buttons,
// against a simulated QV camera on a pseudo-terminal, on a test clock.

#include "app/plumvane.h"
#include "app/timedcapture/lumvaneconf.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/sound.h"
#include "tests/camera-link/link_fixture.h"
#include "tests/support/helpers.h"
#include "tests/support/test_env.h"
#include "tools/qvsim/cameras.h"
#include "tools/qvsim/qvsim.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace lumvane {
namespace {

class TimedCaptureRun : public ::testing::Test {
protected:
    // The simulator is built first, so its pseudo-terminal exists before COM2: is mapped to it and
    // before the window is created.
    void SetUp() override
    {
        qvsim::Simulator::Options options;
        options.model = qvsim::ModelKind::Classic;
        sim = std::make_unique<qvsim::Simulator>(options);
        ASSERT_FALSE(sim->devicePath().isEmpty());
        // The camera's time runs eight times faster. It holds five stored pictures, and nextShot
        // is the picture it hands out when a shot is taken.
        qvsim::storeOf(*sim).with([](qvsim::CameraState& s) {
            s.timeScale = 8;
            s.pictures.clear();
            for (int i = 0; i < 5; ++i)
                s.pictures.push_back(qvsim::classicPicture(false, 10 + i));
            s.nextShot = qvsim::classicPicture(false, 99);
        });
        // Points the program's port name COM2: at the simulator's device.
        test::mapPort(QStringLiteral("COM2:"), sim->devicePath());
        output = test::freshDir(QStringLiteral("out"));
        form = std::make_unique<TForm1>();
        form->InitMainWindow({});
        // Pictures go into a fresh folder. With dailyFolder and saveCam off, the tests expect them
        // directly in it, as in lumvane000.jpg.
        form->ConfigData.outputFolder.set(output);
        form->ConfigData.dailyFolder = 0;
        form->ConfigData.saveCam = 0;
        // Pushes the changed settings into the controls before the window is shown, so the page
        // starts from them.
        form->SettingsToControls();
        form->show();
        form->ShowSidePageEnter(form->SidePage(6));
    }
    // The window is destroyed before the simulator it talks to.
    void TearDown() override
    {
        form.reset();
        sim.reset();
    }
    QStringList written() const { return test::filesBelow(output); }
    tlumvanesettings& settings() { return form->LumvaneManager->Settings; }
    QString stateLine() const { return form->Label12->text(); }

    // Declared before sim and form, so the clock, prompts and sound outlive the window that uses
    // them. This clock runs at rate 8.
    TestClock clock{QDateTime(QDate(2001, 1, 5), QTime(10, 0, 30)), 8};
    ScriptedPrompts prompts;
    SilentSound sound;
    std::unique_ptr<qvsim::Simulator> sim;
    std::unique_ptr<TForm1> form;
    QString output;
};

TEST_F(TimedCaptureRun, TakeNowRearmsAnIntervalRunAndStopWhileWaitingEndsItAtOnce)
{
    form->RadioButton4->click();
    form->SpinEdit2->setValue(10);
    form->ComboBox3->setCurrentIndex(1);
    emit form->ComboBox3->activated(1);
    form->SpeedButton7->click(); // Start
    ASSERT_TRUE(settings().running);
    EXPECT_EQ(form->SpeedButton7->text(), QStringLiteral("Stop"));
    EXPECT_EQ(stateLine(), QStringLiteral("Waiting"));
    EXPECT_EQ(form->Label1->text(), QStringLiteral(" Lumvane active"));
    EXPECT_TRUE(form->Timer1->isActive());
    // With the timer stopped, only Take Now below can take a picture, so the test decides when the
    // shot happens.
    form->Timer1->stop(); // the test takes the shot itself

    // A due time still ahead of the clock's 10:00:30, so Take Now is a shot before schedule.
    settings().nextDue = toRecordDateTime(QDateTime(QDate(2001, 1, 5), QTime(10, 5)));
    const datetime pressed = toRecordDateTime(clock.now());
    form->SpeedButton10->click(); // Take Now
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'|').toStdString();
    EXPECT_EQ(written(), QStringList{QStringLiteral("lumvane000.jpg")});
    // The next timed shot comes one interval after the requested one.
    const double second = 1.0 / 86400;
    // One 600 s interval from the press. The 5 s upper slack covers the time the fetch takes,
    // since the test clock keeps running while the simulated camera answers.
    EXPECT_GE(settings().nextDue, pressed + 600 * second);
    EXPECT_LT(settings().nextDue, pressed + 605 * second);
    EXPECT_EQ(stateLine(), QStringLiteral("Waiting"));
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_TRUE(form->SpeedButton10->isEnabled());

    form->SpeedButton7->click(); // Stop while waiting
    EXPECT_FALSE(settings().running);
    EXPECT_EQ(stateLine(), QStringLiteral("Inactive"));
    EXPECT_EQ(form->SpeedButton7->text(), QStringLiteral("Start"));
    EXPECT_TRUE(form->SpeedButton7->isEnabled());
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_FALSE(form->ActivityFlags[4]);
}

TEST_F(TimedCaptureRun, TakeNowInManualModeStartsTheRunAndNeverTheTimer)
{
    form->RadioButton5->click();
    // Take Now with no run active.
    form->SpeedButton10->click();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'|').toStdString();
    EXPECT_TRUE(settings().running);
    EXPECT_EQ(form->SpeedButton7->text(), QStringLiteral("Stop"));
    EXPECT_EQ(written(), QStringList{QStringLiteral("lumvane000.jpg")});
    // -1 means no timed shot is due in manual mode.
    EXPECT_EQ(settings().nextDue, -1.0);
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(stateLine(), QStringLiteral("Waiting"));
    form->SpeedButton7->click();
    EXPECT_FALSE(form->ActivityFlags[4]);
}

// Presses Stop, once, as soon as the state line shows "Fetching Picture #"
// (the press reaches the window while the cycle pumps its messages), and
// keeps every text the line shows.
class StopWhileFetching : public QObject {
public:
    // Watches the state line's paint events rather than its text, so only texts that reached the
    // screen are recorded. Qt removes a destroyed filter object on its own.
    explicit StopWhileFetching(TForm1& form) : form_(form) { form.Label12->installEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const QString text = form_.Label12->text();
            // Adjacent repeats are dropped, so several repaints of "Waiting" give one entry.
            if (shown.isEmpty() || shown.last() != text)
                shown << text;
            if (!pressed_ && text.startsWith(QStringLiteral("Fetching Picture #"))) {
                pressed_ = true;
                // Queued with zero delay rather than clicked here, so the click comes from the
                // event loop the cycle pumps and not from inside a paint. With the button as
                // context, the call is dropped if the button is destroyed first.
                QTimer::singleShot(0, form_.SpeedButton7, [this] { form_.SpeedButton7->click(); });
            }
        }
        // Never consumes the event, so the label still paints.
        return false;
    }

private:
    TForm1& form_;
    // Ensures Stop is pressed at most once, even when the fetching text repaints.
    bool pressed_ = false;
};

TEST_F(TimedCaptureRun, StopWhileFetchingShowsAbortingUntilTheCycleEnds)
{
    form->RadioButton5->click();
    form->SpeedButton7->click();
    ASSERT_TRUE(settings().running);
    StopWhileFetching stopper(*form);
    // The whole cycle runs inside this click, and the stopper presses Stop during the fetch, so
    // the cycle has ended when click returns.
    form->SpeedButton10->click();
    ASSERT_TRUE(stopper.shown.contains(QStringLiteral("Aborting"))) << stopper.shown.join(u'|').toStdString();
    // "Aborting" must come after the first fetching text, which shows that Stop was seen during
    // the fetch and not before it.
    const qsizetype fetching = stopper.shown.indexOf(QStringLiteral("Fetching Picture #0"));
    EXPECT_GE(fetching, 0);
    EXPECT_GT(stopper.shown.indexOf(QStringLiteral("Aborting")), fetching);
    EXPECT_EQ(stateLine(), QStringLiteral("Inactive"));
    EXPECT_FALSE(settings().running);
    EXPECT_FALSE(form->ActivityFlags[4]);
    EXPECT_EQ(form->SpeedButton7->text(), QStringLiteral("Start"));
    EXPECT_TRUE(form->SpeedButton7->isEnabled());
    // The picture fetched before the stop was noticed is kept.
    EXPECT_EQ(written(), QStringList{QStringLiteral("lumvane000.jpg")});
}

} // namespace
} // namespace lumvane
