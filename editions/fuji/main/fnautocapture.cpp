// AutoCapture with the Fuji camera: the run itself, the AutoCapture part of
// the settings the shared steps read, the settings dialog on this edition's
// own record, and the page's buttons and menu commands.

#include "editions/fuji/camera/fujicamint.h"
#include "editions/fuji/main/fnform.h"
#include "app/autocapture/autocapsettings.h"
#include "app/camera/thumbcell.h"
#include "app/ftp/ftppublisher.h"
#include "app/timedcapture/lumvaneconf.h"
#include "library/print/pringraf.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/guard.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include <array>

namespace lumvane::fn {

namespace {

// The AutoCapture records of the two editions hold the same settings under
// the same names (only their places differ).
template <class From, class To>
void copyAutoCaptureSettings(const From& from, To& to)
{
    to.soundConnected = from.soundConnected;
    to.soundAllCaptured = from.soundAllCaptured;
    to.soundDisconnected = from.soundDisconnected;
    to.soundError = from.soundError;
    to.playConnected = from.playConnected;
    to.playAllCaptured = from.playAllCaptured;
    to.playDisconnected = from.playDisconnected;
    to.playError = from.playError;
    to.saveThumbnail = from.saveThumbnail;
    to.deleteFromCamera = from.deleteFromCamera;
    to.sendByFtp = from.sendByFtp;
    to.singleOutputName = from.singleOutputName;
    to.outputSize = from.outputSize;
    to.filePrefix = from.filePrefix;
    to.saveEachPicture = from.saveEachPicture;
    to.copyToSingleFile = from.copyToSingleFile;
    to.printEachPicture = from.printEachPicture;
    to.nameByPrefix = from.nameByPrefix;
    to.runMinimized = from.runMinimized;
    to.runAtStart = from.runAtStart;
    to.keepWatching = from.keepWatching;
}

// A 64 x 48 camera thumbnail as the page shows it: a 72 x 64 cell.
QPixmap thumbnailCell(const QImage& bitmap)
{
    QPixmap cell(72, 64);
    cell.fill(Qt::white);
    QPainter canvas(&cell);
    DrawThumbnailCell(canvas, QRect(0, 0, 72, 64), false, false, false, QString(), &bitmap);
    return cell;
}

// A delete the camera did not confirm: the run ends with its message.
class edeleterefused : public Error {
public:
    explicit edeleterefused(const Error& e) : Error(e.message()) {}
};

} // namespace

int AutoCaptureSizeOption(int choice)
{
    // Original, Tiny 160, Small 320, Medium 480, VGA 640, Large 1280 (no
    // such size here: the original), Half, Quarter, Three-quarter.
    static constexpr std::array<int, 9> option{0, 7, 6, 5, 4, 0, 2, 3, 1};
    return choice >= 0 && choice < static_cast<int>(option.size()) ? option[static_cast<size_t>(choice)] : 0;
}

void TForm1::MirrorAutoCaptureSettings()
{
    copyAutoCaptureSettings(Records.AutoCaptureData, AutoCaptureData);
    AutoCaptureData.outputSize = AutoCaptureSizeOption(Records.AutoCaptureData.outputSize);
    // No CAM files and no card source in this edition.
    AutoCaptureData.saveCam = 0;
    AutoCaptureData.source = 0;
    if (RadioButton17)
        RadioButton17->setChecked(true);
}

void TForm1::fitAutoCapture()
{
    // The page's preview holds a whole camera-thumbnail cell.
    Image12->setFixedSize(72, 64);
    // Only the serial camera: no source to choose, no CAM box.
    for (QWidget* w : {static_cast<QWidget*>(RadioButton17), static_cast<QWidget*>(RadioButton18)})
        if (w)
            w->hide();
    QObject::disconnect(Button1, &QPushButton::clicked, nullptr, nullptr);
    connect(Button1, &QPushButton::clicked, this, guardedHandler([this] { Button1Click(); }));
    QObject::disconnect(Button12, &QPushButton::clicked, nullptr, nullptr);
    connect(Button12, &QPushButton::clicked, this, guardedHandler([this] { Button12Click(); }));
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Run &AutoCapture", [this] { Button1Click(); }},
        {"Start AutoCapture", [this] { StartAutoCapture1Click(); }},
        {"AutoCapture...", [this] { Button12Click(); }},
        {"AutoCapture Settings...", [this] { Button12Click(); }},
        {"AutoCapture settings for USB / Card...", {}},
    };
    for (const auto& [caption, handler] : commands)
        hookCommand(QString::fromLatin1(caption), handler);

