// FN-Lumvane's main window against the simulated Fuji camera: start-up and
// close with its records, the speed and port lists, the camera grid and its
// selection, fetching, deleting and taking pictures, the communications
// test, the ninth activity flag, the status fields, opening pictures and
// the retouch page with its gamma slider.

#include "editions/fuji/main/fnform.h"

#include "app/menucommands.h"
#include "app/retouch/retouchpanels.h"
#include "editions/fuji/camera/fujicamint.h"
#include "editions/fuji/main/fncampanel.h"
#include "editions/fuji/thumbmanager.h"
#include "library/pixel/retoucher.h"
#include "library/ui/drawgrid1.h"
#include "library/ui/foldertree.h"
#include "platform/clock.h"
#include "platform/edition.h"
#include "platform/prompt.h"
#include "platform/xdg.h"
#include "tests/camera-link/link_fixture.h"
#include "tests/support/helpers.h"
#include "tests/support/test_env.h"
#include "tools/fujisim/fujisim.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>

using namespace lumvane;
using lumvane::test::readFile;
using lumvane::test::writeFile;

namespace {

// The folder holding the stored records: start() writes CONFIG, CONTACT and EXTRA there before the
// window opens, closeAndRead() reads them back after close, and the constructor empties it so no
// test sees another's records.
QString keyFolder() { return xdg::configDir() + "/FNLumvane"; }

// Small pictures with real JPEG data and embedded thumbnails.
std::vector<fujisim::Picture> shots(int n)
{
    // Each picture i is a 16 by 12 image of one colour, (i*53, i*97, i*29) modulo 256: picture 1
    // is (53, 97, 29), picture 2 is (106, 194, 58), so the grid test can find picture 1's colour
    // in its cell.
    std::vector<fujisim::Picture> pictures;
    for (int i = 1; i <= n; ++i) {
        QImage image(16, 12, QImage::Format_RGB888);
        image.fill(QColor((i * 53) % 256, (i * 97) % 256, (i * 29) % 256));
        pictures.push_back(fujisim::makePicture(fujisim::fileName(i), image, false));
    }
    return pictures;
}

// Members hold the records and the simulator; a test changes them, then camera() maps COM3: to a
// simulated camera and start() writes the records and opens the window, so every setting must be
// made before start() to reach the window.
class FnWindow : public ::testing::Test {
protected:
    ScopedEdition edition{EditionId::FN};
    ScriptedPrompts prompts;
    // A fixed clock at noon on one day; TakePicture reads sleptMs() from it to see how long the
    // window waited.
    TestClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0)), 4};
    QString work = test::freshDir("fnwindow");
    // The output folder ends with "/" and goes into config; the double-click test searches it and
    // its subfolders for the saved picture.
    QString out = work + "/out/";
    fn::tconfigdata config = fn::defaultConfigData();
    fn::tcontactdata contact = fn::defaultContactData();
    fn::textradata extra = fn::defaultExtraData();
    std::unique_ptr<fujisim::Simulator> sim;
    std::unique_ptr<fn::TForm1> form;
    // Counts the questions the ConfirmQuestion hook answers.
    int confirmations = 0;

    FnWindow()
    {
        QDir(keyFolder()).removeRecursively();
        QDir().mkpath(out);
        config.portName.set(QStringLiteral("COM3:"));
        config.outputFolder.set(out);
        // Pictures are not saved on fetch unless a test sets this to 1, as the double-click test
        // does.
        config.saveJpeg = 0;
        extra.browserFolder.set(work);
    }
    // The window is stopped, closed and destroyed before the simulator, so the close, which still
    // sends bytes to the camera, has a device to write to.
    ~FnWindow() override
    {
        if (form) {
            form->Timer3->stop();
            form->close();
        }
        form.reset();
        sim.reset();
    }

    // Builds a simulated camera holding that many pictures and maps the port name COM3:, which
    // config names, to its device, so the engine reaches the simulator when it opens COM3:.
    void camera(int pictures)
    {
        fujisim::Simulator::Options options;
        options.camera.pictures = shots(pictures);
        sim = std::make_unique<fujisim::Simulator>(options);
        ASSERT_FALSE(sim->devicePath().isEmpty());
        test::mapPort(QStringLiteral("COM3:"), sim->devicePath());
    }

    // Writes the three records before the window exists so InitMainWindow finds them, and runs in
    // the work folder; the hook is set before InitMainWindow so questions asked during start-up
    // are answered too. Timer3 is stopped after show so it does not act between the test's steps.
    void start()
    {
        writeFile(keyFolder() + "/CONFIG.bin", recordBytes(config));
        writeFile(keyFolder() + "/CONTACT.bin", recordBytes(contact));
        writeFile(keyFolder() + "/EXTRA.bin", recordBytes(extra));
        QDir::setCurrent(work);
        form = std::make_unique<fn::TForm1>();
        // The increment comes first, so the comparison is true on every call: each question is
        // answered yes and counted.
        form->ConfirmQuestion = [this](const QString&, const QString&, bool&) { return ++confirmations > 0; };
        form->InitMainWindow({QStringLiteral("-NOAUTO")});
        form->show();
        form->Timer3->stop();
    }

    // Closes the window and reads a stored record back.
    template <class Record>
    Record closeAndRead(const char* name)
    {
        form->close();
        Record r{};
        const QByteArray bytes = readFile(keyFolder() + "/" + name + ".bin");
        EXPECT_EQ(bytes.size(), static_cast<qsizetype>(sizeof(Record)));
        std::memcpy(&r, bytes.constData(), std::min<size_t>(sizeof(Record), static_cast<size_t>(bytes.size())));
        return r;
    }

    // settle() comes first so the transcript holds everything sent so far; the result keeps only
    // commands whose first two bytes match, in the order sent. For example commands(0x01, 0x07)
    // gives the speed changes, whose byte 4 the speed test reads.
    std::vector<QByteArray> commands(uint8_t cls, uint8_t code)
    {
        sim->settle();
        std::vector<QByteArray> out;
        for (const QByteArray& c : sim->commands())
            if (c.size() >= 2 && static_cast<uint8_t>(c[0]) == cls && static_cast<uint8_t>(c[1]) == code)
                out.push_back(c);
        return out;
    }

    fn::tfncamerapanel& panel() { return *form->FnCameraPanel; }

    void showThumbnails()
    {
        // Side page 1 is made current before the thumbnails are asked for.
        form->pagecontrol1->setCurrentWidget(form->SidePage(1));
        panel().ShowThumbnails1Click();
    }

    // A mouse click on a grid cell with the modifiers.
    void click(int slot, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        TDrawGrid1* grid = panel().DrawGrid11;
        const QRect cell = grid->CellRect((slot - 1) % 2, (slot - 1) / 2);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    void doubleClick(int slot)
    {
        TDrawGrid1* grid = panel().DrawGrid11;
        const QRect cell = grid->CellRect((slot - 1) % 2, (slot - 1) / 2);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    // Scans entries 1 to MaxCameraPictures of the first selection row, so entry 0 is never
    // reported and the result is in ascending order.
    std::vector<int> selected()
    {
        std::vector<int> s;
        for (int k = 1; k <= MaxCameraPictures; ++k)
            if (form->FnCameraSelection[0][static_cast<size_t>(k)])
                s.push_back(k);
        return s;
    }
};

} // namespace

