// FN-Lumvane's AutoCapture against the simulated Fuji camera: a run with
// deleting, a camera that goes away and comes back, numbering that never
// replaces a file, a delete the camera refuses, Stop and Start while a run
// winds down, the size choices and the settings dialog on this edition's
// record.

#include "editions/fuji/main/fnform.h"

#include "app/autocapture/autocapsettings.h"
#include "app/widgets/roundled.h"
#include "editions/fuji/camera/fujicamint.h"
#include "library/camerapic/conversion.h"
#include "library/pixel/jpegimage.h"
#include "platform/clock.h"
#include "platform/edition.h"
#include "platform/prompt.h"
#include "platform/sound.h"
#include "platform/xdg.h"
#include "tests/camera-link/link_fixture.h"
#include "tests/catdialogs/support.h"
#include "tests/support/test_env.h"
#include "tools/fujisim/fujisim.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace lumvane {
namespace {

using test::filesBelow;
using test::readFile;
using test::writeFile;

// Holds the edition's CONFIG.bin and EXTRA.bin records. It is wiped in each fixture's constructor,
// so no record from an earlier test is read.
QString keyFolder() { return xdg::configDir() + "/FNLumvane"; }

// The window with a hook into every AutoCapture state change, so that a
// test can act at a known point of a run.
class HookedForm : public fn::TForm1 {
public:
    // Called after the base class has handled the change, so the hook sees the window as the new
    // state left it.
    std::function<void(std::uint8_t state, int count)> onState;
    void SetAutoCaptureState(std::uint8_t state, int count) override
    {
        fn::TForm1::SetAutoCaptureState(state, count);
        if (onState)
            onState(state, count);
    }
};

// Each picture gets its own solid colour from n times fixed factors mod 256: n=1 gives (53,97,29)
// and n=2 gives (106,194,58), so saved files can be told apart by their bytes.
fujisim::Picture shot(int n)
{
    QImage image(320, 240, QImage::Format_RGB888);
    image.fill(QColor((n * 53) % 256, (n * 97) % 256, (n * 29) % 256));
    return fujisim::makePicture(fujisim::fileName(n), image, false);
}

class FnAutoCapture : public ::testing::Test {
protected:
    FnAutoCapture()
    {
        // The config and extra records set below are written to disk only later, in start().
        QDir(keyFolder()).removeRecursively();
        QDir().mkpath(out);
        config.portName.set(QStringLiteral("COM3:"));
        config.outputFolder.set(out);
        config.dailyFolder = 0;
        config.saveJpeg = 0;
        extra.browserFolder.set(work);
    }
    ~FnAutoCapture() override
    {
        // Timer3 is stopped before close so no tick runs on a window being torn down. The window
        // is reset before the simulator, so it lets go of the device while the simulator still
        // exists.
        if (form) {
            form->Timer3->stop();
            form->close();
        }
        form.reset();
        sim.reset();
    }

