/*
 * Drives the AutoCapture page of a shown main window directly, checking its four lamps, its status
 * label and the sounds it plays as states are set. It also runs a card import from the Start
 * button and at start-up, with drive E: routed to a temporary card folder through the drive map
 * file. The fixture turns all three sounds on with distinct file names, and SilentSound records
 * which ones play. Further tests check that Start is refused beside another running activity, and
 * that answering No or Cancel to the delete-without-saving question starts nothing.
 */
#include "app/widgets/roundled.h"
#include "platform/drivemap.h"
#include "platform/sound.h"
#include "tests/mainpages/fixtures.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace lumvane::test {
namespace {

class AutoCapturePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.form.AutoCaptureData.playConnected = 1;
        f.form.AutoCaptureData.playAllCaptured = 1;
        f.form.AutoCaptureData.playDisconnected = 1;
        f.form.AutoCaptureData.soundConnected.set(QStringLiteral("connected.wav"));
        f.form.AutoCaptureData.soundAllCaptured.set(QStringLiteral("all.wav"));
        f.form.AutoCaptureData.soundDisconnected.set(QStringLiteral("gone.wav"));
        f.form.RadioButton18->setChecked(true); // no camera reset from the card source
    }
    // Reads the lamps in the order 10, 7, 8, 9 into a string of 1s and 0s, so "0101" means lamps 7
    // and 9 are lit; the step table uses the same order.
    QString lamps() const
    {
        QString s;
        for (int lamp : {10, 7, 8, 9})
            s += f.form.RoundLeds[static_cast<size_t>(lamp)]->LedStatus() == TLedStatus::lsOn ? '1' : '0';
        return s;
    }
    QString status() const { return f.form.findChild<QLabel*>(QStringLiteral("Label37"))->text(); }

    SilentSound sound;
    ShownMainWindow f;
};