// A stored size of 12 lies outside 0..7, so the box shows Original and the close stores 0. The
// transcript is cleared before closing, so its last byte is what the close itself sends.
TEST_F(FnWindow, StartAndCloseResetTheCameraStoreTheRecordsAndLeaveNoCacheFile)
{
    camera(3);
    contact.timedPictureSize = 12;
    start();
    EXPECT_EQ(form->ComboBox5->currentIndex(), 0) << "a size outside 0..7 shows as Original";
    showThumbnails();
    // showThumbnails() already loaded the thumbnails, so this first double click fetches the
    // picture; without them it would fetch only the thumbnail, as the double-click test shows.
    doubleClick(1); // the thumbnails are in: the picture comes
    ASSERT_EQ(form->CurrentCameraPicture, 1);
    const QString cache = xdg::cacheDir() + "/FNLumvane/";
    EXPECT_FALSE(QDir(cache).entryList(QDir::Files).isEmpty()) << "the fetched picture is cached";
    sim->settle();
    sim->clearTranscript();

    const auto stored = closeAndRead<fn::tcontactdata>("CONTACT");
    EXPECT_EQ(stored.timedPictureSize, 0);
    sim->settle();
    const QByteArray sent = sim->bytesFrom(fujisim::Direction::HostToCamera);
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(static_cast<uint8_t>(sent.back()), 0x04) << "the camera gets its final EOT";
    EXPECT_TRUE(QDir(cache).entryList(QDir::Files).isEmpty()) << "no cache file is left";
}

