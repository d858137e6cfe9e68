// AutoCapture from a simulated serial camera, through the main window's
// Start button.

#include "app/plumvane.h"
#include "app/widgets/roundled.h"
#include "camera/qv/qvengine.h"
#include "library/camerapic/camfile.h"
#include "library/pixel/jpegimage.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/ports.h"
#include "platform/prompt.h"
#include "platform/sound.h"
#include "tests/camera-link/link_fixture.h"
#include "tests/support/helpers.h"
#include "tests/support/test_env.h"
#include "tools/qvsim/camerastore.h"
#include "tools/qvsim/cameras.h"
#include "tools/qvsim/qvsim.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace lumvane::test {
namespace {

using qvsim::ModelKind;
using test::BarePty;

// Holds a simulated serial camera, the main window, a test clock, scripted prompts and silent
// sounds; start() must run before run() or runUntil().
class SerialAutoCapture : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The window is released before the simulator, the reverse of the order start() builds
        // them in.
        form.reset();
        sim.reset();
    }
    // The main window on a camera of the kind on "COM2:" (no camera when
    // setup is not given), AutoCapture set to the prefix naming "autocap" and
    // to end when all pictures are copied, with the serial source.
    void start(ModelKind kind, const std::function<void(qvsim::CameraState&)>& setup)
    {
        if (setup) {
            qvsim::Simulator::Options options;
            options.model = kind;
            sim = std::make_unique<qvsim::Simulator>(options);
            // ASSERT_FALSE inside this void helper only returns from start(), not from the test.
            ASSERT_FALSE(sim->devicePath().isEmpty());
            qvsim::storeOf(*sim).with([&](qvsim::CameraState& s) {
                // setup runs after timeScale is set, so a test's setup could still change it.
                s.timeScale = 4;
                setup(s);
            });
            mapPort(QStringLiteral("COM2:"), sim->devicePath());
        } else {
            mapPort(QStringLiteral("COM2:"), QStringLiteral("/nonexistent/camera"));
        }
        output = freshDir(QStringLiteral("autocapture")) + QLatin1Char('/');
        form = std::make_unique<TForm1>();
        form->InitMainWindow({});
        form->ConfigData.outputFolder.set(output);
        form->ConfigData.dailyFolder = 0;
        auto& a = form->AutoCaptureData;
        a.filePrefix.set(QStringLiteral("autocap"));
        a.nameByPrefix = 1;
        // Every saving option starts off so each test turns on only what it checks; source 0 picks
        // the serial source.
        a.keepWatching = 0;
        a.deleteFromCamera = 0;
        a.saveCam = 0;
        a.saveEachPicture = 0;
        a.copyToSingleFile = 0;
        a.saveThumbnail = 0;
        a.playConnected = a.playAllCaptured = a.playDisconnected = 1;
        a.soundConnected.set(QStringLiteral("connected.wav"));
        a.soundAllCaptured.set(QStringLiteral("all.wav"));
        a.soundDisconnected.set(QStringLiteral("gone.wav"));
        a.source = 0;
        form->SettingsToControls();
        form->show();
    }
    void run()
    {
        if (sim) {
            // Clearing the transcript only after settling means commands() later holds just what
            // followed the click.
            sim->settle();
            sim->clearTranscript();
        }
        // The click returns once the run has ended, which is why tests check results right after
        // run().
        form->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        if (sim)
            sim->settle();
    }
    QStringList written() const { return filesBelow(output); }
    // Runs with a watcher that looks at the run every 20 ms between its
    // steps and presses Stop once done() says so (or the clock runs far).
    void runUntil(const std::function<bool()>& done)
    {
        // The watcher only fires while the run lets events through between its steps; past 600000
        // ms of the test clock it presses Stop anyway, so a test whose done() never holds still
        // ends.
        const qint64 begin = clock.monotonicMs();
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (done() || clock.monotonicMs() - begin > 600000) {
                watcher.stop();
                form->Button1->click();
            }
        });
        watcher.start(20);
        run();
    }
    // Counts transcript commands equal byte for byte to the given one.
    int commandsLike(const QByteArray& command) const
    {
        int n = 0;
        for (const QByteArray& c : sim->commands())
            n += c == command;
        return n;
    }
    void expectIdle()
    {
        EXPECT_EQ(form->Button1->text(), QStringLiteral("Start"));
        EXPECT_EQ(form->AutoCaptureData.running, 0);
        EXPECT_FALSE(form->ActivityFlags[5]);
    }

    TestClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0)), 4};
    ScriptedPrompts prompts;
    SilentSound sound;
    std::unique_ptr<qvsim::Simulator> sim;
    std::unique_ptr<TForm1> form;
    QString output;
};

