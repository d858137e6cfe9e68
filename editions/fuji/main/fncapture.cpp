// Timed capture and AutoCapture with the Fuji camera: where this edition's
// runs differ from the shared ones (the camera link, the idle ticks, the
// numbering of AutoCapture files and the lamps at the end of a run).

#include "editions/fuji/camera/fujicamint.h"
#include "editions/fuji/main/fnform.h"
#include "app/camera/thumbcell.h"
#include "app/timedcapture/cyclerules.h"
#include "app/timedcapture/cyclesteps.h"
#include "app/widgets/roundled.h"
#include "library/pixel/advstretch.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/clock.h"
#include "platform/fs.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>

namespace lumvane::fn {

namespace {

// The "All pictures captured" lamp of the AutoCapture page.
constexpr size_t kAllCapturedLamp = 9;

// The pause between two camera steps: a second and the step's own time,
// then the window's messages once.
void PauseAfterShot(qint64 ms)
{
    clockService().sleepMs(1000 + ms);
    QCoreApplication::processEvents();
}

} // namespace

// Without a due shot the idle ticks count to 50; the thread then rests
// three seconds. The camera link is left as it is.
void TForm1::LumvaneIdleTick()
{
    if (++LumvaneIdleTicks < 50)
        return;
    LumvaneIdleTicks = 0;
    clockService().sleepMs(3000);
}

QString TForm1::LumvaneActiveText() const { return QStringLiteral("  Lumvane Active"); }

bool TForm1::PingCamera() { return FujiEngine && FujiEngine->Ping(); }

void TForm1::ResetCameraSpeed()
{
    if (FujiEngine)
        FujiEngine->ResetSpeed();
}

// The first number from 0 with no JPEG of the AutoCapture naming.
int TForm1::NextFileNumber()
{
    MakeDailyFolder();
    const uint8_t kind = Records.AutoCaptureData.nameByPrefix ? nkAutoPrefix : nkAutoDate;
    return FreePictureNumber(0, [this, kind](qint32 n) {
        return fs::existsIgnoringCase(Names.MakeFileName(n, kind, QStringLiteral("JPG")));
    });
}

// The shared lamps, and: the first "all captured" of a spell refreshes the
// disk browser; the idle state puts out the "all captured" lamp as well.
void TForm1::SetAutoCaptureState(std::uint8_t state, int count)
{
    TRoundLed* allCaptured = RoundLeds[kAllCapturedLamp];
    const bool wasAllCaptured = allCaptured && allCaptured->LedStatus() == TLedStatus::lsOn;
    lumvane::TForm1::SetAutoCaptureState(state, count);
    if (state == 3 && !wasAllCaptured && DiskManager)
        DiskManager->Refresh();
    if (state == 5 && allCaptured) {
        allCaptured->SetLedStatus(TLedStatus::lsOff);
        allCaptured->repaint();
    }
}

// DRAFT, not finished: see PLAN-fn-capture.md (untested; AutoCapture size
// mapping and the delete-only-after-save rule still to do).
void TForm1::MirrorCaptureSettings()
{
    CapData.quietPeriod = Records.CapData.quietPeriod;
    CapData.quietStart = Records.CapData.quietStart;
    CapData.quietEnd = Records.CapData.quietEnd;
    CapData.timedCaption = Records.CapData.timedCaption;
    ContactData.playCycleSound = Records.ContactData.playCycleSound;
    ContactData.cycleSound = Records.ContactData.cycleSound;
    FtpConfigData.cameraOrientation = Records.FtpConfigData.cameraOrientation;
    ConfigData.dailyFolder = Records.ConfigData.dailyFolder;
}

void TForm1::LumvaneCycleSerial()
{
    MirrorCaptureSettings();
    tcyclesteps step(*this);
    if (!step.open())
        return;
    if (!FujiEngine)
        throw Error(QStringLiteral("The camera is not connected"));
    if (!step.isQuiet) {
        SetLumvaneState(1);
        if (!step.running())
            return step.leaveInactive();
        step.playSound();
        // A numbered shot never replaces the file of an earlier one.
        step.moveToFreeNumber();
        int shot = 0;
        FujiEngine->TakePicture(shot);
        PauseAfterShot(200);

        if (step.running() && step.s.fetchThumbnail) {
            SetLumvaneState(2);
            QImage bitmap(64, 48, QImage::Format_BGR888);
            FujiEngine->GetThumbnailBitmap(shot, bitmap, false);
            if (Image2) {
                QPixmap cell(72, 64);
                cell.fill(Qt::white);
                QPainter canvas(&cell);
                const QString caption = QLocale().toString(clockService().now().time(), QLocale::LongFormat).left(8);
                DrawThumbnailCell(canvas, QRect(0, 0, 72, 64), false, false, false, caption, &bitmap);
                canvas.end();
                Image2->setPixmap(cell);
            }
            if (step.s.saveThumbnail) {
                JpegImage thumbnail;
                SetJpegOptions(thumbnail);
                thumbnail.setBitmap(bitmap);
                MakeDailyFolder();
                thumbnail.saveToFile(MakeFileName(step.s.nextPictureNumber, nkTimedThumbnail, QStringLiteral("JPG")));
            }
            PauseAfterShot(200);
        }

        bool saved = !(step.s.savePicture || step.s.runProgram || step.s.sendByFtp);
        if (step.running() && step.wantsPicture()) {
            SetLumvaneState(3);
            ControlsToSettings();
            MirrorCaptureSettings();
            NewJpegImage();
            FujiEngine->GetPictureJpeg(shot, CurrentJpeg);
            if (const int size = Records.ContactData.timedPictureSize; size > 0) {
                QImage bitmap(GetOutputSize(CurrentJpeg.size(), size), QImage::Format_BGR888);
                SmoothStretch(&CurrentJpeg.bitmap(), &bitmap, true);
                NewJpegImage();
                SetJpegOptions(CurrentJpeg);
                CurrentJpeg.setBitmap(bitmap);
            }
            step.captionAndShow(4);
            step.publish(true);
            saved = true;
            PauseAfterShot(200);
        }

        step.advanceNumber();
        // A picture leaves the camera only once it is safely on the disk.
        if (saved && step.running() && step.s.deleteFromCamera) {
            SetLumvaneState(4);
            FujiEngine->DeletePicture(shot);
        }
        PauseAfterShot(200);
        SetLumvaneState(5);
    }
    FujiEngine->ResetSpeed();
    PauseAfterShot(200);
    step.close();
}

} // namespace lumvane::fn