// CommandsNotAvailable lists shown menu items that have no command; joined, the list must be
// empty.
TEST_F(FnWindow, EveryShownMenuItemHasItsCommand)
{
    start();
    EXPECT_EQ(CommandsNotAvailable(form.get()).join(", ").toStdString(), "");
}

// A port name with no digit shows as the first port and is stored back as COM1:.
TEST_F(FnWindow, APortNameWithoutItsDigitIsStoredBackAsCom1)
{
    config.portName.set(QStringLiteral("COMX:"));
    start();
    EXPECT_EQ(form->ComboBox2->currentIndex(), 0);
    const auto stored = closeAndRead<fn::tconfigdata>("CONFIG");
    EXPECT_EQ(stored.portName.text(), QStringLiteral("COM1:"));
    EXPECT_EQ(stored.plainResize, 0);
}

TEST_F(FnWindow, StoredSpeedChoicesGiveTheirSpeedCodesOnTheWire)
{
    // Choice 5 gives speed code 7 and choice 2 gives code 4; choices 1 and 9 send no speed change
    // at all.
    const struct {
        int choice;
        int code; // -1: no speed change
    } cases[] = {{5, 7}, {2, 4}, {1, -1}, {9, -1}};
    for (const auto& c : cases) {
        // The old window goes first; camera() then replaces the simulator, and start() writes the
        // records again with only the speed choice changed.
        form.reset();
        camera(2);
        config.speedChoice = c.choice;
        start();
        showThumbnails();
        const auto speeds = commands(0x01, 0x07);
        if (c.code < 0) {
            EXPECT_TRUE(speeds.empty()) << c.choice;
        } else {
            ASSERT_FALSE(speeds.empty()) << c.choice;
            EXPECT_EQ(static_cast<uint8_t>(speeds.front().at(4)), c.code) << c.choice;
        }
        EXPECT_EQ(form->CameraPictureCount, 2);
    }
}

// Items 0 to 5 give FastSpeedIndex 11, 6, 8, 9, 11, 11. setCurrentIndex does not emit activated,
// which only user choices do, so the signal is emitted by hand.
TEST_F(FnWindow, ChoosingASpeedOrPortGoesToTheEngine)
{
    start();
    const struct {
        int item;
        int index;
    } speeds[] = {{0, 11}, {1, 6}, {2, 8}, {3, 9}, {4, 11}, {5, 11}};
    for (const auto& s : speeds) {
        form->ComboBox1->setCurrentIndex(s.item);
        emit form->ComboBox1->activated(s.item);
        EXPECT_EQ(form->FujiEngine->FastSpeedIndex, s.index) << s.item;
    }
    // Port item 4 gives COM5:, so item n names COM(n+1):; the wizard test relies on the same rule
    // with COM6: at item 5.
    form->ComboBox2->setCurrentIndex(4);
    emit form->ComboBox2->activated(4);
    EXPECT_EQ(form->FujiEngine->PortName, QStringLiteral("COM5:"));
}

// A plain click selects one slot and sets the anchor; Shift selects from the anchor to the clicked
// slot; Ctrl adds; a plain click on a selected slot clears every selection.
TEST_F(FnWindow, ShiftPlainAndCtrlClicksSelectAsTheGridDoes)
{
    camera(9);
    start();
    showThumbnails();
    ASSERT_EQ(form->CameraPictureCount, 9);
    form->FnCameraSelection[0][700] = 1; // beyond the count
    click(3);
    EXPECT_EQ(selected(), (std::vector<int>{3}));
    click(7, Qt::ShiftModifier);
    // Anchor 3 to slot 7 selects 3, 4, 5, 6 and 7.
    EXPECT_EQ(selected(), (std::vector<int>{3, 4, 5, 6, 7}));
    click(9, Qt::ControlModifier);
    click(9, Qt::ControlModifier);
    EXPECT_EQ(selected(), (std::vector<int>{3, 4, 5, 6, 7, 9})) << "Ctrl never unselects";
    click(5);
    EXPECT_TRUE(selected().empty()) << "a plain click on a selected slot unselects it, and the others";
    click(8);
    EXPECT_EQ(selected(), (std::vector<int>{8}));
    click(2, Qt::ShiftModifier);
    // The anchor moved to 8 with the plain click, so Shift on 2 runs 2 through 8.
    EXPECT_EQ(selected(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8})) << "from the anchor";

    // While activity flag 1 is set, clicks leave the selection as it was.
    form->ActivityFlags[1] = true;
    click(9);
    EXPECT_EQ(selected(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8})) << "refused while busy";
    form->ActivityFlags[1] = false;
}