TEST_F(SerialAutoCapture, TwoPicturesAreSavedUnderFreeNumbersAndDeletedFromTheCamera)
{
    std::vector<qvsim::Picture> pictures{qvsim::classicPicture(false, 1), qvsim::classicPicture(true, 2)};
    start(ModelKind::Classic, [&](qvsim::CameraState& s) { s.pictures = pictures; });
    // The existing files hold numbers 000 and 001, one upper-case and one another type, so the new
    // pictures get 002 and 003: a number is taken whatever the case or extension.
    writeFile(output + "AUTOCAP000.CAM", "old cam");
    writeFile(output + "autocap001.jpg", "old jpeg");
    auto& a = form->AutoCaptureData;
    a.deleteFromCamera = 1;
    a.saveEachPicture = 1;
    a.saveCam = 1;

    run();

    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(written(), (QStringList{"AUTOCAP000.CAM", "autocap001.jpg", "autocap002.CAM", "autocap002.jpg",
                                      "autocap003.CAM", "autocap003.jpg"}));
    // The files already there are left as they were.
    EXPECT_EQ(readFile(output + "AUTOCAP000.CAM"), QByteArray("old cam"));
    EXPECT_EQ(readFile(output + "autocap001.jpg"), QByteArray("old jpeg"));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QString number = QString::number(i + 2);
        QByteArray cam;
        // The expected .CAM bytes are rebuilt from the simulated picture data, with 1 and 2 as the
        // last argument for the two pictures.
        WriteCamFile(pictures[static_cast<size_t>(i)].data, cam, static_cast<uint8_t>(i + 1));
        EXPECT_EQ(readFile(output + "autocap00" + number + ".CAM"), cam);
        JpegImage jpeg;
        jpeg.loadFromFile(output + "autocap00" + number + ".jpg");
        EXPECT_GT(jpeg.width(), 52);
    }
    // Exactly two commands starting with DF are sent, both equal to these four bytes, and the
    // simulated camera ends with no pictures.
    EXPECT_EQ(commandsLike(QByteArray("DF\x01\xFF", 4)), 2);
    int deletes = 0;
    for (const QByteArray& c : sim->commands())
        deletes += c.startsWith("DF");
    EXPECT_EQ(deletes, 2);
    EXPECT_TRUE(qvsim::storeOf(*sim).with([](qvsim::CameraState& s) { return s.pictures.empty(); }));
    expectIdle();
    EXPECT_FALSE(form->Image12->pixmap().isNull());
    EXPECT_EQ(sound.played(), (QStringList{"connected.wav", "all.wav"}));
    EXPECT_EQ(form->PageControl2->currentWidget(), form->TabSheet12);
    EXPECT_EQ(fs::withSlash(form->BrowserFolder), output);
}

// Stop, then Start at once while the stopped run has not returned yet: no
// second run starts inside the first, and the button waits for the run.
TEST_F(SerialAutoCapture, StartWhileAStoppedRunWindsDownStartsNoSecondRun)
{
    start(ModelKind::Classic, [](qvsim::CameraState& s) {
        s.pictures = {qvsim::classicPicture(false, 1), qvsim::classicPicture(false, 2)};
    });
    form->AutoCaptureData.saveEachPicture = 1;
    form->AutoCaptureData.keepWatching = 1;
    bool pressed = false;
    // Stop is pressed once all pictures are captured, then Start is tried while the stopped run is
    // still returning; keepWatching is cleared so a wrongly started second run would end by itself
    // and show as extra files and sounds.
    runUntil([&] {
        if (!pressed && form->Label37->text() == QStringLiteral("All pictures captured")) {
            pressed = true;
            form->Button1->click(); // Stop
            // A second run would copy both pictures again and end.
            form->AutoCaptureData.keepWatching = 0;
            EXPECT_FALSE(form->Button1->isEnabled());
            form->button1click(); // Start from the menu
            EXPECT_EQ(form->AutoCaptureData.running, 0);
            EXPECT_EQ(form->Button1->text(), QStringLiteral("Start"));
        }
        // Returning false asks for no further Stop; the Stop pressed above alone ends the run and
        // with it runUntil.
        return false;
    });
    EXPECT_TRUE(pressed);
    EXPECT_EQ(written(), (QStringList{"autocap000.jpg", "autocap001.jpg"}));
    EXPECT_EQ(sound.played(), (QStringList{"connected.wav", "all.wav"})) << "one run only";
    expectIdle();
}

