/*
 * Drives the camera panel against a simulated camera through the PanelTest fixture. Each test
 * starts a simulated model with a set of pictures, works the panel's buttons, grid and combo
 * boxes, and then checks several things: the panel's fields, the host record, the commands sent to
 * the camera, the simulated camera's state and the files in the output folder. Modal dialogs are
 * answered from inside their own event loop by ModalResponder, test::WhenModal or ScriptedPrompts,
 * so a call that opens one returns only after it is answered. takeCommands is drained before the
 * step under test, so that later checks see only that step's commands.
 */
#include <gtest/gtest.h>

#include "app/camera/camdialogs.h"
#include "app/camera/connectionwiz.h"
#include "library/camerapic/conversion.h"
#include "platform/ports.h"
#include "platform/prompt.h"
#include "tests/camera-link/link_fixture.h"
#include "tests/campanel/panel_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <cerrno>

namespace lumvane {
namespace {

using qvsim::ModelKind;
using test::PanelTest;

// Lists only regular files, sorted by name, so a test can compare against an exact ordered list; a
// folder that doesn't exist gives an empty list.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Gives an empty array when the file can't be opened, so a missing file compares unequal to any
// non-empty expected content instead of stopping the test.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers every modal dialog that comes up while it lives.
class ModalResponder {
public:
    // A zero interval makes the timer fire whenever the event loop is idle, including the nested
    // loop a modal dialog's exec runs, which is how the answer reaches a dialog that blocks the
    // caller.
    explicit ModalResponder(std::function<void(QWidget*)> answer) : answer_(std::move(answer))
    {
        timer_.setInterval(0);
        // last_ holds the dialog being answered, so a timeout that arrives while answer_ itself
        // spins the event loop does not answer the same dialog again; it is cleared afterwards so
        // a later dialog at the same address is still answered.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* d = QApplication::activeModalWidget(); d && d->isVisible() && d != last_) {
                last_ = d;
                answer_(d);
                last_ = nullptr;
            }
        });
        timer_.start();
    }

private:
    std::function<void(QWidget*)> answer_;
    QWidget* last_ = nullptr;
    // Held by value, so answering stops when the responder goes out of scope.
    QTimer timer_;
};

TEST_F(PanelTest, FivePicturesMakeThreeRowsAndTheSixthCellIsEmpty)
{
    // With 5 pictures in 2 columns the grid needs ceil(5 / 2) = 3 rows, and the last row holds
    // only the fifth picture.
    start(ModelKind::Classic, [](qvsim::CameraState& s) { s.pictures = test::classicPictures(5); });
    panel->ShowThumbnails1Click();
    EXPECT_EQ(host.page, CameraThumbnailPage);
    EXPECT_EQ(panel->CameraPictureCount, 5);
    EXPECT_EQ(panel->DrawGrid11->RowCount(), 3);
    EXPECT_EQ(panel->DrawGrid11->ColCount(), 2);
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(list->IsLoaded(n)) << n;
    EXPECT_EQ(host.progressTexts.size(), 0);
    EXPECT_EQ(host.progress.back(), 100);
    EXPECT_FALSE(host.flags[0]) << "activity ended";
    EXPECT_FALSE(panel->Panel10->isVisibleTo(panel->ThumbnailPage)) << "no folder box on a classic camera";

    // The probes assume 64-pixel cells: row 2 starts at y = 128, so (96, 148) lies in the sixth
    // cell and (2, 148) in the fifth.
    const QImage grid = gridImage();
    const QColor window = QApplication::palette().color(QPalette::Base);
    EXPECT_EQ(grid.pixelColor(64 + 32, 128 + 20), window) << "sixth cell";
    EXPECT_NE(grid.pixelColor(2, 128 + 20), window) << "fifth cell drawn";
    // The fifth cell's pixel is expected to be silver (0xC0C0C0), unlike the empty sixth cell,
    // which shows the window colour.
    EXPECT_EQ(grid.pixelColor(2, 128 + 20).rgb(), QColor(0xC0, 0xC0, 0xC0).rgb());

    // A click on the sixth cell does nothing.
    click(1);
    // Drains the commands the first click sent, so the check below sees only what the click on the
    // empty cell sent.
    takeCommands();
    click(6);
    EXPECT_EQ(selection(), std::vector<int>{1});
    EXPECT_TRUE(takeCommands().empty());
}