    // The window on a camera with pictures 1..n on "COM3:"; AutoCapture
    // saves each picture as "autocap" + number, ends when all are copied
    // and plays its sounds.
    void start(int pictures)
    {
        fujisim::Simulator::Options options;
        // Cleared first, so the camera holds exactly the n pictures made here.
        options.camera.pictures.clear();
        for (int i = 1; i <= pictures; ++i)
            options.camera.pictures.push_back(shot(i));
        sim = std::make_unique<fujisim::Simulator>(options);
        ASSERT_FALSE(sim->devicePath().isEmpty());
        // Points the configured port name at the simulator's device through the test's port map.
        test::mapPort(QStringLiteral("COM3:"), sim->devicePath());
        // The records are written before the window is built, so it starts from these settings.
        writeFile(keyFolder() + "/CONFIG.bin", recordBytes(config));
        writeFile(keyFolder() + "/EXTRA.bin", recordBytes(extra));
        QDir::setCurrent(work);
        form = std::make_unique<HookedForm>();
        form->InitMainWindow({QStringLiteral("-NOAUTO")});
        form->show();
        // With Timer3 stopped, nothing starts on its own and a run begins only through Button1.
        form->Timer3->stop();
        // These fields are set on the window's live record after it has loaded, so they override
        // whatever was read from disk.
        auto& a = form->Records.AutoCaptureData;
        a.filePrefix.set(QStringLiteral("autocap"));
        a.nameByPrefix = 1;
        a.keepWatching = 0;
        a.deleteFromCamera = 0;
        a.saveEachPicture = 1;
        a.copyToSingleFile = 0;
        a.saveThumbnail = 0;
        a.sendByFtp = 0;
        a.printEachPicture = 0;
        a.playConnected = a.playAllCaptured = a.playDisconnected = 1;
        a.soundConnected.set(QStringLiteral("connected.wav"));
        a.soundAllCaptured.set(QStringLiteral("all.wav"));
        a.soundDisconnected.set(QStringLiteral("gone.wav"));
    }
    // Presses Start; the run ends by itself or through the test's hook.
    void run()
    {
        // Settling first and then clearing the transcript leaves only this run's traffic for
        // commands().
        sim->settle();
        sim->clearTranscript();
        // The checks after run() rely on this click not returning before the run has ended. The
        // second settle lets the simulator finish its side.
        form->Button1->click();
        sim->settle();
    }
    std::vector<QByteArray> commands(uint8_t code)
    {
        std::vector<QByteArray> out;
        for (const QByteArray& c : sim->commands())
            if (c.size() >= 2 && static_cast<uint8_t>(c[0]) == 0 && static_cast<uint8_t>(c[1]) == code)
                out.push_back(c);
        return out;
    }
    int cameraPictures()
    {
        return sim->store().with([](fujisim::CameraState& s) { return static_cast<int>(s.pictures.size()); });
    }
    QString lamps() const
    {
        // Reads four lamps in the order 10, 7, 8, 9, as '1' when on and '0' otherwise; "1000"
        // means only lamp 10 is lit.
        QString s;
        for (size_t lamp : {10, 7, 8, 9})
            s += form->RoundLeds[lamp]->LedStatus() == TLedStatus::lsOn ? '1' : '0';
        return s;
    }
    void expectIdle()
    {
        // Idle means the button shows Start again and is enabled, and no running flag is left set
        // anywhere.
        EXPECT_EQ(form->Button1->text(), QStringLiteral("Start"));
        EXPECT_TRUE(form->Button1->isEnabled());
        EXPECT_EQ(form->AutoCaptureData.running, 0);
        EXPECT_FALSE(form->InAutoCaptureRun);
        EXPECT_FALSE(form->ActivityFlags[5]);
    }

    // Members are built in declaration order, so work exists before out is built from it. The
    // prompts and sound members record texts and file names instead of showing or playing them.
    ScopedEdition edition{EditionId::FN};
    ScriptedPrompts prompts;
    SilentSound sound;
    TestClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0)), 4};
    QString work = test::freshDir("fnautocapture");
    // Ends in a slash, so file names are appended directly.
    QString out = work + "/out/";
    fn::tconfigdata config = fn::defaultConfigData();
    fn::textradata extra = fn::defaultExtraData();
    std::unique_ptr<fujisim::Simulator> sim;
    std::unique_ptr<HookedForm> form;
};