TEST_F(SerialAutoCapture, WithoutKeepWatchingAnEmptyCameraEndsTheRun)
{
    start(ModelKind::Classic, [](qvsim::CameraState& s) { s.pictures.clear(); });
    run();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(written().isEmpty());
    expectIdle();
    // The all-captured lamp stays lit after the run; the others are off.
    QString lamps;
    // Same lamp order as the page test: 10, 7, 8, 9.
    for (size_t lamp : {10, 7, 8, 9})
        lamps += form->RoundLeds[lamp]->LedStatus() == TLedStatus::lsOn ? '1' : '0';
    EXPECT_EQ(lamps, QStringLiteral("0001"));
    EXPECT_EQ(sound.played(), (QStringList{"connected.wav", "all.wav"}));
}

TEST_F(SerialAutoCapture, StartUpRunsTheSerialCaptureMinimisedWhenAsked)
{
    start(ModelKind::Classic, [](qvsim::CameraState& s) { s.pictures = {qvsim::classicPicture(false, 5)}; });
    form->AutoCaptureData.saveEachPicture = 1;
    form->AutoCaptureData.runMinimized = 1;
    form->AutoStartCapture = true;
    // The timer handler with AutoStartCapture set starts the run as at start-up.
    form->Timer3Timer();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(written(), QStringList{"autocap000.jpg"});
    EXPECT_TRUE(form->windowState() & Qt::WindowMinimized);
    EXPECT_EQ(form->pagecontrol1->currentWidget(), form->SidePage(8));
    expectIdle();
}

TEST_F(SerialAutoCapture, DeletingWithoutSavingAsksAndNoSendsNothing)
{
    start(ModelKind::Classic, [](qvsim::CameraState& s) { s.pictures = {qvsim::classicPicture(false, 3)}; });
    form->AutoCaptureData.deleteFromCamera = 1;
    // No is answered to the delete-without-saving question, so the camera receives no command at
    // all and keeps its picture.
    prompts.queue(NoButton);
    run();
    EXPECT_EQ(prompts.texts(), QStringList{"With your current settings, AutoCapture will not save pictures on disk, "
                                           "but will delete them from the camera. Is this what you want?"});
    EXPECT_TRUE(sim->commands().empty());
    EXPECT_EQ(qvsim::storeOf(*sim).with([](qvsim::CameraState& s) { return s.pictures.size(); }), 1u);
    expectIdle();
}

TEST_F(SerialAutoCapture, TheSingleFileIsWrittenAtTheChosenSizeAndSentNowhereElse)
{
    qvsim::Picture big = qvsim::newerPicture(1, 4);
    // The picture data is a 1280 by 960 JPEG, so the single file must come out scaled to 640 by
    // 480.
    big.data = qvsim::jpegFile(1280, 960, 4);
    start(ModelKind::Newer, [&](qvsim::CameraState& s) { s.pictures = {big}; });
    auto& a = form->AutoCaptureData;
    a.copyToSingleFile = 1;
    a.singleOutputName.set(QStringLiteral("WebCam"));
    a.outputSize = 4; // 640 wide
    run();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(written(), QStringList{"webcam.jpg"});
    JpegImage single;
    single.loadFromFile(output + "webcam.jpg");
    EXPECT_EQ(single.size(), QSize(640, 480));
    // Without deleting, the picture stays in the camera.
    EXPECT_EQ(qvsim::storeOf(*sim).with([](qvsim::CameraState& s) { return s.pictures.size(); }), 1u);
    expectIdle();
}