TEST_F(PanelTest, ClickShiftAndCtrlSelection)
{
    start(ModelKind::Classic, [](qvsim::CameraState& s) { s.pictures = test::classicPictures(9); });
    // RefreshCount reads the count without loading thumbnails, so the clicks below land on
    // pictures whose thumbnails aren't loaded.
    panel->RefreshCount();
    takeCommands();
    click(2);
    EXPECT_EQ(selection(), std::vector<int>{2});
    EXPECT_EQ(state().selected, 2) << "a picture without its thumbnail is shown on the camera";
    // Shift extends from the anchor at 2 to 5, giving 2 to 5 inclusive.
    click(5, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (std::vector<int>{2, 3, 4, 5}));
    click(8, Qt::ControlModifier);
    EXPECT_EQ(selection(), (std::vector<int>{2, 3, 4, 5, 8}));
    // A Ctrl click moves the anchor to the clicked picture, so the next Shift click measures from
    // 8.
    EXPECT_EQ(panel->SelectionAnchor, 8);
    // A Shift click from anchor 8 back to 6 replaces the earlier selection with 6 to 8 rather than
    // adding to it; the range runs in either direction.
    click(6, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (std::vector<int>{6, 7, 8}));
    click(3);
    EXPECT_EQ(selection(), std::vector<int>{3});
    EXPECT_EQ(state().selected, 3);

    // Ctrl+A selects all; a loaded thumbnail is not shown on the camera.
    QTest::keyClick(panel->DrawGrid11, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selection().size(), 9u);
    // Loading thumbnails here means the next click picks a picture whose thumbnail is loaded.
    panel->ShowThumbnails1Click();
    takeCommands();
    click(4);
    EXPECT_EQ(selection(), std::vector<int>{4});
    // No command with the prefix DA may go out for a click on a picture whose thumbnail is loaded.
    for (const QByteArray& c : takeCommands())
        EXPECT_NE(c.left(2), QByteArray("DA"));

    // Busy: clicks are ignored.
    host.flags[1] = true;
    click(7);
    EXPECT_EQ(selection(), std::vector<int>{4});
}

TEST_F(PanelTest, DeletingTwoSelectedAsksAboutTheSameNumberTwice)
{
    start(ModelKind::Classic, [](qvsim::CameraState& s) { s.pictures = test::classicPictures(5); });
    const auto before = state().pictures;
    // Turns the confirmation dialog on; the end of the test checks that deleting leaves this
    // setting at 1.
    host.config.confirmCameraDelete = 1;
    panel->RefreshCount();
    click(2);
    click(3, Qt::ControlModifier);
    std::vector<int> asked;
    Tconfirmdelete& confirm = panel->ConfirmDelete();
    // Wraps the confirm dialog's cell painter so that each prompt records which picture number it
    // shows, while still drawing it.
    auto draw = confirm.DrawCell;
    confirm.DrawCell = [&](QPainter& p, const QRect& r, int n) {
        asked.push_back(n);
        draw(p, r, n);
    };
    takeCommands();
    // Clicks OK on each confirm dialog as it comes up; the check fails if any other modal dialog
    // appears.
    ModalResponder yes([&](QWidget* d) {
        EXPECT_EQ(d, &confirm);
        confirm.OKBtn->click();
    });
    panel->DeleteSelectedCameraPictures();
    // Picture 2 is asked about twice because after the first delete the camera renumbers, and old
    // picture 3 becomes picture 2.
    EXPECT_EQ(asked, (std::vector<int>{2, 2}));
    int deletes = 0;
    for (const QByteArray& c : takeCommands())
        if (c.left(2) == "DF") {
            // Both delete commands must be byte-identical, since each one names picture 2.
            EXPECT_EQ(c, QByteArray("DF\x02\xFF", 4));
            ++deletes;
        }
    EXPECT_EQ(deletes, 2);
    // 5 − 2 = 3 pictures remain, and they fill ceil(3 / 2) = 2 rows.
    EXPECT_EQ(panel->CameraPictureCount, 3);
    EXPECT_EQ(panel->DrawGrid11->RowCount(), 2);
    EXPECT_TRUE(selection().empty());
    const auto after = state().pictures;
    ASSERT_EQ(after.size(), 3u);
    // Old pictures 1, 4 and 5 remain, so the new second picture holds the data of old index 3,
    // which was picture 4.
    EXPECT_EQ(after[1].data, before[3].data);
    EXPECT_EQ(host.config.confirmCameraDelete, 1);
}