    StopCaptures = [this] {
        if (LumvaneManager && LumvaneManager->Settings.running)
            SpeedButton7Click();
        if (AutoCaptureData.running)
            Button1Click();
    };
    StartAutoCapture = [this] { StartAutoCapture1Click(); };
}

void TForm1::Button1Click()
{
    if (!AutoCaptureData.running)
        MirrorAutoCaptureSettings();
    button1click();
}

void TForm1::StartAutoCapture1Click()
{
    if (AutoCaptureData.running || InAutoCaptureRun)
        return;
    MirrorAutoCaptureSettings();
    lumvane::TForm1::StartAutoCapture1Click();
}

void TForm1::Button12Click()
{
    CreateAutoCaptureDialogs();
    autocapturesettings->CheckBox11->hide();
    ControlsToSettings();
    kx::tautocapturedata edited = kx::defaultAutoCaptureData();
    copyAutoCaptureSettings(Records.AutoCaptureData, edited);
    edited.saveCam = 0; // the hidden box never counts as saving
    if (autocapturesettings->Execute(edited))
        copyAutoCaptureSettings(edited, Records.AutoCaptureData);
    MirrorAutoCaptureSettings();
    SettingsToControls();
}

void TForm1::AutoCaptureSerial()
{
    if (!FujiEngine)
        throw Error(QStringLiteral("The camera is not connected"));
    tfujiCameraProtocolEngine& engine = *FujiEngine;
    const kx::tautocapturedata& a = AutoCaptureData;
    const int thumbnailKind = a.nameByPrefix ? nkAutoPrefixThumbnail : nkAutoDateThumbnail;
    int fileNumber = NextFileNumber();
    int pictureIndex = 0;

    // One picture per pass; a stop ends a pass at its next check.
    auto pass = [&] {
        const int count = engine.GetPictureCount();
        QCoreApplication::processEvents();
        if (AutoCaptureStopped())
            return;
        if (count <= pictureIndex) {
            SetAutoCaptureState(3, 0);
            WaitPumping(1000);
            if (!a.keepWatching)
                StopRequested = true;
            QCoreApplication::processEvents();
            return;
        }
        SetAutoCaptureState(2, count - pictureIndex);
        const int n = pictureIndex + 1;
        QImage bitmap(64, 48, QImage::Format_BGR888);
        engine.GetThumbnailBitmap(n, bitmap, false);
        Image12->setPixmap(thumbnailCell(bitmap));
        Image12->repaint();
        // A file of the number may have appeared since it was chosen.
        while (AutoCaptureNumberTaken(fileNumber))
            ++fileNumber;
        if (a.saveThumbnail) {
            JpegImage thumbnail;
            SetJpegOptions(thumbnail);
            thumbnail.setBitmap(bitmap);
            MakeDailyFolder();
            fs::writeFileNew(MakeFileName(fileNumber, thumbnailKind, QStringLiteral("JPG")), thumbnail.data());
        }
        QCoreApplication::processEvents();
        if (AutoCaptureStopped())
            return;

        NewJpegImage();
        engine.GetPictureJpeg(n, CurrentJpeg);
        ShowPicture(CurrentJpeg, fpkTimedCapture, false, false);
        // The picture leaves the camera only once it is on the disk: a
        // failed save raises here and the next pass tries it again.
        const QString written = SaveCapturedJpeg(fileNumber);
        if (a.deleteFromCamera) {
            // The pictures after it close up behind it.
            try {
                engine.DeletePicture(n);
            } catch (const Error& e) {
                throw edeleterefused(e);
            }
        } else {
            ++pictureIndex;
        }
        QCoreApplication::processEvents();
        if (AutoCaptureStopped())
            return;
        if (a.sendByFtp && Ftp && !written.isEmpty())
            Ftp->FtpSendCapture(written);
        QCoreApplication::processEvents();
        if (AutoCaptureStopped())
            return;
        if (a.printEachPicture && PrintQueue)
            PrintQueue->PrintJPEG(CurrentJpeg, DisplayDepth, QString());
        ++fileNumber;
        if (DiskManager)
            DiskManager->Refresh();
    };

    auto ending = [this] {
        ShowProgress(nullptr, 0, 0, QStringLiteral(" Ready"));
        SetAutoCaptureState(5, 0);
    };
    try {
        while (!AutoCaptureStopped()) {
            WaitForCamera();
            if (AutoCaptureStopped())
                break;
            try {
                pass();
            } catch (const edeleterefused&) {
                throw;
            } catch (...) {
                // The next pass follows (the camera may have gone away).
            }
        }
    } catch (...) {
        ending();
        throw;
    }
    ending();
}

} // namespace lumvane::fn
