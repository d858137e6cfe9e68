// AutoCapture from the serial camera: wait for the camera, copy every
// picture not copied yet (thumbnail, CAM file, numbered JPEG, the single
// output file, caption, FTP, printing, deleting from the camera) and watch
// for new ones.

#include "app/autocapture/cardcapture.h"
#include "app/camera/campanel.h"
#include "app/camera/thumbcell.h"
#include "app/ftp/ftppublisher.h"
#include "app/naming/numberrun.h"
#include "app/plumvane.h"
#include "app/savenames.h"
#include "camera/qv/qvengine.h"
#include "library/camerapic/camfile.h"
#include "library/camerapic/conversion.h"
#include "library/pixel/advstretch.h"
#include "library/print/pringraf.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/fs_lookup.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace lumvane {

namespace {

QString savingFailed(const QString& name)
{
    return QStringLiteral("Error saving file ") + name + QStringLiteral(" -- AutoCapture Aborted");
}

// Writes a file that must not be there yet; a failed write is tried once
// more. Either failure ends the run with the saving message, and nothing
// that was already on the disk is replaced.
void saveNew(const QString& name, const QByteArray& data)
{
    try {
        fs::writeFileNew(name, data);
    } catch (const Error&) {
        try {
            fs::writeFileNew(name, data);
        } catch (const Error&) {
            throw Error(savingFailed(name));
        }
    }
}

} // namespace

int TForm1::NextFileNumber() { return lumvane::NextFileNumber(*Namer); }

bool TForm1::AutoCaptureNumberTaken(int number)
{
    const bool prefix = AutoCaptureData.nameByPrefix != 0;
    QStringList names;
    for (const char* ext : {"JPG", "CAM", "AVI"})
        names.append(MakeFileName(number, prefix ? nkAutoPrefix : nkAutoDate, QString::fromLatin1(ext)));
    if (AutoCaptureData.saveThumbnail)
        names.append(MakeFileName(number, prefix ? nkAutoPrefixThumbnail : nkAutoDateThumbnail, QStringLiteral("JPG")));
    return fs::anyExistsIgnoringCase(names);
}

QString TForm1::SaveCapturedJpeg(int number)
{
    QString written;
    if (AutoCaptureData.saveEachPicture) {
        const int kind = AutoCaptureData.nameByPrefix ? nkAutoPrefix : nkAutoDate;
        written = CaptureFileName(MakeFileName(number, kind, QStringLiteral("JPG")));
        saveNew(written, CurrentJpeg.data());
    }
    if (AutoCaptureData.copyToSingleFile) {
        QString name = AutoCaptureData.singleOutputName.text() + QStringLiteral(".jpg");
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!name.contains(QLatin1Char('/')))
            name = MakeFileName(0, nkFolder, QString()) + name;
        name = CaptureFileName(name);
        JpegImage single = CurrentJpeg;
        if (AutoCaptureData.outputSize > 0) {
            const QSize size = GetOutputSize(CurrentJpeg.size(), AutoCaptureData.outputSize);
            QImage bitmap(size, QImage::Format_BGR888);
            SmoothStretch(&CurrentJpeg.bitmap(), &bitmap, true);
            single = JpegImage();
            SetJpegOptions(single);
            single.setBitmap(bitmap);
        }
        // The single output file is replaced by every picture.
        try {
            SaveJpegTwice(single, name);
        } catch (const Error&) {
            throw Error(savingFailed(name));
        }
        written = name;
    }
    return written;
}

bool TForm1::AutoCaptureStopped() const
{
    // Another activity that begins meanwhile (the browser loading a folder)
    // clears the stop flag; the Stop button has cleared the running flag too.
    return StopRequested || !AutoCaptureData.running;
}

bool TForm1::PingCamera()
{
    return Engine && Engine->Ping();
}

void TForm1::ResetCameraSpeed()
{
    if (Engine)
        Engine->ResetSpeed();
}

void TForm1::WaitForCamera()
{
    StopRequested = false;
    bool answered = false;
    while (!AutoCaptureStopped() && !answered) {
        try {
            answered = PingCamera();
            QCoreApplication::processEvents();
            if (!answered) {
                SetAutoCaptureState(0, 0);
                QCoreApplication::processEvents();
                WaitPumping(1000);
            } else {
                SetAutoCaptureState(1, 0);
            }
        } catch (...) {
            answered = false;
        }
    }
}

void TForm1::showAutoCaptureThumbnail(const QImage& thumbnail, bool movie, bool fine)
{
    QPixmap cell(64, 64);
    cell.fill(Qt::white);
    {
        QPainter canvas(&cell);
        DrawThumbnailCell(canvas, QRect(0, 0, 64, 64), movie, fine, false, QString(), &thumbnail);
    }
    Image12->setPixmap(cell);
    Image12->repaint();
}