TEST_F(PanelTest, DeletingWithoutConfirmationAndWithNothingSelected)
{
    start(ModelKind::Classic, [](qvsim::CameraState& s) { s.pictures = test::classicPictures(4); });
    // With confirmation off and nothing selected, the panel only prompts and deletes nothing.
    host.config.confirmCameraDelete = 0;
    ScriptedPrompts prompts;
    panel->DeleteSelectedCameraPictures();
    EXPECT_EQ(prompts.texts(), QStringList{"Select one or more Camera Thumbnails to delete using the panel on the right"});
    EXPECT_EQ(host.page, CameraThumbnailPage);
    // Marks beyond the count are cleared and never deleted.
    panel->CameraSelection[4] = 1;
    panel->CameraSelection[300] = 1;
    panel->DeleteSelectedCameraPictures();
    // 4 − 1 = 3 pictures remain.
    EXPECT_EQ(state().pictures.size(), 3u);
    EXPECT_TRUE(selection().empty());
}

TEST_F(PanelTest, DeleteAllAsksFirst)
{
    start(ModelKind::Classic, [](qvsim::CameraState& s) { s.pictures = test::classicPictures(3); });
    ScriptedPrompts prompts;
    // The first run is answered No and must leave all three pictures in place.
    prompts.queue(NoButton);
    panel->DeleteAllPictures1Click();
    EXPECT_EQ(state().pictures.size(), 3u);
    prompts.queue(YesButton);
    panel->DeleteAllPictures1Click();
    EXPECT_EQ(prompts.texts().value(1), QStringLiteral("Are you sure that you want to delete all the pictures from the camera?"));
    // The question offers Yes, No and Cancel.
    EXPECT_EQ(prompts.shown()[1].buttons, unsigned(YesButton | NoButton | CancelButton));
    EXPECT_TRUE(state().pictures.empty());
    EXPECT_EQ(panel->CameraPictureCount, 0);
}