// Three pictures in two columns need two rows of 72 by 64 cells; point (108, 96) is the centre of
// the empty fourth cell at column 1, row 1.
TEST_F(FnWindow, ThreePicturesFillTwoRowsWithAWhiteFourthCell)
{
    camera(3);
    start();
    showThumbnails();
    TDrawGrid1* grid = panel().DrawGrid11;
    EXPECT_EQ(grid->ColCount(), 2);
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->DefaultColWidth(), 72);
    EXPECT_EQ(grid->DefaultRowHeight(), 64);
    click(2);
    const QImage shown = grid->viewport()->grab().toImage();
    const QColor red(Qt::red);
    EXPECT_EQ(shown.pixelColor(72 + 36, 64 + 32), QColor(Qt::white)) << "the fourth cell";
    // Picture 1 is a plain (53, 97, 29): its thumbnail in the cell too.
    const QColor thumb = shown.pixelColor(3 + 32, 4 + 24);
    EXPECT_NEAR(thumb.red(), 53, 8);
    EXPECT_NEAR(thumb.green(), 97, 8);
    EXPECT_NEAR(thumb.blue(), 29, 8);
    // Cell 2 starts at x 72, so x 73 and x 142 sit just inside its left and right edges.
    EXPECT_EQ(shown.pixelColor(72 + 1, 30), red) << "the selected cell's red inset";
    EXPECT_EQ(shown.pixelColor(72 + 70, 30), red);
    EXPECT_NE(shown.pixelColor(1, 30), red) << "an unselected cell has none";
    EXPECT_EQ(shown.pixelColor(1, 30), QColor(0xC0, 0xC0, 0xC0)) << "its raised edge";
    // Counts strongly red pixels in rows 53 to 62 across the cell from left+4 to left+67, the
    // caption band; the selected cell 2 (left 72) has some, cell 1 (left 0) none.
    auto redIn = [&](int left) {
        int n = 0;
        for (int y = 53; y < 63; ++y)
            for (int x = left + 4; x < left + 68; ++x)
            {
                const QColor c = shown.pixelColor(x, y);
                n += c.red() > 150 && c.green() < 100 && c.blue() < 100;
            }
        return n;
    };
    EXPECT_GT(redIn(72), 0) << "the selected caption is red";
    EXPECT_EQ(redIn(0), 0);
    tcampicinfo info;
    form->FujiThumbs->GetPictureInfo(2, info);
    EXPECT_EQ(info.Name.left(8), QStringLiteral("DSCF0002"));
    EXPECT_EQ(form->pagecontrol1->width(), fn::NarrowCameraPanel);
}