TEST_F(AutoCapturePage, LampsStatusLineAndSoundsFollowTheStates)
{
    struct Step {
        int state;
        int count;
        const char* lamps; // 10, 7, 8, 9
        const char* status;
        const char* sound;
    };
    // Rows run in sequence and each result depends on the ones before: for example the row setting
    // state 1 after state 3 keeps "All pictures captured", because lamp 10 was off then.
    const Step steps[] = {
        {0, 0, "1000", "", ""},                                   // waiting; the camera was never connected
        {1, 0, "0100", "Camera connected", "connected.wav"},
        {2, 3, "0110", "3 pictures to capture", ""},
        {2, 1, "0110", "1 picture to capture", ""},
        {2, 0, "0110", "1 picture to capture", ""},               // below 1: the text stays
        {3, 0, "0101", "All pictures captured", "all.wav"},
        {3, 0, "0101", "All pictures captured", ""},              // already lit: no second sound
        {1, 0, "0101", "All pictures captured", ""},              // lamp 10 was off: no text, no sound
        {4, 9, "0101", "All pictures captured", ""},
        {0, 0, "1000", "Camera disconnected", "gone.wav"},
        {5, 0, "0000", "", ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(int(&step - steps));
        // Taking only the sounds recorded after this count isolates what this single call played.
        const qsizetype before = sound.played().size();
        f.form.SetAutoCaptureState(static_cast<std::uint8_t>(step.state), step.count);
        EXPECT_EQ(lamps(), QString::fromLatin1(step.lamps));
        EXPECT_EQ(status(), QString::fromLatin1(step.status));
        const QStringList played = sound.played().mid(before);
        EXPECT_EQ(played, *step.sound ? QStringList{QString::fromLatin1(step.sound)} : QStringList{});
    }
    // Idle keeps the all-captured lamp until the page is entered again.
    f.form.SetAutoCaptureState(3, 0);
    f.form.SetAutoCaptureState(5, 0);
    EXPECT_EQ(lamps(), QStringLiteral("0001"));
    // Entering the page clears the all-captured lamp that the idle state left lit.
    f.form.TabSheet8Enter();
    EXPECT_EQ(lamps(), QStringLiteral("0000"));
}

TEST_F(AutoCapturePage, CardRunFromTheStartButtonEndsIdleAndShowsTheFolder)
{
    const QString card = freshDir(QStringLiteral("pagecard")) + QLatin1Char('/');
    const QString out = freshDir(QStringLiteral("pageout")) + QLatin1Char('/');
    writeFile(card + "DCIM/100CASIO/CIMG0001.JPG", "picture");
    // The map file routes E: to the temporary card folder, so the import finds DCIM/100CASIO
    // there.
    QFile map(drives::mapFile());
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.write(("E:=" + card + "\n").toUtf8());
    map.close();
    f.form.AutoCaptureData.drive = 5;
    f.form.AutoCaptureData.keepOriginalNames = 1;
    f.form.ConfigData.outputFolder.set(out);
    f.form.ConfigData.dailyFolder = 0;

    QPushButton* start = f.form.findChild<QPushButton*>(QStringLiteral("Button1"));
    // The click returns only after the import has finished, so the checks below see its end state:
    // the file copied under a lower-case name, the button back to Start and the browser tab
    // showing the output folder.
    start->click();

    EXPECT_EQ(readFile(out + "cimg0001.jpg"), QByteArray("picture"));
    EXPECT_EQ(start->text(), QStringLiteral("Start"));
    EXPECT_EQ(f.form.AutoCaptureData.running, 0);
    EXPECT_FALSE(f.form.ActivityFlags[5]);
    EXPECT_EQ(lamps(), QStringLiteral("0001"));
    EXPECT_EQ(f.form.PageControl2->currentWidget(), f.form.TabSheet12);
    EXPECT_EQ(f.form.BrowserFolder, out);
    // Only the connected and all-captured sounds play; the disconnected sound is not heard during
    // a card run.
    EXPECT_EQ(sound.played(), (QStringList{"connected.wav", "all.wav"}));
    EXPECT_TRUE(f.prompts.texts().isEmpty());
    QFile::remove(drives::mapFile());
}

TEST_F(AutoCapturePage, StartUpRunsTheCardImportWhenAskedMinimisedWhenSet)
{
    const QString card = freshDir(QStringLiteral("startcard")) + QLatin1Char('/');
    const QString out = freshDir(QStringLiteral("startout")) + QLatin1Char('/');
    writeFile(card + "DCIM/100CASIO/CIMG0001.JPG", "picture");
    writeFile(drives::mapFile(), ("E:=" + card + "\n").toUtf8());
    f.form.AutoCaptureData.drive = 5;
    f.form.AutoCaptureData.keepOriginalNames = 1;
    f.form.AutoCaptureData.runMinimized = 1;
    f.form.ConfigData.outputFolder.set(out);
    f.form.ConfigData.dailyFolder = 0;
    f.form.SettingsToControls();
    f.form.RadioButton18->setChecked(true);
    f.form.AutoStartCapture = true;

    // Calling the timer handler by hand with AutoStartCapture set stands for the start-up run; it
    // must leave the window minimised with side page 8 shown.
    f.form.Timer3Timer();

    EXPECT_EQ(readFile(out + "cimg0001.jpg"), QByteArray("picture"));
    EXPECT_TRUE(f.form.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(f.form.pagecontrol1->currentWidget(), f.form.SidePage(8));
    EXPECT_EQ(f.form.AutoCaptureData.running, 0);
    QFile::remove(drives::mapFile());
}

TEST_F(AutoCapturePage, RefusedStartLeavesTheRunningActivityAlone)
{
    f.form.ActivityFlags[4] = true; // timed capture runs
    f.form.StopRequested = false;
    // With the flag at index 4 already set, the click must only show the busy text; StopRequested,
    // both flags and running stay as they were.
    f.form.button1click();
    EXPECT_EQ(f.form.Label1->text(), QStringLiteral(" Program is busy"));
    EXPECT_FALSE(f.form.StopRequested);
    EXPECT_TRUE(f.form.ActivityFlags[4]);
    EXPECT_FALSE(f.form.ActivityFlags[5]);
    EXPECT_EQ(f.form.AutoCaptureData.running, 0);
}

TEST_F(AutoCapturePage, DeletingWithoutSavingAsksFirstAndNoChangesNothing)
{
    f.form.RadioButton17->setChecked(true);
    auto& s = f.form.AutoCaptureData;
    s.deleteFromCamera = 1;
    s.saveCam = s.saveEachPicture = s.copyToSingleFile = 0;
    // Both No and Cancel are tried; each must show the same question once and leave the run not
    // started.
    for (const PromptButton answer : {NoButton, CancelButton}) {
        f.prompts.clear();
        f.prompts.queue(answer);
        f.form.button1click();
        EXPECT_EQ(f.prompts.texts(), QStringList{"With your current settings, AutoCapture will not save pictures on "
                                                 "disk, but will delete them from the camera. Is this what you want?"});
        EXPECT_FALSE(f.form.ActivityFlags[5]);
        EXPECT_EQ(s.running, 0);
    }
}

} // namespace
} // namespace lumvane::test