// Battery report: text, gauge and colour.
TEST_F(PanelTest, BatteryReports)
{
    // Each row gives the simulated voltage, the low-battery threshold in tenths of a volt, and the
    // label text, gauge position and colour expected.
    struct Case {
        ModelKind kind;
        double volts;
        i32 threshold;
        const char* text;
        int position;
        QRgb colour;
    };
    // The expected positions fit (volts − 3.5) × 40 cut to a whole number, for example 4.5625
    // gives 42.5, which becomes 42. The Newer rows report 5.0 as 5.5 volts and 3.7 as 3.6 volts,
    // so that model's reading differs from the simulated voltage.
    const Case cases[] = {
        {ModelKind::Classic, 4.5, 45, "4.5 volts", 40, qRgb(255, 255, 0)},
        {ModelKind::Classic, 5.0, 0, "5 volts", 60, qRgb(0, 128, 0)},
        {ModelKind::Classic, 4.0, 45, "4 volts", 20, qRgb(255, 0, 0)},
        {ModelKind::Classic, 4.5625, 0, "4.56 volts", 42, qRgb(0, 128, 0)},
        {ModelKind::Newer, 5.0, 0, "5.5 volts", 80, qRgb(0, 128, 0)},
        {ModelKind::Newer, 3.7, 0, "3.6 volts", 4, qRgb(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each row calls start again, so it gets a fresh simulator with its own voltage.
        start(c.kind, [&](qvsim::CameraState& s) { s.batteryVolts = c.volts; });
        host.contact.lowBatteryThreshold = c.threshold;
        panel->SpeedButton3->click();
        EXPECT_EQ(panel->Label2->text(), QLatin1String(c.text));
        EXPECT_EQ(panel->Gauge1->Progress(), c.position);
        EXPECT_EQ(panel->Gauge1->ForeColor().rgb(), c.colour);
        // Ends this row's panel and simulator before the next row's start.
        TearDown();
    }
}

TEST(BatteryReport, ThresholdEdges)
{
    // Threshold 45: 4.4 red, 4.6 yellow, 4.9 green (not 4.8: 48 < 48 is false).
    EXPECT_EQ(MakeBatteryReport(4.4, 45).colour, QColor(255, 0, 0));
    EXPECT_EQ(MakeBatteryReport(4.6, 45).colour, QColor(255, 255, 0));
    EXPECT_EQ(MakeBatteryReport(4.9, 45).colour, QColor(0, 128, 0));
    // 9.0 and 3.0 lie outside the gauge's range and are expected to clamp to 100 and 0.
    EXPECT_EQ(MakeBatteryReport(9.0, 0).position, 100);
    EXPECT_EQ(MakeBatteryReport(3.0, 0).position, 0);
}

TEST_F(PanelTest, AutoSpeedTransfersAt38400)
{
    start(ModelKind::Classic, [](qvsim::CameraState& s) { s.pictures = test::classicPictures(1); });
    // Saving is off, so the fetch writes no files and only the transfer is measured.
    host.config.saveJpeg = 0;
    host.config.saveCam = 0;
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand; index 0 is
    // expected to select speed index 9.
    panel->ComboBox1->setCurrentIndex(0);
    emit panel->ComboBox1->activated(0);
    EXPECT_EQ(engine->FastSpeedIndex, 9);
    takeCommands();
    panel->FetchCameraPicture(1);
    EXPECT_FALSE(host.current.isEmpty());
    int fast = 0, other = 0;
    // Counts camera-to-host transcript entries by whether both ends ran at 38400 baud.
    for (const auto& e : sim->transcript())
        if (e.direction == qvsim::Direction::CameraToHost)
            (e.cameraBaud == 38400 && e.hostBaud == 38400 ? fast : other) += 1;
    // More fast entries than picture bytes means the picture's data crossed at 38400; fewer than
    // 200 other entries leaves room for the rest of the exchange at other speeds.
    EXPECT_GT(fast, state().pictures[0].data.size());
    EXPECT_LT(other, 200);
}

TEST_F(PanelTest, FetchedPictureIsSavedAsJpegAndCamUnderItsGeneratedName)
{
    start(ModelKind::Classic, [](qvsim::CameraState& s) { s.pictures = test::classicPictures(2); });
    host.config.saveJpeg = 1;
    host.config.saveCam = 1;
    // With dailyFolder 0, both files land directly in the output folder that filesIn lists.
    host.config.dailyFolder = 0;
    panel->FetchCameraPicture(2);
    EXPECT_EQ(panel->CurrentCameraPicture, 2);
    EXPECT_EQ(host.shownKinds, std::vector<int>{PictureKindCamera});
    EXPECT_TRUE(host.fileStatus.startsWith(QStringLiteral("picture #2 ")));
    EXPECT_EQ(host.progressTexts.back(), QStringLiteral("Ready"));
    // Progress is back at 0 once the fetch ends.
    EXPECT_EQ(host.progress.back(), 0);

    // The JPEG is written under a lower-cased file name, while the CAM keeps the name MakeFileName
    // gives, so only the JPEG's name is lowered here.
    const QString cam = host.MakeFileName(2, 0, QStringLiteral("CAM"));
    QFileInfo jpgName(host.MakeFileName(2, 0, QStringLiteral("JPG")));
    const QString jpg = jpgName.path() + QLatin1Char('/') + jpgName.fileName().toLower();
    EXPECT_EQ(filesIn(output), (QStringList{QFileInfo(cam).fileName(), QFileInfo(jpg).fileName()}));

    JpegImage saved;
    saved.loadFromFile(jpg);
    saved.decode();
    // The saved JPEG decodes to the same size as the picture shown on the host.
    EXPECT_EQ(saved.size(), host.current.size());
    tcamerapictureoptions options;
    JpegImage fromCam;
    // The CAM file must convert back to a JPEG with a positive width, which shows it holds usable
    // camera data.
    options.CamToJpeg(fileBytes(cam), fromCam);
    fromCam.decode();
    EXPECT_GT(fromCam.width(), 0);
}

TEST_F(PanelTest, CameraOrientationTurnsThePicture)
{
    start(ModelKind::Classic, [](qvsim::CameraState& s) { s.pictures = test::classicPictures(1); });
    host.config.saveJpeg = 0;
    host.config.saveCam = 0;
    panel->FetchCameraPicture(1);
    const QSize upright = host.current.size();
    // The second fetch of the same picture differs only in this setting.
    host.ftpConfig.cameraOrientation = 1;
    panel->FetchCameraPicture(1);
    // Width and height swap, as a quarter turn does.
    EXPECT_EQ(host.current.size(), upright.transposed());
    EXPECT_TRUE(host.progressTexts.contains(QStringLiteral("Orienting 1")));
}

TEST_F(PanelTest, DcimCameraFoldersAndMovieSavedAsAvi)
{
    start(ModelKind::Dcim);
    host.config.saveJpeg = 1;
    host.config.saveCam = 1;
    host.page = CameraThumbnailPage;
    panel->ShowThumbnails1Click();
    // The simulated DCIM card has two folders, and the first listed is 100CASIO, which holds three
    // files; the second of them is a movie.
    EXPECT_EQ(panel->ComboBox5->count(), 2);
    EXPECT_EQ(panel->ComboBox5->currentText(), QStringLiteral("100CASIO"));
    EXPECT_TRUE(panel->Panel10->isVisibleTo(panel->ThumbnailPage));
    EXPECT_EQ(panel->CameraPictureCount, 3);
    EXPECT_TRUE(list->IsMovie(2));
    EXPECT_FALSE(list->IsMovie(1));

    QByteArray movie;
    const qvsim::CameraState camera = state();
    // Takes the movie's bytes from the first subfolder of the card's first folder, to compare with
    // what the fetch saves.
    for (const auto& f : camera.root.folders[0].folders[0].files)
        if (f.name == QLatin1String("CIMG0002.AVI"))
            movie = f.data;
    ASSERT_FALSE(movie.isEmpty());
    panel->FetchCameraPicture(2);
    const QString avi = host.MakeFileName(2, 0, QStringLiteral("AVI"));
    EXPECT_EQ(fileBytes(avi), movie);
    // saveJpeg and saveCam are on here, so this shows that a movie is saved as-is regardless of
    // them.
    EXPECT_EQ(filesIn(QFileInfo(avi).path()), QStringList{QFileInfo(avi).fileName()}) << "no JPEG or CAM for a movie";
    EXPECT_EQ(panel->CurrentMovieFile, avi);
    EXPECT_EQ(host.pictureKind, PictureKindAvi);
    EXPECT_EQ(host.previews, 1);
    EXPECT_TRUE(host.progressTexts.contains(QStringLiteral("Fetching AVI 2")));

    // Another folder: the list starts again there.
    panel->ComboBox5->setCurrentIndex(1);
    emit panel->ComboBox5->activated(1);
    EXPECT_EQ(panel->CameraPictureCount, 1);
}

// A picture number past a DCIM camera's file list gives no data: a
// message, and no file is written.
TEST_F(PanelTest, EmptyCameraPictureIsNotSaved)
{
    start(ModelKind::Dcim);
    host.config.saveJpeg = 1;
    host.config.saveCam = 1;
    panel->ShowThumbnails1Click();
    // Picture 7 lies past the three files listed for the folder.
    EXPECT_EQ(test::errorText([&] { panel->FetchCameraPicture(7); }),
              QStringLiteral("The camera sent no data for picture 7; nothing was saved"));
    // Neither a JPEG nor a CAM file is written.
    EXPECT_TRUE(filesIn(output).isEmpty());
    EXPECT_EQ(host.progressTexts.back(), QStringLiteral("Ready"));
}

TEST_F(PanelTest, PictureByNumber)
{
    // Starts with no pictures, to reach the empty-memory message.
    start(ModelKind::Classic, [](qvsim::CameraState& s) { s.pictures.clear(); });
    {
        ScriptedPrompts prompts;
        panel->PicturebyNumber1Click();
        EXPECT_EQ(prompts.texts(), QStringList{"The camera memory is empty"});
        // The busy flag is clear again after the message.
        EXPECT_FALSE(host.flags[1]);
    }
    // change edits the running simulator's state, so the same panel now sees three pictures.
    change([](qvsim::CameraState& s) { s.pictures = test::classicPictures(3); });
    host.config.saveJpeg = 0;
    host.config.saveCam = 0;
    ScriptedPrompts prompts;
    // OK shows the chosen picture on the camera and leaves the dialog open; Button1 then closes
    // it, after which the panel's current picture is 3.
    test::WhenModal answer([&](QWidget*) {
        Tshowpicnum& d = panel->ShowPicNum();
        EXPECT_EQ(d.Label2->text(), QStringLiteral("There are 3 pictures in the camera."));
        d.SpinEdit1->setValue(3);
        d.OKBtn->click();
        EXPECT_EQ(state().selected, 3);
        d.Button1->click();
    });
    panel->PicturebyNumber1Click();
    // No prompt comes up on the path with pictures.
    EXPECT_EQ(prompts.texts(), QStringList());
    EXPECT_EQ(panel->CurrentCameraPicture, 3);
}

TEST_F(PanelTest, TakePictureAddsOne)
{
    start(ModelKind::Classic, [](qvsim::CameraState& s) { s.pictures = test::classicPictures(2); });
    panel->RefreshCount();
    panel->SpeedButton20->click();
    EXPECT_EQ(panel->CameraPictureCount, 3);
    EXPECT_EQ(panel->DrawGrid11->RowCount(), 2);
    // The simulated clock records at least 3.5 s of sleeping while the picture is taken.
    EXPECT_GE(clock.sleptMs(), 3500);
}

TEST_F(PanelTest, TestCommunicationsAndTheWizardStoreThePort)
{
    start(ModelKind::Classic);
    panel->Button5->click();
    EXPECT_EQ(panel->Label16->text(), QStringLiteral("Camera is connected"));

    // With the first host flag set, the test reports busy instead of talking to the camera.
    host.flags[0] = true;
    panel->Button5->click();
    EXPECT_EQ(panel->Label16->text(), QStringLiteral("Lumvane is busy"));
    host.flags[0] = false;

    // The camera moves to COM3 while the engine looks at COM1.
    test::mapPort(QStringLiteral("COM1:"), test::missingDevice(1));
    test::mapPort(QStringLiteral("COM2:"), test::missingDevice(2));
    engine->ChangePort(QStringLiteral("COM1:"));
    host.config.portName.set(QStringLiteral("COM1:"));
    panel->SettingsToControls();
    ScriptedPrompts prompts;
    // Answering Yes to the question runs the Connection Wizard, which the callback below works
    // through.
    prompts.queue(YesButton);
    test::WhenModal answer([&](QWidget*) {
        Tconnectionwiz& wiz = panel->ConnectionWiz();
        wiz.Button1->click();
        EXPECT_EQ(wiz.Label16->text(), QStringLiteral("Camera found on COM3:"));
        wiz.OKBtn->click();
    });
    panel->Button5->click();
    // The label keeps the failed test's result even though the wizard then found the camera and
    // stored its port.
    EXPECT_EQ(panel->Label16->text(), QStringLiteral("Camera is NOT connected"));
    // The question says first that the port's device is not there.
    EXPECT_EQ(prompts.texts(),
              QStringList{QStringLiteral("COM1: is mapped to %1, which does not exist - map it in %2\n\n"
                                         "KX-Lumvane cannot communicate with the camera.  Do you want to run the "
                                         "Connection Wizard ?")
                              .arg(test::missingDevice(1), ports::mapFile())});
    EXPECT_EQ(host.config.portName.text(), QStringLiteral("COM3:"));
    // COM3 is the third entry of the port box, index 2.
    EXPECT_EQ(panel->ComboBox2->currentIndex(), 2);
    EXPECT_EQ(engine->PortName, QStringLiteral("COM3:"));
}

TEST_F(PanelTest, SettingsBoxesDriveTheEngine)
{
    start(ModelKind::Classic);
    // Pairs of speed-box index and the engine's expected fast speed index; indexes 0 and 3 both
    // give 9.
    const std::pair<int, int> speeds[] = {{0, 9}, {1, 6}, {2, 8}, {3, 9}, {4, 11}, {5, 12}};
    for (const auto& s : speeds) {
        panel->ComboBox1->setCurrentIndex(s.first);
        emit panel->ComboBox1->activated(s.first);
        EXPECT_EQ(engine->FastSpeedIndex, s.second) << s.first;
    }
    panel->RadioButton8->click();
    EXPECT_TRUE(engine->SlowMode);
    panel->RadioButton7->click();
    EXPECT_FALSE(engine->SlowMode);
    panel->ComboBox4->setCurrentIndex(6);
    emit panel->ComboBox4->activated(6);
    // The size choice goes both to the engine and to the saved settings.
    EXPECT_EQ(engine->OutputSize, 6);
    EXPECT_EQ(host.config.pictureSize, 6);

    // The threshold dialog stores tenths of a volt and tells the engine.
    test::WhenModal answer([&](QWidget*) {
        panel->LowVolts().Edit1->setText(QStringLiteral("4.5"));
        panel->LowVolts().OKBtn->click();
    });
    panel->SpeedButton11->click();
    // The typed 4.5 is kept as 45 in the contact settings and as 4.5 volts in the engine.
    EXPECT_EQ(host.contact.lowBatteryThreshold, 45);
    EXPECT_DOUBLE_EQ(engine->LowVoltage, 4.5);
}

// A port whose device the user may not open: Ctrl+T and Test Communications
// name the port, the device and what to do. Once the user may, the same
// port works without a restart, as it does after the map is mended.
TEST_F(PanelTest, APortTheUserCannotOpenIsNamedAndWorksOnceMended)
{
    start(ModelKind::Classic, [](qvsim::CameraState& s) { s.pictures = test::classicPictures(2); });
    test::RefusedDevices system;
    // Opening the simulator's device now fails with EACCES, as it would for a user the system
    // refuses.
    system.refuse(sim->devicePath(), EACCES);
    ASSERT_TRUE(test::ownedByRootGroup(sim->devicePath()));
    engine->Port->Open(); // as at a start without permission
    ASSERT_FALSE(engine->Port->IsOpen());
    const QString permission =
        QStringLiteral("COM3: (%1): permission denied - add your user to the dialout group and log in again")
            .arg(sim->devicePath());
    const QString question =
        QStringLiteral("KX-Lumvane cannot communicate with the camera.  Do you want to run the Connection Wizard ?");

    // Showing thumbnails fails, with the permission text as its error.
    EXPECT_EQ(test::errorText([&] { panel->ShowThumbnails1Click(); }), permission);
    ScriptedPrompts prompts;
    prompts.queue(NoButton);
    panel->Button5->click();
    EXPECT_EQ(panel->Label16->text(), QStringLiteral("Camera is NOT connected"));
    // The test's question is the permission text, a blank line, then the wizard question.
    EXPECT_EQ(prompts.texts(), QStringList{permission + QStringLiteral("\n\n") + question});

    // A port mapped to a device that is not there names the map file.
    const QString missing = test::missingDevice(3);
    // Mapping COM3 to a missing path changes the message so that it names the map file instead.
    test::mapPort(QStringLiteral("COM3:"), missing);
    prompts.clear();
    prompts.queue(NoButton);
    panel->Button5->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("COM3: is mapped to %1, which does not exist - map it in %2")
                                               .arg(missing, ports::mapFile())
                                           + QStringLiteral("\n\n") + question});

    // The map mended and the user allowed: the next test and Ctrl+T find the camera.
    test::mapPort(QStringLiteral("COM3:"), sim->devicePath());
    system.allow(sim->devicePath());
    prompts.clear();
    panel->Button5->click();
    EXPECT_EQ(panel->Label16->text(), QStringLiteral("Camera is connected"));
    // No prompt comes up once the test succeeds.
    EXPECT_EQ(prompts.texts(), QStringList());
    panel->ShowThumbnails1Click();
    EXPECT_EQ(panel->CameraPictureCount, 2);
}

} // namespace
} // namespace lumvane