// With a camera the test reports connected and reads the model. With activity flag 0 set it
// reports busy, and the cleared transcript stays empty, so nothing was sent.
TEST_F(FnWindow, TestCommunicationsWithAndWithoutACamera)
{
    camera(1);
    start();
    form->Button5->click();
    EXPECT_TRUE(form->Label16->text().endsWith(QStringLiteral(" connected OK"))) << qPrintable(form->Label16->text());
    EXPECT_FALSE(form->CameraModel.isEmpty());

    sim->settle();
    sim->clearTranscript();
    form->ActivityFlags[0] = true;
    form->Button5->click();
    EXPECT_EQ(form->Label16->text(), QStringLiteral("Lumvane is busy"));
    sim->settle();
    EXPECT_TRUE(sim->bytesFrom(fujisim::Direction::HostToCamera).isEmpty()) << "nothing is sent";
    form->ActivityFlags[0] = false;

    // COM4: leads to a device nothing answers; the queued Yes accepts the wizard, whose COM6: is
    // stored and shown at port item 5.
    test::BarePty nobody;
    test::mapPort(QStringLiteral("COM4:"), nobody.path());
    form->FujiEngine->ChangePort(QStringLiteral("COM4:"));
    int wizards = 0;
    form->RunConnectionWizard = [&] {
        ++wizards;
        return QStringLiteral("COM6:");
    };
    prompts.queue(YesButton);
    form->Button5->click();
    EXPECT_EQ(form->Label16->text(), QStringLiteral("Camera is NOT connected"));
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts().back().startsWith(QStringLiteral("FN-Lumvane cannot communicate with the camera.")));
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(form->Records.ConfigData.portName.text(), QStringLiteral("COM6:"));
    EXPECT_EQ(form->ComboBox2->currentIndex(), 5);
}

// A port whose device the user may not open: Ctrl+T and Test Communications
// name the port, the device and what to do; once the user may, the same
// engine finds the camera without a restart.
TEST_F(FnWindow, APortTheUserCannotOpenIsNamedAndWorksOnceAllowed)
{
    camera(2);
    test::RefusedDevices system;
    system.refuse(sim->devicePath(), EACCES);
    ASSERT_TRUE(test::ownedByRootGroup(sim->devicePath()));
    start();
    ASSERT_FALSE(form->FujiEngine->Port->IsOpen());
    const QString permission =
        QStringLiteral("COM3: (%1): permission denied - add your user to the dialout group and log in again")
            .arg(sim->devicePath());
    EXPECT_EQ(test::errorText([&] { showThumbnails(); }), permission);
    prompts.clear();
    prompts.queue(NoButton);
    form->Button5->click();
    EXPECT_EQ(form->Label16->text(), QStringLiteral("Camera is NOT connected"));
    // The answer No to the wizard question is queued; the prompt is the permission text, a blank
    // line, then the question.
    EXPECT_EQ(prompts.texts(),
              QStringList{permission + QStringLiteral("\n\nFN-Lumvane cannot communicate with the camera.  Do you want "
                                                      "to run the Connection Wizard ?")});

    // Once the device is allowed, the same window connects and reads both pictures without asking
    // anything.
    system.allow(sim->devicePath());
    prompts.clear();
    form->Button5->click();
    EXPECT_TRUE(form->Label16->text().endsWith(QStringLiteral(" connected OK"))) << qPrintable(form->Label16->text());
    showThumbnails();
    EXPECT_EQ(form->CameraPictureCount, 2);
    EXPECT_EQ(prompts.texts(), QStringList());
}