void TForm1::AutoCaptureSerial()
{
    if (!Engine)
        throw Error(QString::fromLatin1(QvNotConnectedText));
    tqvProtocolEngine& engine = *Engine;
    // With deleting on, the camera is asked at once: no camera ends the run.
    if (AutoCaptureData.deleteFromCamera && engine.IsDcimCamera()) {
        showMessage(QStringLiteral("It is not possible to delete pictures from this camera using the serial link"));
        AutoCaptureData.deleteFromCamera = 0;
    }
    ControlsToSettings();
    if (CameraPanel)
        CameraPanel->SetEnginePictureOptions();
    const bool prefix = AutoCaptureData.nameByPrefix != 0;
    const int pictureName = prefix ? nkAutoPrefix : nkAutoDate;
    const int thumbnailName = prefix ? nkAutoPrefixThumbnail : nkAutoDateThumbnail;
    // The numbers go on upwards through the run; a file that appeared under
    // the current number since it was chosen moves it on.
    int fileNumber = NextFileNumber();
    tnumberrun numbers(
        [this, pictureName] {
            MakeDailyFolder();
            return MakeFileName(0, pictureName, QString());
        },
        [this](int32_t n) { return AutoCaptureNumberTaken(n); }, fileNumber);
    int pictureIndex = 0;
    int folderIndex = 0;
    engine.OnProgress = [this](tqvProtocolEngine*, int position, int count, const QString& text) {
        ShowProgress(nullptr, position, count, text);
    };

    // Each pass copies at most one picture; a stop ends it at its checks.
    // Without keep-watching, the first pass that finds nothing new ends the run.
    bool ended = false;
    auto pass = [&] {
        WaitForCamera();
        if (AutoCaptureStopped())
            return;
        const bool dcim = engine.IsDcimCamera();
        QStringList folders;
        if (dcim) {
            engine.ListDcimFolders(folders);
            if (folders.isEmpty()) {
                // Nothing to copy until the camera has a numbered folder.
                SetAutoCaptureState(3, 0);
                Label37->setText(QStringLiteral("No numbered folders in the camera's DCIM folder"));
                WaitPumping(2000);
                if (!AutoCaptureData.keepWatching)
                    ended = true;
                QCoreApplication::processEvents();
                return;
            }
            // Past the last folder the run keeps watching the last one.
            folderIndex = std::min<int>(folderIndex, static_cast<int>(folders.size()) - 1);
            engine.ChangeDcimFolder(folders[folderIndex]);
        }
        const int count = AutoCaptureStopped() ? 0 : engine.GetPictureCount();
        if (count <= pictureIndex) {
            if (dcim && folderIndex + 1 < static_cast<int>(folders.size())) {
                ++folderIndex;
                pictureIndex = 0;
                return;
            }
            SetAutoCaptureState(3, 0);
            WaitPumping(2000);
            if (!AutoCaptureData.keepWatching)
                ended = true;
            QCoreApplication::processEvents();
            return;
        }

        SetAutoCaptureState(2, count - pictureIndex);
        clockService().sleepMs(1000);
        QCoreApplication::processEvents();
        if (AutoCaptureStopped())
            return;
        if (dcim)
            clockService().sleepMs(4000);

        const int n = pictureIndex + 1;
        fileNumber = numbers.Next();
        QImage thumbnail;
        bool fine = false, movie = false;
        engine.GetThumbnailBitmap(n, thumbnail, fine, movie);
        showAutoCaptureThumbnail(thumbnail, movie, fine);
        if (AutoCaptureData.saveThumbnail) {
            JpegImage small;
            SetJpegOptions(small);
            small.setBitmap(thumbnail.convertToFormat(QImage::Format_BGR888));
            MakeDailyFolder();
            saveNew(CaptureFileName(MakeFileName(fileNumber, thumbnailName, QStringLiteral("JPG"))), small.data());
            numbers.Written();
        }
        QCoreApplication::processEvents();
        if (AutoCaptureStopped())
            return;

        NewJpegImage();
        QByteArray stream;
        uint8_t kind = 0;
        engine.DownloadPicture(n, stream, kind);
        // Deleting picture 1 closes up the camera's numbering behind it.
        auto deleteFromCamera = [&] {
            if (AutoCaptureData.deleteFromCamera)
                engine.DeletePicture(1);
            else
                ++pictureIndex;
        };
        if (movie) {
            saveNew(CaptureFileName(MakeFileName(fileNumber, pictureName, QStringLiteral("AVI"))), stream);
            numbers.Written();
            deleteFromCamera();
            return;
        }

        engine.StreamToJpeg(stream, CurrentJpeg);
        if (AutoCaptureData.saveCam) {
            QByteArray cam;
            WriteCamFile(stream, cam, kind);
            MakeDailyFolder();
            saveNew(MakeFileName(fileNumber, pictureName, QStringLiteral("CAM")), cam);
            numbers.Written();
        }
        WritePictureCaption(fileNumber);
        ShowPicture(CurrentJpeg, PictureKindCamera, false, false);
        const QString jpegFile = SaveCapturedJpeg(fileNumber);
        if (AutoCaptureData.saveEachPicture)
            numbers.Written();
        deleteFromCamera();

        QCoreApplication::processEvents();
        if (AutoCaptureStopped())
            return;
        if (AutoCaptureData.sendByFtp && Ftp && !jpegFile.isEmpty())
            Ftp->FtpSendCapture(jpegFile);
        QCoreApplication::processEvents();
        if (AutoCaptureStopped())
            return;
        if (AutoCaptureData.printEachPicture && PrintQueue)
            PrintQueue->PrintJPEG(CurrentJpeg, DisplayDepth, QString());
    };

    do {
        pass();
    } while (!ended && !AutoCaptureStopped());

    ShowProgress(nullptr, 0, 0, QStringLiteral("Ready"));
    SetAutoCaptureState(5, 0);
    ShowCapturedFolder(MakeFileName(0, nkFolder, QString()));
    try {
        engine.ResetSpeed();
    } catch (...) {
    }
}

} // namespace lumvane
