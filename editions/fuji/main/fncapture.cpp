// Timed capture and AutoCapture with the Fuji camera: where this edition's
// runs differ from the shared ones (the camera link, the idle ticks, the
// numbering of AutoCapture files and the lamps at the end of a run), the
// timed-capture cycle itself and the timed-capture page's buttons that
// work on this edition's records.

#include "editions/fuji/camera/fujicamint.h"
#include "editions/fuji/main/fnform.h"
#include "editions/fuji/main/fncampanel.h"
#include "app/timedcapture/cyclerules.h"
#include "app/timedcapture/cyclesteps.h"
#include "app/widgets/roundled.h"
#include "library/camerapic/conversion.h"
#include "library/pixel/advstretch.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/guard.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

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

// The shared timed-capture steps read these settings from the shared
// records: they come from this edition's records, and the camera is always
// on the serial link.
void TForm1::MirrorCaptureSettings()
{
    CapData.quietPeriod = Records.CapData.quietPeriod;
    CapData.quietStart = Records.CapData.quietStart;
    CapData.quietEnd = Records.CapData.quietEnd;
    CapData.timedCaption = Records.CapData.timedCaption;
    CapData.timedCaptureConnection = 0;
    ContactData.playCycleSound = Records.ContactData.playCycleSound;
    ContactData.cycleSound = Records.ContactData.cycleSound;
    FtpConfigData.cameraOrientation = Records.FtpConfigData.cameraOrientation;
    ConfigData.dailyFolder = Records.ConfigData.dailyFolder;
}

// The timed-capture page of this edition: the thumbnail cell is a camera
// cell of the camera page, "Advanced..." opens this edition's dialog, and
// the captions of timed pictures are edited from the page and the menus.
void TForm1::fitTimedCapture()
{
    // The whole cell inside the sunken frame.
    if (Image2) {
        const int frame = 2 * Image2->frameWidth();
        Image2->setFixedSize(GridCellWidth + frame, GridCellHeight + frame);
    }
    if (SpeedButton8) {
        QObject::disconnect(SpeedButton8, &QAbstractButton::clicked, nullptr, nullptr);
        connect(SpeedButton8, &QAbstractButton::clicked, this, guardedHandler([this] {
                    if (AdvancedLumvane)
                        AdvancedLumvane();
                }));
    }
    if (auto* timed = qobject_cast<QVBoxLayout*>(SidePage(6)->layout())) {
        auto* captions = new QToolButton;
        captions->setObjectName(QStringLiteral("Button15"));
        captions->setText(QStringLiteral("Captions..."));
        captions->setToolButtonStyle(Qt::ToolButtonTextOnly);
        captions->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        timed->insertWidget(timed->indexOf(SpeedButton8) + 1, captions);
        connect(captions, &QAbstractButton::clicked, this, guardedHandler([this] { Button15Click(); }));
    }
    // Only timed-capture pictures are captioned in this edition.
    for (const char* caption : {"Lumvane Captions...", "L&umvane Captions..."})
        hookCommand(QString::fromLatin1(caption), [this] { Button15Click(); });
    for (const char* caption : {"Picture Captions...", "Picture &Captions..."})
        hookCommand(QString::fromLatin1(caption), {});
}

// The captions of timed-capture pictures, kept in this edition's record.
void TForm1::Button15Click()
{
    ControlsToSettings();
    if (Caponpicdlg.Get().Execute(Records.CapData.timedCaption))
        MirrorCaptureSettings();
}

// One shot of a timed-capture run with the Fuji camera: the camera tells
// the number of the picture it took, and the thumbnail, the picture and
// the delete all go to that number.
void TForm1::LumvaneCycleSerial()
{
    MirrorCaptureSettings();
    tcyclesteps step(*this);
    if (!step.open())
        return;
    if (!FujiEngine)
        throw Error(QStringLiteral("The camera is not connected"));
    if (!step.isQuiet) {
        // A numbered shot never replaces the file of an earlier one.
        step.moveToFreeNumber();
        SetLumvaneState(1);
        if (!step.running())
            return step.leaveInactive();
        step.playSound();
        int shot = 0;
        FujiEngine->TakePicture(shot);
        PauseAfterShot(200);

        if (step.running() && step.s.fetchThumbnail) {
            SetLumvaneState(2);
            QImage bitmap(64, 48, QImage::Format_BGR888);
            bitmap.fill(Qt::white);
            FujiEngine->GetThumbnailBitmap(shot, bitmap, false);
            if (Image2) {
                QPixmap cell(GridCellWidth, GridCellHeight);
                cell.fill(Qt::white);
                QPainter canvas(&cell);
                const QString time = QLocale().toString(clockService().now().time(), QLocale::LongFormat);
                DrawThumbnailCell(canvas, cell.rect(), false, time.left(8), &bitmap);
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

        // A picture leaves the camera only once it is on the disk, when
        // it was to be saved at all.
        const bool toSave = step.s.savePicture || step.s.runProgram || step.s.sendByFtp;
        bool saved = false;
        if (step.running() && step.wantsPicture()) {
            SetLumvaneState(3);
            ControlsToSettings();
            NewJpegImage();
            FujiEngine->GetPictureJpeg(shot, CurrentJpeg);
            step.rotate();
            if (const int size = Records.ContactData.timedPictureSize; size > 0) {
                const QImage& picture = CurrentJpeg.bitmap();
                QImage resized(GetOutputSize(picture.size(), size), QImage::Format_BGR888);
                SmoothStretch(&picture, &resized, true);
                NewJpegImage();
                SetJpegOptions(CurrentJpeg);
                CurrentJpeg.setBitmap(resized);
            }
            step.captionAndShow(fpkTimedCapture);
            step.publish(true);
            saved = toSave;
            PauseAfterShot(200);
        }

        step.advanceNumber();
        if (step.s.deleteFromCamera && (saved || !toSave)) {
            SetLumvaneState(4);
            FujiEngine->DeletePicture(shot);
        }
        PauseAfterShot(200);
        SetLumvaneState(5);
    }
    FujiEngine->ResetSpeed();
    PauseAfterShot(200);
    step.close();
    if (step.running())
        Label9->setText(step.s.interval == -1 ? QStringLiteral("Manual mode") : QString());
}

} // namespace lumvane::fn
