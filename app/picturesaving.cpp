// Saving the picture on display and camera pictures: the automatic saves
// under generated names with their overwrite question, Save As, and the
// orientation buttons of the "Rotate" page.

#include "app/plumvane.h"
#include "library/catalogue/imagecollection.h"
#include "library/catalogue/pictureproperties.h"
#include "library/ui/diskthumbmanager.h"
#include "library/ui/dialogs/overdeldlg.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/guard.h"
#include "platform/prompt.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTabWidget>
#include <QToolButton>

namespace lumvane {

namespace {

// The file name with only its last component lower-cased.
QString lowerFileNameOnly(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return path.left(slash + 1) + path.mid(slash + 1).toLower();
}

// Appends the extension when the name is shorter than four characters and
// then again when its last four characters are not the extension.
QString withExtension(QString name, const QString& extension)
{
    if (name.size() < 4)
        name += extension;
    if (name.right(4).toUpper() != extension.toUpper())
        name += extension;
    return name;
}

QString withoutEnding(QString name, const char* ending)
{
    if (name.right(4).toUpper() == QLatin1String(ending))
        name.chop(4);
    return name;
}

bool sameFile(const QString& a, const QString& b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

bool TForm1::OverwriteAllowed(const QString& fileName)
{
    const bool ask = ConfigData.confirmOverwrite != 0;
    if (!ask || !fs::existsIgnoringCase(fileName))
        return true;
    bool noMoreQuestions = false;
    bool ok = false;
    if (ConfirmQuestion) {
        ok = ConfirmQuestion(QStringLiteral("Do you want to overwrite "), fileName, noMoreQuestions);
    } else {
        // The Confirm dialog, made on first use and kept; "Yes to All" means
        // overwriting without asking from now on.
        if (!confirmDialog_)
            confirmDialog_ = new Toverdeldlg(this);
        ok = confirmDialog_->Ask(QStringLiteral("Do you want to overwrite "), fileName, noMoreQuestions) == mrOk;
    }
    if (noMoreQuestions) {
        ConfigData.confirmOverwrite = 0;
        SettingsToControls();
    }
    return ok;
}

void TForm1::writeJpegTwice(const QString& fileName)
{
    try {
        CurrentJpeg.saveToFile(fileName);
    } catch (...) {
        CurrentJpeg.saveToFile(fileName);
    }
}

void TForm1::SaveThumbnailJpeg(qint32 n)
{
    MakeDailyFolder();
    ControlsToSettings();
    const QString name = MakeFileName(n, 1, QStringLiteral("JPG"));
    if (!OverwriteAllowed(name))
        return;
    JpegImage thumbnail;
    SetJpegOptions(thumbnail);
    if (CameraThumbnail)
        thumbnail.setBitmap(CameraThumbnail(n));
    if (!thumbnail.isEmpty())
        thumbnail.saveToFile(lowerFileNameOnly(name));
}

void TForm1::SavePictureJpeg(qint32 n)
{
    MakeDailyFolder();
    ControlsToSettings();
    const QString name = MakeFileName(n, 0, QStringLiteral("JPG"));
    if (!OverwriteAllowed(name))
        return;
    writeJpegTwice(lowerFileNameOnly(name));
    if (DiskManager)
        DiskManager->Refresh();
}

void TForm1::Other1Click()
{
    if (!SetBusy(16))
        return;
    if (PageControl2->currentWidget() == TabSheet12 && DiskManager) {
        const int index = DiskManager->CurrentIndex();
        const int kind = index >= 1 && index <= DiskManager->Collection().Count()
                             ? DiskManager->Collection().KindOf(index)
                             : -1;
        if (kind >= 0 && (kind == diskkind::Cam() || kind == diskkind::Jpg())) {
            OpenPictureFile(DiskManager->CurrentFile(), true);
        } else if (kind < 0 || kind != diskkind::Avi()) {
            warningBox(QStringLiteral("Select a picture to save"));
            return;
        }
    }

    QString name;
    switch (pictureKind_) {
    case 2:
    case 3: name = ShownFileName; break;
    case 1: name = MakeFileName(CurrentCameraPicture, 0, QStringLiteral("JPG")); break;
    case 7: name = MakeFileName(CurrentCameraPicture, 0, QStringLiteral("AVI")); break;
    case 4:
        ++ContactSheetCounter;
        name = MakeFileName(ContactSheetCounter, 2, QStringLiteral("JPG"));
        break;
    case 5:
        name = MakeFileName((NextTimedPictureNumber ? NextTimedPictureNumber() : ConfigData.lumvane.nextPictureNumber) - 1,
                            3, QStringLiteral("JPG"));
        break;
    default: warningBox(QStringLiteral("Nothing to save")); return;
    }
    name = withoutEnding(withoutEnding(withoutEnding(name, ".CAM"), ".JPG"), ".AVI");
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);

    int filter = pictureKind_ == 7 ? 3 : 1;
    MakeDailyFolder();
    QString chosen;
    if (SaveAsDialog) {
        chosen = SaveAsDialog(QStringLiteral("Save Picture As"), name, &filter);
    } else {
        const QStringList filters = {QStringLiteral("JPEG (*.jpg)"), QStringLiteral("CAM (*.cam)"),
                                     QStringLiteral("AVI (*.avi)")};
        QString selected = filters[filter - 1];
        const QString folder = MakeFileName(0, 9, QString());
        chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Save Picture As"), folder + name,
                                              filters.join(QStringLiteral(";;")), &selected,
                                              QFileDialog::DontConfirmOverwrite);
        filter = static_cast<int>(filters.indexOf(selected)) + 1;
    }
    if (chosen.isEmpty())
        return;

