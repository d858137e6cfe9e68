// Timed capture's cycle: the one-second tick, the serial cycle that drives a
// QV camera over its link, and the camera-drive cycle that makes the camera
// shoot by its drive-mode letters and takes the newest picture file from its
// drive; the state line and lamps of the page.
//
// The cycle runs on the GUI thread. Between its steps it pauses and pumps
// the window's messages once, so Stop and the dialogs can change the
// scheduler's settings; every step rereads them.

#include "app/autocapture/cardcapture.h"
#include "app/autocapture/drivehelpers.h"
#include "app/camera/campanel.h"
#include "app/camera/thumbcell.h"
#include "app/captions/captions.h"
#include "app/ftp/ftppublisher.h"
#include "app/naming/filenames.h"
#include "app/plumvane.h"
#include "app/savenames.h"
#include "app/timedcapture/cyclerules.h"
#include "app/timedcapture/cyclesteps.h"
#include "app/timedcapture/lumvaneconf.h"
#include "app/widgets/roundled.h"
#include "camera/qv/qvengine.h"
#include "library/camerapic/camfile.h"
#include "library/pixel/advstretch.h"
#include "library/pixel/filters.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/clock.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/guard.h"
#include "platform/prompt.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QTimer>

namespace lumvane {

namespace {

// These texts are thrown or shown when the camera's memory is full, when no card drive number is
// set, and when the camera does not follow the drive commands; kCannotControl gets "(1)" or "(2)"
// appended to tell which step failed.
const char* const kMemoryFull = "Camera memory is full";
const char* const kDriveNotSetUp = "The USB / Card us not set up. Click \"Advanced\" to configure.";
const char* const kCannotControl = "Lumvane cannot control the camera; make sure the serial cable is connected properly";

// Pauses go through clockService, so they follow whatever clock that service provides. pumpOnce
// handles the pending window events once, and that is the only point where Stop and the dialogs
// can act during a cycle.
void sleepMs(qint64 ms) { clockService().sleepMs(ms); }
void pumpOnce() { QCoreApplication::processEvents(); }

// The pause between two camera steps: two seconds and the step's own time,
// then the window's messages once.
void PauseAfterShot(qint64 ms)
{
    // For example, PauseAfterShot(1500) waits 3.5 s in all before its single pump.
    sleepMs(2000);
    sleepMs(ms);
    pumpOnce();
}

} // namespace

// Finds the state line and the thumbnail label by their object names, so buildLumvanePage must
// have created them first; otherwise findChild gives null, and the code that uses them checks for
// that. Creates the two timers but starts neither of them.
void TForm1::buildTimedCapture()
{
    Label12 = findChild<QLabel*>(QStringLiteral("Label12"));
    Image2 = findChild<QLabel*>(QStringLiteral("Image2"));
    // Reads the scheduler's counter on every call, so callers always get the current number rather
    // than one copied here.
    NextTimedPictureNumber = [this] { return LumvaneManager->Settings.nextPictureNumber; };
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Start starts this one-second tick, and LumvaneTick stops it before each cycle.
    Timer1->setInterval(clockService().timerMs(1000));
    connect(Timer1, &QTimer::timeout, this, guardedHandler([this] { Timer1Timer(); }));
    // killtimer is a 100 ms single shot. MountUsbDrive starts it after sending the unmount
    // letters, and its handler only stops it again.
    killtimer = new QTimer(this);
    killtimer->setObjectName(QStringLiteral("killtimer"));
    killtimer->setInterval(clockService().timerMs(100));
    killtimer->setSingleShot(true);
    connect(killtimer, &QTimer::timeout, this, guardedHandler([this] { killtimerTimer(); }));
}

// ---------------------------------------------------------------------------
// The tick

void TForm1::Timer1Timer()
{
    const QDateTime now = clockService().now();
    // On the first tick of a new day with daily folders on, numbering restarts at 0 and a new
    // folder is made before the due check. A shot in this tick therefore lands in the new day's
    // folder: a previous tick at 23:59:59 and this one at 00:00:00 triggers it.
    if (LumvanePreviousTick.date() != now.date() && ConfigData.dailyFolder) {
        LumvaneManager->Settings.nextPictureNumber = 0;
        MakeDailyFolder();
    }
    LumvanePreviousTick = now;
    if (LumvaneManager->IsDue()) {
        // The idle count is cleared before and after a cycle, so the 40-tick count toward a speed
        // reset starts over after every shot.
        LumvaneIdleTicks = 0;
        LumvaneTick();
        LumvaneIdleTicks = 0;
        return;
    }
    LumvaneIdleTick();
}

void TForm1::LumvaneIdleTick()
{
    // Every 40th tick without a due shot (about 40 s at the one-second interval) resets the link
    // speed and then waits 4 s. The count is cleared even when the drive connection (1) or a
    // missing engine skips the reset. Errors from the reset are swallowed, so an idle tick never
    // stops the run.
    if (++LumvaneIdleTicks < 40)
        return;
    LumvaneIdleTicks = 0;
    if (CapData.timedCaptureConnection == 1 || !Engine)
        return;
    try {
        Engine->ResetSpeed();
        sleepMs(4000);
    } catch (...) {
    }
}

void TForm1::LumvaneTick()
{
    // The tick is stopped so that no tick re-enters a cycle while that cycle pumps messages.
    // Connection 1 takes the camera-drive cycle, and any other value takes the serial cycle.
    Timer1->stop();
    try {
        if (CapData.timedCaptureConnection == 1)
            LumvaneCycleUsb();
        else
            LumvaneCycleSerial();
    } catch (...) {
        // Any exception stops the run, shows Inactive, sets the button back to Start and sends the
        // end-of-capture busy code. The exception is then rethrown to the guarded handler that
        // called this.
        LumvaneManager->StartStop(false);
        SetLumvaneState(6);
        Timer1->stop();
        if (SpeedButton7)
            SpeedButton7->setText(QStringLiteral("Start"));
        SetBusy(5);
        throw;
    }
}

// ---------------------------------------------------------------------------
// The serial cycle

void TForm1::LumvaneCycleSerial()
{
    tcyclesteps step(*this);
    // When open() fails, the cycle returns before any camera command or state change.
    if (!step.open())
        return;
    if (!Engine)
        throw Error(QStringLiteral("The camera is not connected"));
    // A quiet cycle takes no picture; only the closing state, the speed reset and close() run.
    if (!step.isQuiet) {
        step.moveToFreeNumber();
        SetLumvaneState(1);
        // The count is read before the shot, and every later call addresses the new picture as
        // count + 1: with 3 pictures on the camera, shot is 4.
        const int count = Engine->GetPictureCount();
        PauseAfterShot(1500);
        Engine->CheckBattery();
        // Each running() check after a pause lets a Stop clicked during the pump end the cycle
        // through leaveInactive before the next camera command.
        if (!step.running())
            return step.leaveInactive();
        Engine->ResetSpeed();
        PauseAfterShot(4500);
        if (!step.running())
            return step.leaveInactive();
        // The memory check comes after the reset and before the shutter. A full camera throws
        // here, and LumvaneTick turns that into stopping the run.
        if (count >= tqvProtocolEngine::MaxPictures)
            throw Error(kMemoryFull);
        step.playSound();
        Engine->TakePicture();
        PauseAfterShot(4000);
        const int shot = count + 1;

        // A stop noticed before the picture is fetched keeps it on the camera.
        bool mayDelete = step.running();
        if (mayDelete) {
            if (step.s.fetchThumbnail) {
                SetLumvaneState(2);
                // GetThumbnailBitmap fills the 52x36 bitmap and sets the fine and movie flags,
                // which the cell drawing then uses.
                QImage bitmap(52, 36, QImage::Format_BGR888);
                bool fine = false;
                bool movie = false;
                Engine->GetThumbnailBitmap(shot, bitmap, fine, movie);
                if (Image2) {
                    QPixmap cell(Image2->size());
                    cell.fill(Qt::white);
                    QPainter canvas(&cell);
                    const QString caption =
                        QLocale().toString(clockService().now().time(), QLocale::LongFormat).left(8);
                    DrawThumbnailCell(canvas, QRect(QPoint(0, 0), Image2->size()), movie, fine, false, caption,
                                      &bitmap);
                    canvas.end();
                    Image2->setPixmap(cell);
                }
                if (step.s.saveThumbnail) {
                    JpegImage thumbnail;
                    SetJpegOptions(thumbnail);
                    thumbnail.setBitmap(bitmap);
                    MakeDailyFolder();
                    // The file name uses the number before advanceNumber, so the thumbnail and the
                    // picture of one shot share a number.
                    thumbnail.saveToFile(
                        CaptureFileName(MakeFileName(step.s.nextPictureNumber, nkTimedThumbnail, QStringLiteral("JPG"))));
                }
                PauseAfterShot(1000);
            }
            // Checked again after the thumbnail pause: a stop during that pause skips both the
            // picture and the delete.
            mayDelete = step.running();
            if (mayDelete && step.wantsPicture()) {
                SetLumvaneState(3);
                // The page's options reach the settings and the engine before the download, so
                // they apply to this picture.
                ControlsToSettings();
                if (CameraPanel)
                    CameraPanel->SetEnginePictureOptions();
                NewJpegImage();
                QByteArray stream;
                uint8_t kind = 0;
                // kind is filled by the download and stored with the raw stream in the CAM file,
                // while CurrentJpeg receives the converted picture.
                Engine->DownloadPicture(shot, stream, kind);
                Engine->StreamToJpeg(stream, CurrentJpeg);
                // The raw CAM file is written only when both this scheduler's savePicture and the
                // global saveCam are set.
                if (step.s.savePicture && ConfigData.saveCam) {
                    QByteArray cam;
                    WriteCamFile(stream, cam, kind);
                    MakeDailyFolder();
                    fs::writeFileAtomic(MakeFileName(step.s.nextPictureNumber, nkTimedPicture, QStringLiteral("CAM")),
                                        cam, false);
                }
                step.rotate();
                step.captionAndShow();
                // The serial cycle passes true to publish, and the drive cycle passes false.
                step.publish(true);
                PauseAfterShot(1000);
            }
        }

        // The number advances whether or not anything was fetched or a stop came.
        step.advanceNumber();
        // The delete needs no stop at either check plus deleteFromCamera. A shot that only skipped
        // the fetch because wantsPicture() was false is still deleted.
        if (mayDelete && step.s.deleteFromCamera) {
            SetLumvaneState(4);
            Engine->DeletePicture(shot);
        }
        PauseAfterShot(1000);
    }

    // The closing state and the speed reset run after every serial cycle, quiet or not, before
    // close().
    SetLumvaneState(5);
    Engine->ResetSpeed();
    PauseAfterShot(3000);
    step.close();
}

// ---------------------------------------------------------------------------
// The camera-drive cycle

void TForm1::LumvaneCycleUsb()
{
    tcyclesteps step(*this);
    if (!step.open())
        return;
    if (!Engine)
        throw Error(QStringLiteral("The camera is not connected"));
    // A quiet cycle goes straight to the closing state and close(); unlike the serial cycle, no
    // speed reset is sent.
    if (!step.isQuiet) {
        step.moveToFreeNumber();
        step.playSound();
        SetLumvaneState(1);
        // The drive is taken down before the shot and brought back after it. The results of both
        // calls are not checked here.
        MountUsbDrive(false);
        pumpOnce();

        // After 6 s the four letters go out with 500, 100 and 100 ms between them, then 4 s pass
        // before the pump.
        sleepMs(6000);
        Engine->SendRawString("A");
        sleepMs(500);
        Engine->SendRawString("a");
        sleepMs(100);
        Engine->SendRawString("B");
        sleepMs(100);
        Engine->SendRawString("b");
        sleepMs(4000);
        pumpOnce();

        MountUsbDrive(true);
        pumpOnce();

        QString copied;
        // The only stop check between the shot and the fetch. A stop here leaves copied empty, so
        // the picture stays on the camera.
        if (step.running() && step.wantsPicture()) {
            SetLumvaneState(3);
            const QString root = CardDriveRoot(AutoCaptureData.drive);
            // root, then DCIM as it exists on disk, then the newest picture. An empty result at
            // any step skips the fetch and, through an empty copied, the delete.
            const QString dcim = root.isEmpty() ? QString() : fs::existingPath(root + QStringLiteral("DCIM"));
            const QString newest = dcim.isEmpty() ? QString() : NewestDrivePicture(dcim);
            if (!newest.isEmpty()) {
                NewJpegImage();
                // A file that is no JPEG picture (a movie) ends the run here.
                CurrentJpeg.loadFromFile(newest);
                CurrentJpeg.decode();
                // An outputSize above 0 scales the decoded picture to GetOutputSize's size into a
                // fresh JPEG; 0 or less keeps the camera's size.
                if (AutoCaptureData.outputSize > 0) {
                    const QImage& picture = CurrentJpeg.bitmap();
                    const QSize size = GetOutputSize(picture.size(), AutoCaptureData.outputSize);
                    QImage resized(size, QImage::Format_BGR888);
                    SmoothStretch(&picture, &resized, true);
                    NewJpegImage();
                    CurrentJpeg.setBitmap(resized);
                }
                step.rotate();
                step.captionAndShow();
                step.publish(false);
                // copied is set only after the picture has been shown and published.
                copied = newest;
                PauseAfterShot(1000);
            }
        }

        step.advanceNumber();
        // Only the picture this cycle took over leaves the camera.
        if (step.s.deleteFromCamera && !copied.isEmpty()) {
            SetLumvaneState(4);
            QFile::remove(copied);
        }
        PauseAfterShot(1000);
    }

    SetLumvaneState(5);
    step.close();
}

// ---------------------------------------------------------------------------
// The camera's drive

bool TForm1::MountUsbDrive(bool on)
{
    // A drive number of 0 or less throws, and that is not caught here. FindUsbCamera stores drive
    // numbers counting A as 1.
    if (AutoCaptureData.drive <= 0)
        throw Error(kDriveNotSetUp);
    // The drive counts as present when its root resolves and holds a DCIM folder.
    auto dcimExists = [this] {
        const QString root = CardDriveRoot(AutoCaptureData.drive);
        return !root.isEmpty() && fs::isFolder(fs::existingPath(root + QStringLiteral("DCIM")));
    };
    // Up to 100 rounds of a tenth of a second until the drive has followed.
    auto waitFor = [&](bool present) {
        for (int round = 0; round < 100; ++round) {
            // Each round pumps messages for 100 ms and ends early on a stop request, so the wait
            // lasts about 10 s at most.
            pumpMessagesFor(100, [this] { return StopRequested; });
            if (dcimExists() == present || StopRequested)
                break;
        }
        // The result is the drive's state at the end, so a stop gives false unless the drive had
        // already followed.
        return dcimExists() == present;
    };

    if (on) {
        // A drive that is already mounted returns true with no letters sent.
        if (dcimExists())
            return true;
        Engine->SendRawString("M");
        sleepMs(50);
        Engine->SendRawString("m");
        if (waitFor(true))
            return true;
        // A failed mount shows a message only when no stop was requested.
        if (!StopRequested)
            showMessage(QStringLiteral("Cannot mount camera; check connections"));
        return false;
    }

    // An absent drive is already the wanted state, so nothing is sent.
    if (!dcimExists())
        return true;
    // What was deleted from the card is on it before the drive goes.
    SyncFileSystemOf(CardDriveRoot(AutoCaptureData.drive));
    Engine->SendRawString("M");
    // After each letter, a direct call clears any pending killtimer, which is then armed once
    // after the second letter.
    killtimerTimer();
    sleepMs(100);
    Engine->SendRawString("m");
    killtimerTimer();
    sleepMs(50);
    killtimer->start();
    // A failed unmount shows error (2) even after a stop request.
    if (!waitFor(false)) {
        showMessage(QLatin1String(kCannotControl) + QStringLiteral("(2)"));
        return false;
    }
    sleepMs(1000);
    pumpOnce();
    return true;
}

// Runs when the single shot fires and is also called directly by MountUsbDrive; each time it only
// stops the timer.
void TForm1::killtimerTimer()
{
    // The system asks nothing when a drive goes away here: nothing to close.
    killtimer->stop();
}

bool TForm1::FindUsbCamera()
{
    const QList<drives::Drive> all = drives::list();
    // Drives are scanned from the end of the list, so when two drives hold DCIM the later one is
    // chosen. The stored number counts A as 1: E gives 5.
    for (auto d = all.crbegin(); d != all.crend(); ++d) {
        if (fs::isFolder(fs::existingPath(d->root + QStringLiteral("DCIM")))) {
            AutoCaptureData.drive = d->letter.unicode() - 'A' + 1;
            showMessage(QStringLiteral("USB camera found on drive ") + d->letter + QLatin1Char(':'));
            return true;
        }
    }
    showMessage(QStringLiteral("Cannot find USB camera or card"));
    return false;
}

bool TForm1::PrepareUsbLumvane()
{
    // Gives the DCIM folder with a trailing slash, or an empty string when there is no root or no
    // DCIM folder.
    auto dcimFolder = [this] {
        const QString root = CardDriveRoot(AutoCaptureData.drive);
        const QString dcim = root.isEmpty() ? QString() : fs::existingPath(root + QStringLiteral("DCIM"));
        return fs::isFolder(dcim) ? fs::withSlash(dcim) : QString();
    };
    // Used at Start for the drive connection. The camera's drive must be found and mounted, must
    // hold no pictures, and is then unmounted so the cycle can shoot.
    if (AutoCaptureData.drive <= 0 || dcimFolder().isEmpty()) {
        showMessage(QStringLiteral(
            "Make sure that the camera is connected to serial and USB ports, and that the camera window says \"USB\""));
        // The first search always runs. A second search runs only when no drive number is set
        // afterwards; a number already set but lacking DCIM goes straight on to mounting.
        FindUsbCamera();
        if (AutoCaptureData.drive <= 0 && !FindUsbCamera()) {
            showMessage(QStringLiteral("Cannot find camera; check the USB drivers"));
            return false;
        }
        MountUsbDrive(true);
    }

    const QString dcim = dcimFolder();
    // Any answer but Yes cancels the start. Yes clears DCIM and returns at once, leaving the drive
    // mounted and CameraSwitchedToDrive untouched.
    if (!dcim.isEmpty() && !ListDcimPictures(dcim).isEmpty()) {
        if (ask(PromptKind::Warning,
                QStringLiteral("There are already some pictures on the camera. To use the Lumvane the camera must be "
                               "empty. Do you want to delete the pictures in the camera?"),
                YesButton | NoButton | CancelButton, YesButton) != YesButton)
            return false;
        ClearFolder(dcim);
        return true;
    }

    // With an empty camera the drive is unmounted, and a DCIM folder still visible afterwards is
    // error (1).
    MountUsbDrive(false);
    if (!dcimFolder().isEmpty()) {
        showMessage(QLatin1String(kCannotControl) + QStringLiteral("(1)"));
        return false;
    }
    CameraSwitchedToDrive = true;
    return true;
}

// ---------------------------------------------------------------------------
// State line, lamps and the capture command

void TForm1::SetLumvaneState(int state)
{
    if (SpeedButton10)
        SpeedButton10->setEnabled(state == 0 || state == 6);
    // The number is read when the state is shown, which in a cycle comes before advanceNumber.
    const QString number = QString::number(LumvaneManager->Settings.nextPictureNumber);
    QString text;
    switch (state) {
    case 0: text = QStringLiteral("Waiting"); break;
    case 1: text = QStringLiteral("Taking picture #") + number; break;
    case 2: text = QStringLiteral("Fetching thumbnail #") + number; break;
    case 3: text = QStringLiteral("Fetching Picture #") + number; break;
    case 4: text = QStringLiteral("Deleting picture"); break;
    case 5: text = QStringLiteral("Resetting camera"); break;
    case 6: text = QStringLiteral("Inactive"); break;
    case 7: text = QStringLiteral("Aborting"); break;
    // Unknown codes change nothing, not even the text.
    default: return;
    }
    if (Label12)
        Label12->setText(text);
    if (state == 6) {
        SetBusy(5);
        if (SpeedButton7)
            SpeedButton7->setEnabled(true);
    }
    // States 0 to 6 light lamp state+1 and turn the others off: state 3 lights lamp 4, and
    // Inactive (6) points at lamp 7, so all six go off. Aborting (7) changes only the text and
    // keeps LumvaneState.
    if (state <= 6) {
        for (int lamp = 1; lamp <= 6; ++lamp)
            if (RoundLeds[static_cast<size_t>(lamp)])
                RoundLeds[static_cast<size_t>(lamp)]->SetLedStatus(lamp == state + 1 ? TLedStatus::lsOn
                                                                                       : TLedStatus::lsOff);
        // The cycle holds the GUI thread between pumps, so the page is repainted at once to show
        // the lamps.
        if (QWidget* page = SidePage(6))
            page->repaint();
        LumvaneState = state;
    }
}

void TForm1::RunCaptureCommand(const QString& fileName)
{
    // An empty command line runs nothing. Otherwise the first item is the program and the rest are
    // its arguments, started detached and not waited for.
    QStringList line = CaptureCommandLine(LumvaneManager->Settings.program.text(), fileName);
    if (line.isEmpty())
        return;
    const QString program = line.takeFirst();
    QProcess::startDetached(program, line);
}

} // namespace lumvane