TEST_F(FnWindow, DoubleClicksFetchTheThumbnailThenThePictureSavedByItsName)
{
    camera(2);
    config.saveJpeg = 1;
    start();
    // No thumbnails are read here: the count comes straight from FujiThumbs and SetRows builds the
    // grid rows from it.
    form->CameraPictureCount = form->FujiThumbs->GetPictureCount();
    panel().SetRows();
    // The first double click loads only the thumbnail, so no picture is shown yet; the second
    // fetches picture 2, shows it and, with saveJpeg 1, saves exactly DSCF0002.JPG somewhere under
    // the output folder.
    doubleClick(2);
    EXPECT_TRUE(form->FujiThumbs->IsLoaded(2));
    EXPECT_EQ(form->PictureKind(), 0) << "only the thumbnail";
    doubleClick(2);
    EXPECT_EQ(form->PictureKind(), fn::fpkCamera);
    EXPECT_EQ(form->CurrentCameraPicture, 2);
    EXPECT_EQ(form->CurrentJpeg.width(), 16);
    EXPECT_TRUE(form->Label9->text().startsWith(QStringLiteral("Showing picture #2")));
    EXPECT_EQ(form->Label1->text(), QStringLiteral(" Ready"));
    QStringList saved;
    for (QDirIterator it(out, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        saved << QFileInfo(it.next()).fileName();
    EXPECT_EQ(saved, QStringList{QStringLiteral("DSCF0002.JPG")});
}

// No leaves the camera alone; Yes sends one delete command per picture, three in all, each with
// the same argument bytes from byte 4 on, then empties the count and the grid.
TEST_F(FnWindow, DeleteAllSendsOneDeleteOfPictureOnePerPicture)
{
    camera(3);
    start();
    showThumbnails();
    sim->settle();
    sim->clearTranscript();
    prompts.queue(NoButton);
    panel().DeleteAllPictures1Click();
    EXPECT_TRUE(commands(0x00, 0x19).empty());
    prompts.queue(YesButton);
    panel().DeleteAllPictures1Click();
    const auto deletes = commands(0x00, 0x19);
    ASSERT_EQ(deletes.size(), 3u);
    for (const QByteArray& d : deletes)
        EXPECT_EQ(d.mid(4), QByteArray("\x01\x00", 2));
    EXPECT_EQ(form->CameraPictureCount, 0);
    EXPECT_EQ(panel().DrawGrid11->RowCount(), 0);
    EXPECT_EQ(prompts.texts().back(),
              QStringLiteral("Are you sure that you want to delete all the pictures from the camera?"));
}

// Taking a picture raises the count from 2 to 3, which needs two grid rows, and waits at least
// 1050 ms on the test clock before the new directory names the picture.
TEST_F(FnWindow, TakePictureReadsTheDirectoryAgain)
{
    camera(2);
    start();
    showThumbnails();
    const qint64 slept = clock.sleptMs();
    panel().TakePicture1Click();
    EXPECT_EQ(form->CameraPictureCount, 3);
    EXPECT_EQ(panel().DrawGrid11->RowCount(), 2);
    EXPECT_GE(clock.sleptMs() - slept, 1050);
    tcampicinfo info;
    form->FujiThumbs->GetPictureInfo(3, info);
    EXPECT_FALSE(info.Name.isEmpty()) << "the new picture is named in the directory";
}

// BusyQuery answers true while nothing runs. After BeginCopy it answers false and the start
// numbered 10 is refused, while 0 is still allowed; the copy button stays enabled until EndCopy,
// which also shows Ready.
TEST_F(FnWindow, TheNinthFlagRefusesCameraCommandsAndMiniLab)
{
    start();
    EXPECT_TRUE(form->SetBusy(fn::BusyQuery));
    EXPECT_TRUE(form->SetBusy(fn::BeginCopy));
    EXPECT_TRUE(form->BitBtn_15->isEnabled());
    EXPECT_FALSE(form->SetBusy(fn::BusyQuery));
    EXPECT_FALSE(form->SetBusy(10)) << "MiniLab's start";
    EXPECT_TRUE(form->SetBusy(0)) << "camera thumbnails are not refused by it";
    form->SetBusy(1);
    EXPECT_TRUE(form->BitBtn_15->isEnabled()) << "the copy still runs";
    form->SetBusy(fn::EndCopy);
    EXPECT_FALSE(form->BitBtn_15->isEnabled());
    EXPECT_EQ(form->Label1->text(), QStringLiteral(" Ready"));
    EXPECT_TRUE(form->SetBusy(fn::BusyQuery));
    // The refusal of 19 shows "Program is busy" in the status field.
    EXPECT_FALSE(form->SetBusy(19));
    EXPECT_EQ(form->Label1->text(), QStringLiteral(" Program is busy"));
}

// Flag 4 marks a capture: the first close stops the captures once and is refused; the hook clears
// the flag, so the second close succeeds and stores CONFIG.
TEST_F(FnWindow, CloseIsRefusedWhileACaptureRunsAndTheSecondCloseSucceeds)
{
    start();
    form->ActivityFlags[4] = true;
    int stops = 0;
    form->StopCaptures = [&] {
        ++stops;
        form->ActivityFlags[4] = false;
    };
    EXPECT_FALSE(form->close());
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(QFile::exists(keyFolder() + "/CONFIG.bin"));
}

TEST_F(FnWindow, ProgressAdvancesWithoutWrapAndLongNamesAreShortened)
{
    start();
    // 90 followed by -20 leaves the bar at 100, not wrapped to a low value, and an empty text
    // keeps " Reading"; a nonzero third argument is appended, giving " Thumbnail 3".
    form->ShowProgress(nullptr, 90, 0, QStringLiteral("Reading"));
    form->ShowProgress(nullptr, -20, 0, QString());
    EXPECT_EQ(form->ProgressBar1->value(), 100);
    EXPECT_EQ(form->Label1->text(), QStringLiteral(" Reading"));
    form->ShowProgress(nullptr, 5, 3, QStringLiteral("Thumbnail"));
    EXPECT_EQ(form->Label1->text(), QStringLiteral(" Thumbnail 3"));

    const QString longName = QStringLiteral("/home/someone/pictures/holiday/DSCF0001.JPG");
    // The long path keeps its first two letters after "/" and its last part, giving
    // "/ho.../DSCF0001.JPG"; an empty name clears the line.
    form->ShowFileStatus(longName, 1234);
    EXPECT_EQ(form->Label9->text(), QStringLiteral("Showing /ho.../DSCF0001.JPG"));
    EXPECT_EQ(form->Label19->text(), QStringLiteral(" 1234 bytes    "));
    EXPECT_EQ(form->LabelOriginalSize->text(), QStringLiteral("Original size : 1234"));
    form->ShowFileStatus(QString(), 0);
    EXPECT_EQ(form->Label9->text(), QString());
    EXPECT_EQ(form->LabelCurrentSize->text(), QStringLiteral("Current size : "));
}

TEST_F(FnWindow, OpensJpgAndRcdFilesAndNothingElse)
{
    camera(1);
    start();
    const fujisim::Picture picture = shots(1).front();
    writeFile(work + "/a.rcd", picture.data);
    writeFile(work + "/b.JPG", picture.data);
    writeFile(work + "/c.cam", picture.data);
    // The .cam file is not opened, so nothing is shown; the .rcd file opens as a disk picture and
    // zeroes the current camera picture number, and NewJpegImage clears it before the JPG is
    // opened.
    form->CurrentCameraPicture = 4;
    form->OpenPictureFile(work + "/c.cam", true);
    EXPECT_EQ(form->PictureKind(), 0);
    form->OpenPictureFile(work + "/a.rcd", true);
    EXPECT_EQ(form->PictureKind(), fn::fpkDisk);
    EXPECT_EQ(form->CurrentJpeg.width(), 16);
    EXPECT_EQ(form->CurrentCameraPicture, 0);
    form->NewJpegImage();
    form->OpenPictureFile(work + "/b.JPG", true);
    EXPECT_EQ(form->CurrentJpeg.height(), 12);
    EXPECT_EQ(form->Label19->text(), QStringLiteral(" %1 bytes    ").arg(picture.data.size()));
    EXPECT_EQ(form->Label1->text(), QStringLiteral(" Ready"));
}

TEST_F(FnWindow, RetouchPageAppliesGammaFromTheBaseCopy)
{
    start();
    tretouchpanels& r = *form->RetouchPanels;
    // Side page 10 is Retouch and page 11 is not in the tab control.
    EXPECT_EQ(form->pagecontrol1->tabText(form->pagecontrol1->indexOf(form->SidePage(10))), QStringLiteral("Retouch"));
    EXPECT_EQ(form->pagecontrol1->indexOf(form->SidePage(11)), -1) << "no colour-correction page";

    // A 25-column picture of grey levels 0, 1, 100, 128 and 255.
    QImage grey(25, 5, QImage::Format_RGB888);
    const int levels[5] = {0, 1, 100, 128, 255};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 25; ++x)
            grey.setPixelColor(x, y, QColor(levels[y], levels[y], levels[y]));
    // Each row holds one grey level, so any column, 12 here and 3 below, samples it.
    JpegImage picture;
    picture.setBitmap(grey);
    form->ShowSidePageEnter(form->SidePage(10));
    form->ShowPicture(picture, fn::fpkDisk, false, false);

    std::vector<std::pair<int, QString>> reports;
    const ProgressRoutine shown = form->Retoucher->OnProgress;
    // The wrapper records every report and still passes it to the handler already set, so the
    // window's own display keeps working.
    form->Retoucher->OnProgress = [&](int position, int count, const QString& text) {
        reports.emplace_back(position, text);
        if (shown)
            shown(position, count, text);
    };
    const struct {
        int gamma;
        int out[5];
    } cases[] = {{100, {0, 1, 251, 255, 255}}, {-100, {0, 1, 40, -1, 84}}, {-50, {0, 1, -1, 79, -1}}};
    for (const auto& c : cases) {
        r.TrackBar6->setValue(c.gamma);
        EXPECT_EQ(form->Retoucher->Gamma(), c.gamma) << "not negated";
        r.BitBtn17->click();
        const QImage result = form->CurrentJpeg.bitmap();
        for (int y = 0; y < 5; ++y) {
            if (c.out[y] >= 0) {
                EXPECT_EQ(qGray(result.pixel(12, y)), c.out[y]) << c.gamma << " " << levels[y];
            }
        }
    }
    EXPECT_TRUE(r.Button6->isEnabled());
    const std::vector<std::pair<int, QString>> oneApply = {
        {0, QStringLiteral("Processing")},
        {40, QStringLiteral("Processing")},
        {80, QStringLiteral("Processing")},
        {0, QStringLiteral("Done")}};
    // The last four reports are one Apply: 0, 40 and 80 with Processing, then 0 with Done.
    ASSERT_GE(reports.size(), 4u);
    EXPECT_EQ(std::vector(reports.end() - 4, reports.end()), oneApply);

    // Zero after an Apply gives the base picture back.
    r.Button7Click();
    r.BitBtn17->click();
    const QImage back = form->CurrentJpeg.bitmap();
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(qGray(back.pixel(3, y)), levels[y]);

    // A new picture on the page, or shown elsewhere and then seen on the
    // page, zeroes the sliders.
    r.TrackBar6->setValue(30);
    form->ShowPicture(picture, fn::fpkDisk, false, false);
    EXPECT_EQ(r.TrackBar6->value(), 0);
    EXPECT_EQ(form->Retoucher->Gamma(), 0);
    r.TrackBar6->setValue(40);
    // A picture shown while page 9 is current zeroes the gamma when page 10 is entered again.
    form->ShowSidePageEnter(form->SidePage(9));
    form->ShowPicture(picture, fn::fpkDisk, false, false);
    form->ShowSidePageEnter(form->SidePage(10));
    EXPECT_EQ(r.TrackBar6->value(), 0);
    EXPECT_EQ(form->Retoucher->Gamma(), 0);
}

TEST_F(FnWindow, SidePagesKeepTheirStoredNumbers)
{
    // Stored page 10 opens at start and is stored back unchanged; 0, 11, 12 and 14 name no page,
    // and a null page stores as 1.
    config.startPage = 10;
    start();
    EXPECT_EQ(form->pagecontrol1->currentWidget(), form->SidePage(10));
    const auto stored = closeAndRead<fn::tconfigdata>("CONFIG");
    EXPECT_EQ(stored.startPage, 10);
    for (int n : {0, 11, 12, 14})
        EXPECT_EQ(form->PageOfStoredNumber(n), nullptr) << n;
    EXPECT_EQ(form->StoredPageNumber(nullptr), 1);
}

TEST_F(FnWindow, TheSavingPagesFolderTreeGetsAtLeastTheHeightKxsGetsInAWindowOfTheSameSize)
{
    start();
    // The smallest window either program's Saving page allows, and a taller one.
    form->pagecontrol1->setCurrentWidget(form->SidePage(5));
    QApplication::sendPostedEvents();
    const QSize smallest = form->minimumSizeHint();
    std::unique_ptr<lumvane::TForm1> kx;
    {
        ScopedEdition kxEdition{EditionId::KX};
        kx = std::make_unique<lumvane::TForm1>();
        kx->InitMainWindow({});
        kx->Timer3->stop();
    }
    kx->show();
    kx->pagecontrol1->setCurrentWidget(kx->SidePage(5));
    QApplication::sendPostedEvents();
    // Both windows get the larger of their two minimum sizes, then that size 200 pixels taller;
    // posted events are sent after each change so the layouts have settled before the tree heights
    // are compared.
    const QSize both = smallest.expandedTo(kx->minimumSizeHint());
    for (const QSize size : {both, both + QSize(0, 200)}) {
        SCOPED_TRACE(size.height());
        for (QWidget* window : {static_cast<QWidget*>(form.get()), static_cast<QWidget*>(kx.get())})
            window->resize(size);
        QApplication::sendPostedEvents();
        EXPECT_GE(form->DirectoryListBox2->height(), kx->DirectoryListBox2->height());
    }
    kx->close();
}