TEST_F(FnAutoCapture, ThreePicturesAreSavedDeletedOneByOneAndTheSingleFileIsTiny)
{
    start(3);
    std::vector<QByteArray> data;
    for (int i = 1; i <= 3; ++i)
        data.push_back(shot(i).data);
    // Changed on the live record after start(), so the run deletes each picture and also writes
    // one single output file.
    auto& a = form->Records.AutoCaptureData;
    a.deleteFromCamera = 1;
    a.copyToSingleFile = 1;
    a.singleOutputName.set(QStringLiteral("webcam"));
    a.outputSize = 1; // "Tiny (160 x 120)"
    QStringList texts;
    // Records the status label at every state change, so the countdown texts can be checked
    // afterwards.
    form->onState = [&](std::uint8_t, int) { texts << form->Label37->text(); };

    run();

    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
    // Numbering starts at 000 with three digits. The single file takes singleOutputName with a
    // lower-case .jpg.
    EXPECT_EQ(filesBelow(out), (QStringList{"autocap000.JPG", "autocap001.JPG", "autocap002.JPG", "webcam.jpg"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readFile(out + QStringLiteral("autocap00%1.JPG").arg(i)), data[static_cast<size_t>(i)]) << i;
    JpegImage single;
    single.loadFromFile(out + "webcam.jpg");
    EXPECT_EQ(single.size(), QSize(160, 120));

    // Each of the three delete commands carries picture number 1 from byte 4 on.
    const auto deletes = commands(0x19);
    ASSERT_EQ(deletes.size(), 3u);
    for (const QByteArray& d : deletes)
        EXPECT_EQ(d.mid(4), FujiPictureNumber(1));
    // Counts the commands with code 0x02; the message expects one per picture.
    EXPECT_EQ(commands(0x02).size(), 3u) << "each picture is downloaded once";
    EXPECT_EQ(cameraPictures(), 0);
    for (const char* text : {"3 pictures to capture", "2 pictures to capture", "1 picture to capture",
                             "All pictures captured"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(text))) << text << ": " << texts.join('|').toStdString();
    // No disconnect sound plays because the camera never went away.
    EXPECT_EQ(sound.played(), (QStringList{"connected.wav", "all.wav"}));
    EXPECT_EQ(form->PictureKind(), fn::fpkTimedCapture);
    EXPECT_FALSE(form->Image12->pixmap().isNull());
    // The thumbnail pixmap is 72 by 64, and the label is expected to be the same size.
    EXPECT_EQ(form->Image12->pixmap().size(), QSize(72, 64));
    EXPECT_EQ(form->Image12->size(), QSize(72, 64)) << "the whole cell shows";
    EXPECT_EQ(lamps(), QStringLiteral("0000"));
    expectIdle();
}

// The camera goes away and comes back with a new picture, on the same
// device or on another one (an adapter plugged in again under a new name,
// the map mended): the waiting pings find it without a restart.
TEST_F(FnAutoCapture, ACameraThatGoesAwayIsWaitedForAndCopiedOnAfterItComesBack)
{
    // Runs the same scenario twice. Each pass builds a new window and simulator through start(1)
    // and tears the window down at the end.
    for (const bool anotherDevice : {false, true}) {
        SCOPED_TRACE(anotherDevice ? "back on another device" : "back on the same device");
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        start(1);
        fujisim::Simulator::Options options;
        options.camera.pictures = {shot(1), shot(2)};
        // Holds pictures 1 and 2. It is used only in the pass where the port map is switched to
        // its device.
        fujisim::Simulator replugged(options);
        ASSERT_FALSE(replugged.devicePath().isEmpty());
        // With keepWatching on, the run waits after all pictures are captured instead of ending.
        form->Records.AutoCaptureData.keepWatching = 1;
        const qsizetype soundsBefore = sound.played().size();
        int allCaptured = 0;
        bool waited = false;
        form->onState = [&](std::uint8_t state, int) {
            // The first state 3 makes the camera silent, so the waiting pings that follow get no
            // answer.
            if (state == 3 && ++allCaptured == 1) {
                sim->changeFaults([](fujisim::Faults& f) { f.silent = true; });
            } else if (state == 0 && allCaptured == 1 && !waited) {
                waited = true;
                EXPECT_EQ(lamps(), QStringLiteral("1000"));
                EXPECT_EQ(form->Label37->text(), QStringLiteral("Camera disconnected"));
                if (anotherDevice) {
                    // The other device already holds picture 2, so remapping the port is all that
                    // is needed.
                    test::mapPort(QStringLiteral("COM3:"), replugged.devicePath());
                } else {
                    // On the same device, picture 2 is added and the camera answers again.
                    sim->store().with([](fujisim::CameraState& s) { s.pictures.push_back(shot(2)); });
                    sim->changeFaults([](fujisim::Faults& f) { f.silent = false; });
                }
            } else if (state == 3 && allCaptured == 2) {
                // The second state 3 means picture 2 was copied, and Stop ends the run there.
                form->Button1->click(); // Stop
            }
        };

        run();

        EXPECT_TRUE(waited);
        EXPECT_EQ(allCaptured, 2);
        EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
        // The returning camera also holds picture 1, yet only one new file appears, and it holds
        // picture 2.
        EXPECT_EQ(filesBelow(out), (QStringList{"autocap000.JPG", "autocap001.JPG"}));
        EXPECT_EQ(readFile(out + "autocap001.JPG"), shot(2).data);
        // Only the sounds of this pass are compared, by skipping those played in earlier passes.
        EXPECT_EQ(sound.played().mid(soundsBefore),
                  (QStringList{"connected.wav", "all.wav", "gone.wav", "connected.wav", "all.wav"}));
        // The port ends up open on whichever device the camera came back on.
        EXPECT_EQ(form->FujiEngine->Port->OpenedDevice(), anotherDevice ? replugged.devicePath() : sim->devicePath());
        expectIdle();
        // The window is torn down as the destructor would do it, so the next pass's start() begins
        // with no window still ticking.
        form->Timer3->stop();
        form->close();
        form.reset();
    }
}

TEST_F(FnAutoCapture, NumberingSkipsFilesThereBeforeOrArrivingMidRunAndARestartGoesOn)
{
    start(2);
    // Both existing names, including the one that differs only in case, count as taken, so the
    // first picture goes to 002.
    writeFile(out + "autocap000.JPG", "old");
    writeFile(out + "AUTOCAP001.jpg", "old too");
    form->onState = [&](std::uint8_t state, int count) {
        // Before the second picture a file of the next number turns up.
        if (state == 2 && count == 1 && !QFile::exists(out + "autocap003.JPG"))
            writeFile(out + "autocap003.JPG", "arrived");
    };

    run();

    EXPECT_EQ(filesBelow(out), (QStringList{"AUTOCAP001.jpg", "autocap000.JPG", "autocap002.JPG", "autocap003.JPG",
                                            "autocap004.JPG"}));
    EXPECT_EQ(readFile(out + "autocap000.JPG"), QByteArray("old"));
    EXPECT_EQ(readFile(out + "AUTOCAP001.jpg"), QByteArray("old too"));
    EXPECT_EQ(readFile(out + "autocap003.JPG"), QByteArray("arrived"));
    EXPECT_EQ(readFile(out + "autocap002.JPG"), shot(1).data);
    EXPECT_EQ(readFile(out + "autocap004.JPG"), shot(2).data);
    // No delete commands are sent because deleteFromCamera is 0 here.
    EXPECT_TRUE(commands(0x19).empty());

    // A second run (nothing was deleted) goes on after the last number.
    form->onState = {};
    run();
    // Skips the five files from the first run. The new numbers continue after the highest number
    // present, 004.
    EXPECT_EQ(filesBelow(out).mid(5), (QStringList{"autocap005.JPG", "autocap006.JPG"}));
    EXPECT_EQ(readFile(out + "autocap005.JPG"), shot(1).data);
    expectIdle();
}

TEST_F(FnAutoCapture, ADeleteTheCameraRefusesEndsTheRunWithTheCommunicationError)
{
    start(2);
    auto& a = form->Records.AutoCaptureData;
    a.deleteFromCamera = 1;
    a.keepWatching = 1; // only the refused delete ends the run
    // Every command with code 0x19 is refused by the simulator.
    sim->changeFaults([](fujisim::Faults& f) { f.refusedCodes = {0x19}; });

    run();

    // Exactly one prompt is shown, and it holds the communication error text.
    EXPECT_EQ(prompts.texts(), QStringList{QString::fromLatin1(CameraCommErrorText)});
    // Picture 1 is saved, then its refused delete stops the run. Both pictures stay on the camera
    // and picture 1 is not fetched again.
    EXPECT_EQ(filesBelow(out), QStringList{"autocap000.JPG"});
    EXPECT_EQ(commands(0x02).size(), 1u) << "picture 1 is not downloaded again";
    EXPECT_EQ(cameraPictures(), 2);
    // The status label is emptied when the run ends this way.
    EXPECT_EQ(form->Label37->text(), QString());
    expectIdle();
}

// Stop, then Start at once while the stopped run has not returned yet: the
// Start does nothing, and the button waits for the run to return.
TEST_F(FnAutoCapture, StartWhileAStoppedRunWindsDownStartsNoSecondRun)
{
    start(2);
    bool pressed = false;
    // Acts only on the first state 2.
    form->onState = [&](std::uint8_t state, int) {
        if (state != 2 || pressed)
            return;
        pressed = true;
        // Stop disables the button until the stopped run returns.
        form->Button1->click(); // Stop
        EXPECT_FALSE(form->Button1->isEnabled());
        // Both Start routes are tried while the run is stopping. The next two checks show that
        // neither began a new run.
        form->Button1Click(); // Start from the menu
        form->StartAutoCapture1Click();
        EXPECT_EQ(form->AutoCaptureData.running, 0);
        EXPECT_EQ(form->Button1->text(), QStringLiteral("Start"));
    };

    run();

    EXPECT_TRUE(pressed);
    // No file was saved, because Stop came at the first state 2, before any picture was written.
    EXPECT_TRUE(filesBelow(out).isEmpty());
    // A single connected sound shows that only one run took place.
    EXPECT_EQ(sound.played(), QStringList{"connected.wav"}) << "one run only";
    expectIdle();
}

TEST_F(FnAutoCapture, SizeChoicesInTheDialogsOrderGiveThisEditionsSizes)
{
    // The cases follow the combo's order. From a 640 by 480 original, Original, VGA and Large all
    // give 640 by 480.
    const struct {
        const char* item;
        QSize size;
    } cases[] = {
        {"Original", {640, 480}},         {"Tiny (160 x 120)", {160, 120}},
        {"Small (320 x 240)", {320, 240}}, {"Medium (480 x 360)", {480, 360}},
        {"VGA (640 x 480)", {640, 480}},   {"Large (1280 x 960)", {640, 480}},
        {"Half Size", {320, 240}},         {"Quarter Size", {160, 120}},
        {"Three-quarter", {480, 360}},
    };
    Tautocapturesettings dialog;
    ASSERT_EQ(dialog.ComboBox5->count(), static_cast<int>(std::size(cases)));
    for (int choice = 0; choice < dialog.ComboBox5->count(); ++choice) {
        const auto& c = cases[choice];
        EXPECT_EQ(dialog.ComboBox5->itemText(choice), QString::fromLatin1(c.item));
        // AutoCaptureSizeOption turns the combo index into the edition's option that GetOutputSize
        // takes.
        EXPECT_EQ(GetOutputSize(QSize(640, 480), fn::AutoCaptureSizeOption(choice)), c.size) << c.item;
    }
    // Indexes outside the combo's range map to option 0.
    for (int outside : {-1, 9, 1000})
        EXPECT_EQ(fn::AutoCaptureSizeOption(outside), 0) << outside;
}

TEST_F(FnAutoCapture, SettingsDialogEditsThisEditionsRecordAndTheWarningIgnoresTheCamFlag)
{
    start(0);
    // Exactly one Button12 exists and it carries the Settings caption; RadioButton18 is hidden.
    EXPECT_EQ(form->findChildren<QWidget*>(QStringLiteral("Button12")).size(), 1);
    EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("Button12"))->text(), QStringLiteral("< Settings"));
    EXPECT_FALSE(form->RadioButton18->isVisibleTo(form.get()));
    bool camBoxShown = true;
    // Created before the click, so it answers the settings dialog from inside that dialog's modal
    // loop.
    test::WhenModal answer([&](QWidget* dialog) {
        auto* d = static_cast<Tautocapturesettings*>(dialog);
        camBoxShown = d->CheckBox11->isVisibleTo(d);
        d->ComboBox5->setCurrentIndex(1);
        d->CheckBox2->setChecked(true); // delete
        d->CheckBox4->setChecked(false);
        d->CheckBox5->setChecked(false);
        d->Edit5->setText(QStringLiteral("snap"));
        // The queued Yes answers the warning that OK raises, since saving is now off and deleting
        // is on.
        prompts.queue(YesButton); // "not set to save": yes
        d->OKBtn->click();
    });
    // Set before the dialog opens, to check that the dialog hides the CAM box and clears the flag.
    form->Records.AutoCaptureData.saveCam = 1; // a stale flag from an old file
    form->Button12->click();
    ASSERT_TRUE(answer.ran);
    EXPECT_FALSE(camBoxShown);
    const auto& r = form->Records.AutoCaptureData;
    EXPECT_EQ(r.outputSize, 1);
    EXPECT_EQ(r.deleteFromCamera, 1);
    EXPECT_EQ(r.saveEachPicture, 0);
    EXPECT_EQ(r.filePrefix.text(), QStringLiteral("snap"));
    // Choice 1 is stored as 1 in the edition's record, while the shared record holds 7.
    EXPECT_EQ(form->AutoCaptureData.outputSize, 7) << "the shared record holds this edition's size option";
    EXPECT_EQ(form->AutoCaptureData.saveCam, 0);

    // Deleting without saving asks first, whatever the CAM flag; No ends it.
    prompts.clear();
    // The same warning comes at Start; the No answer leaves the run unstarted.
    prompts.queue(NoButton);
    form->Button1->click();
    EXPECT_EQ(prompts.texts(), QStringList{"With your current settings, AutoCapture will not save pictures on disk, "
                                           "but will delete them from the camera. Is this what you want?"});
    expectIdle();
}

} // namespace
} // namespace lumvane