TEST_F(SerialAutoCapture, NoCameraWithDeletingOnEndsAtOnceWithTheLinkMessage)
{
    // A device without a camera gives the link's message; a port whose
    // device is not there says so, naming the map file.
    for (const bool deviceThere : {true, false}) {
        SCOPED_TRACE(deviceThere ? "device without a camera" : "no device");
        // Each pass builds a fresh window with no simulator; form.reset() at the end of the pass
        // lets the next start() rebuild it.
        start(ModelKind::Classic, {});
        BarePty silent;
        if (deviceThere)
            mapPort(QStringLiteral("COM2:"), silent.path());
        auto& a = form->AutoCaptureData;
        a.deleteFromCamera = 1;
        a.saveEachPicture = 1;
        prompts.clear();
        run();
        // With a device present but no camera, the link's not-connected text is expected; with no
        // device, the message names the missing path and the map file.
        EXPECT_EQ(prompts.texts(),
                  QStringList{deviceThere ? QString::fromLatin1(QvNotConnectedText)
                                          : QStringLiteral("COM2: is mapped to /nonexistent/camera, which does not "
                                                           "exist - map it in ")
                                                + ports::mapFile()});
        EXPECT_TRUE(written().isEmpty());
        expectIdle();
        form.reset();
    }
}

TEST_F(SerialAutoCapture, ACameraWithFoldersIsCopiedFolderByFolderWithoutDeleting)
{
    start(ModelKind::Dcim, [](qvsim::CameraState&) {});
    auto& a = form->AutoCaptureData;
    a.deleteFromCamera = 1;
    a.saveEachPicture = 1;
    // This camera model refuses deleting over serial: the run warns once, clears deleteFromCamera
    // and still copies every file.
    run();
    EXPECT_EQ(prompts.texts(), QStringList{"It is not possible to delete pictures from this camera using the "
                                           "serial link"});
    EXPECT_EQ(a.deleteFromCamera, 0);
    // The pictures and the movie of "100CASIO", then the picture of "101CASIO".
    EXPECT_EQ(written(), (QStringList{"autocap000.jpg", "autocap001.avi", "autocap002.jpg", "autocap003.jpg"}));
    EXPECT_EQ(readFile(output + "autocap001.avi"), qvsim::aviFile(12));
    JpegImage last;
    last.loadFromFile(output + "autocap003.jpg");
    EXPECT_EQ(last.size(), QSize(320, 240));
    // 100CASIO still holds four files in the simulator, showing nothing was deleted.
    EXPECT_EQ(qvsim::storeOf(*sim).with([](qvsim::CameraState& s) {
        return s.root.folder(QStringLiteral("DCIM"))->folder(QStringLiteral("100CASIO"))->files.size();
    }), 4u);
    expectIdle();
}

// The numbers are searched once from 0 at the start; after that each
// picture costs a few name look-ups, however many files the folder holds.
TEST_F(SerialAutoCapture, NumbersGoOnUpwardsWithAFewLookupsPerPicture)
{
    start(ModelKind::Dcim, [](qvsim::CameraState&) {});
    // 150 older JPEGs take 000 to 149 and AUTOCAP151.CAM takes 151, so the four new files get 150,
    // then 152 to 154, skipping 151.
    constexpr int older = 150;
    QStringList expected;
    for (int n = 0; n < older; ++n) {
        expected.append(QStringLiteral("autocap%1.jpg").arg(n, 3, 10, QLatin1Char('0')));
        writeFile(output + expected.back(), "older");
    }
    writeFile(output + "AUTOCAP151.CAM", "older");
    form->AutoCaptureData.saveEachPicture = 1;
    {
        // The budget is 3 × 151 + 8 × 4 = 485 name look-ups under output, held only for this run
        // by the braces.
        LookupBudget budget(3 * (older + 1) + 8 * 4, output);
        run();
    }
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    expected << "AUTOCAP151.CAM" << "autocap150.jpg" << "autocap152.avi" << "autocap153.jpg" << "autocap154.jpg";
    // std::sort puts the upper-case AUTOCAP151.CAM first, the order the other expectations of
    // written() also follow.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(written(), expected);
    expectIdle();
}