    switch (filter) {
    case 1: {
        if (pictureKind_ == 6 || pictureKind_ == 7) {
            warningBox(QStringLiteral("Nothing to save"));
            return;
        }
        const QString target = lowerFileNameOnly(withExtension(chosen, QStringLiteral(".jpg")));
        SetJpegOptions(CurrentJpeg);
        writeJpegTwice(target);
        if ((pictureKind_ == 2 || pictureKind_ == 3) && !sameFile(target, ShownFileName))
            CopyPropertiesFile(ShownFileName, target);
        if (DiskManager)
            DiskManager->Refresh();
        break;
    }
    case 2: {
        if (pictureKind_ != 1 && pictureKind_ != 3) {
            errorBox(QStringLiteral("You can only save a camera picture as a CAM file"));
            return;
        }
        const QString target = withExtension(chosen, QStringLiteral(".cam"));
        if ((pictureKind_ == 1 || !sameFile(target, ShownFileName)) && !OverwriteAllowed(target))
            return;
        if (pictureKind_ == 1) {
            if (WriteCameraCam)
                WriteCameraCam(CurrentCameraPicture, target);
            if (DiskManager)
                DiskManager->Refresh();
        } else if (!sameFile(target, ShownFileName)) {
            QFile::remove(target);
            if (QFile::copy(ShownFileName, target)) {
                CopyPropertiesFile(ShownFileName, target);
                if (DiskManager)
                    DiskManager->Refresh();
            }
        }
        break;
    }
    case 3: {
        if (pictureKind_ != 7) {
            errorBox(QStringLiteral("You can only save an AVI as a AVI file"));
            return;
        }
        const QString target = withExtension(chosen, QStringLiteral(".avi"));
        if (!OverwriteAllowed(target))
            return;
        fs::writeFileAtomic(target, CurrentMovie, false);
        if (DiskManager)
            DiskManager->Refresh();
        break;
    }
    default: break;
    }
}

void TForm1::SpeedButton24Click()
{
    FtpConfigData.cameraOrientation = 0;
    for (int i = 0; i < 4; ++i)
        if (OrientationButtons[i]->isChecked()) {
            FtpConfigData.cameraOrientation = i;
            break;
        }
}

} // namespace lumvane