TEST_F(SerialAutoCapture, KeepWatchingStaysOnTheLastFolderAndCopiesWhatArrivesThere)
{
    start(ModelKind::Dcim, [](qvsim::CameraState&) {});
    auto& a = form->AutoCaptureData;
    a.saveEachPicture = 1;
    a.keepWatching = 1;
    // Once the four files of both folders are saved, a new picture arrives in
    // the last folder; once that is saved too, Stop.
    bool added = false;
    runUntil([&] {
        const qsizetype saved = written().size();
        // The added flag makes the new picture arrive in 101CASIO once only; the run must save it
        // as 004 without copying the first four again.
        if (saved == 4 && !added) {
            added = true;
            qvsim::storeOf(*sim).with([](qvsim::CameraState& s) {
                s.root.folder(QStringLiteral("DCIM"))->folder(QStringLiteral("101CASIO"))->files.push_back(
                    {QStringLiteral("CIMG0011.JPG"), qvsim::jpegFile(320, 240, 21)});
            });
        }
        return saved >= 5;
    });
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(written(), (QStringList{"autocap000.jpg", "autocap001.avi", "autocap002.jpg", "autocap003.jpg",
                                      "autocap004.jpg"}));
    expectIdle();
}

TEST_F(SerialAutoCapture, ACameraWithoutNumberedFoldersSaysSoAndKeepsWatching)
{
    start(ModelKind::Dcim, [](qvsim::CameraState& s) {
        qvsim::DcimFolder* dcim = s.root.folder(QStringLiteral("DCIM"));
        // Removes every DCIM subfolder whose name starts with a digit, leaving no numbered folder.
        std::erase_if(dcim->folders, [](const qvsim::DcimFolder& f) { return f.name.front().isDigit(); });
    });
    form->AutoCaptureData.keepWatching = 1;
    QString shown;
    runUntil([&] {
        shown = form->Label37->text();
        // Stop is pressed as soon as the status reports no numbered folders; with keepWatching on,
        // the run would otherwise go on.
        return shown.startsWith(QStringLiteral("No numbered"));
    });
    EXPECT_EQ(shown, QStringLiteral("No numbered folders in the camera's DCIM folder"));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(written().isEmpty());
    expectIdle();
}

TEST_F(SerialAutoCapture, AStopWhileWaitingForTheCameraEndsTheRunQuietly)
{
    start(ModelKind::Classic, {});
    // Stop once the run has waited for the camera a while, the yellow lamp on.
    const qint64 begin = clock.monotonicMs();
    bool waiting = false;
    runUntil([&] {
        // With no camera, the run waits; each tick records whether lamp 10 is lit, and Stop comes
        // after 2500 ms of test clock.
        waiting = form->RoundLeds[10]->LedStatus() == TLedStatus::lsOn;
        return clock.monotonicMs() - begin > 2500;
    });
    EXPECT_TRUE(waiting);
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    expectIdle();
}

// The camera turns up on a device the port was not mapped to when the run
// started (the map mended, an adapter plugged in under a new name): the
// run's waiting pings find it there without a restart.
TEST_F(SerialAutoCapture, ACameraOnANewlyMappedDeviceIsFoundByTheWaitingRun)
{
    start(ModelKind::Classic, {});
    form->AutoCaptureData.saveEachPicture = 1;
    qvsim::Simulator::Options options;
    options.model = ModelKind::Classic;
    // A second simulator holds one picture, while COM2: still points at the missing path when the
    // run starts.
    qvsim::Simulator late(options);
    ASSERT_FALSE(late.devicePath().isEmpty());
    qvsim::storeOf(late).with([](qvsim::CameraState& s) {
        s.timeScale = 4;
        s.pictures = {qvsim::classicPicture(false, 1)};
    });
    const qint64 begin = clock.monotonicMs();
    bool mapped = false;
    runUntil([&] {
        // Once lamp 10 is lit and 1500 ms have passed, COM2: is remapped once to the late device;
        // the run stops when autocap000.jpg appears.
        if (!mapped && form->RoundLeds[10]->LedStatus() == TLedStatus::lsOn && clock.monotonicMs() - begin > 1500) {
            mapped = true;
            mapPort(QStringLiteral("COM2:"), late.devicePath());
        }
        return written().contains(QStringLiteral("autocap000.jpg"));
    });
    EXPECT_TRUE(mapped);
    EXPECT_EQ(written(), QStringList{"autocap000.jpg"});
    expectIdle();
}

} // namespace
} // namespace lumvane::test
