// Saving the picture on display and camera pictures: the automatic saves
// under generated names with their overwrite question, Save As, and the
// orientation buttons of the "Rotate" page.

#include "app/browser/filecopy.h"
#include "app/plumvane.h"
#include "app/savenames.h"
#include "library/catalogue/imagecollection.h"
#include "library/catalogue/pictureproperties.h"
#include "library/ui/diskthumbmanager.h"
#include "library/ui/dialogs/overdeldlg.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/guard.h"
#include "platform/prompt.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QTabWidget>
#include <QToolButton>

namespace lumvane {

namespace {

// The ending must be given in upper case with its dot, because the name's last four characters are
// upper-cased before the comparison. For example, "pic.Jpg" with ".JPG" gives "pic". A name that
// does not end that way is returned unchanged.
QString withoutEnding(QString name, const char* ending)
{
    if (name.right(4).toUpper() == QLatin1String(ending))
        name.chop(4);
    return name;
}

// Both names are made absolute and then compared as text.
bool sameFile(const QString& a, const QString& b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

// A ConfirmQuestion hook, when one is set, replaces the dialog: its true becomes mrOk and its
// false becomes mrCancel. Otherwise the dialog's own result is returned as it is.
int TForm1::AskConfirm(const QString& first, const QString& second, bool& yesToAll)
{
    if (ConfirmQuestion)
        return ConfirmQuestion(first, second, yesToAll) ? mrOk : mrCancel;
    // The Confirm dialog, made on first use and kept.
    if (!confirmDialog_)
        confirmDialog_ = new Toverdeldlg(this);
    return confirmDialog_->Ask(first, second, yesToAll);
}

QString TForm1::RunSaveDialog(const QString& title, const QString& folder, const QString& name, int* filter,
                              const QStringList& types, bool askOverwrite)
{
    // The hook gets only the title, the proposed name and the filter. The folder and the type list
    // are not passed to it.
    if (SaveAsDialog)
        return SaveAsDialog(title, name, filter);
    // The order of these three defaults matches the filter numbers 1 to 3 that Other1Click
    // switches on.
    const QStringList filters = !types.isEmpty() ? types
                                                 : QStringList{QStringLiteral("JPEG (*.jpg)"), QStringLiteral("CAM (*.cam)"),
                                                               QStringLiteral("AVI (*.avi)")};
    QFileDialog dialog(this, title, folder);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !askOverwrite);
    dialog.setNameFilters(filters);
    // *filter is one-based. A number outside the list selects the first filter; for example, 3
    // selects "AVI (*.avi)".
    dialog.selectNameFilter(filters.value(*filter - 1, filters.first()));
    // The name is put in after the file type: choosing a type gives the name
    // that type's extension, and the proposed name keeps its own spelling
    // (a picture called DSC00001.JPG is offered as itself, not as .jpg).
    dialog.selectFile(fs::withSlash(folder) + name);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    *filter = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return dialog.selectedFiles().value(0);
}

bool TForm1::OverwriteAllowed(const QString& fileName)
{
    // The save goes ahead without a question when asking is switched off or when no file of that
    // name exists, because existingPath is then empty.
    const bool ask = ConfirmOverwrite();
    // The question names the file as it is spelt on the disk.
    const QString existing = fs::existingPath(fileName);
    if (!ask || existing.isEmpty())
        return true;
    // "Yes to All" means overwriting without asking from now on.
    bool noMoreQuestions = false;
    const bool ok = AskConfirm(QStringLiteral("Do you want to overwrite "), existing, noMoreQuestions) == mrOk;
    // The choice to stop asking is kept even when this answer refuses the overwrite.
    // SettingsToControls then updates the page to show that asking is off.
    if (noMoreQuestions) {
        SetConfirmOverwrite(false);
        SettingsToControls();
    }
    return ok;
}

// ControlsToSettings runs before MakeFileName, so the name follows the page as it is shown now.
// Kind 1 gives the "TH" name. The overwrite question is asked even when no thumbnail comes back;
// in that case nothing is written.
void TForm1::SaveThumbnailJpeg(qint32 n)
{
    MakeDailyFolder();
    ControlsToSettings();
    const QString name = LowerFileNameOnly(MakeFileName(n, 1, QStringLiteral("JPG")));
    if (!OverwriteAllowed(name))
        return;
    JpegImage thumbnail;
    SetJpegOptions(thumbnail);
    if (CameraThumbnail)
        thumbnail.setBitmap(CameraThumbnail(n));
    if (!thumbnail.isEmpty())
        thumbnail.saveToFile(name);
}

void TForm1::SavePictureJpeg(qint32 n)
{
    MakeDailyFolder();
    ControlsToSettings();
    // Kind 0 gives the plain picture name. After the save the browser is refreshed, so the new
    // file appears in it.
    const QString name = LowerFileNameOnly(MakeFileName(n, 0, QStringLiteral("JPG")));
    if (!OverwriteAllowed(name))
        return;
    SaveJpegTwice(CurrentJpeg, name);
    if (DiskManager)
        DiskManager->Refresh();
}

// The browser index is one-based, so only values from 1 to Count name a file, and -1 means no
// file. With no DiskManager the index is 0, so the range test fails before the collection is
// touched.
int TForm1::CurrentBrowserKind() const
{
    const int index = DiskManager ? DiskManager->CurrentIndex() : 0;
    return index >= 1 && index <= DiskManager->Collection().Count() ? DiskManager->Collection().KindOf(index) : -1;
}

void TForm1::Other1Click()
{
    if (!Idle())
        return;
    // On the browse page a selected CAM or JPG file is opened first, so that the save works on it
    // as a shown file. A selected AVI keeps the current picture kind, and anything else stops with
    // a warning.
    if (PageControl2->currentWidget() == TabSheet12 && DiskManager) {
        const int kind = CurrentBrowserKind();
        if (kind >= 0 && (kind == diskkind::Cam() || kind == diskkind::Jpg())) {
            OpenPictureFile(DiskManager->CurrentFile(), true);
        } else if (kind < 0 || kind != diskkind::Avi()) {
            warningBox(QStringLiteral("Select a picture to save"));
            return;
        }
    }

    QString name;
    // The proposed name depends on the kind. Kinds 2 and 3 use the shown file's name and kind 1
    // the camera picture's name. Kind 7 takes the AVI name. Kind 4 takes the next contact-sheet
    // number, and kind 5 the timed number before the next one, which is the one taken last.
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
    // Each of the three endings is removed at most once, in the order CAM, JPG, AVI, and the
    // folder part is dropped after that. For example, "/p/05Jan01001.JPG" becomes "05Jan01001".
    name = withoutEnding(withoutEnding(withoutEnding(name, ".CAM"), ".JPG"), ".AVI");
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);

    // The dialog opens on the AVI filter for a movie and on JPEG otherwise.
    int filter = pictureKind_ == 7 ? 3 : 1;
    MakeDailyFolder();
    // Number 0 with kind 9 gives the folder alone. MakeDailyFolder runs first, so that today's
    // folder exists when the dialog opens in it.
    const QString chosen = RunSaveDialog(QStringLiteral("Save Picture As"), MakeFileName(0, 9, QString()), name, &filter);
    if (chosen.isEmpty())
        return;

    switch (filter) {
    case 1: {
        if (pictureKind_ == 6 || pictureKind_ == 7) {
            warningBox(QStringLiteral("Nothing to save"));
            return;
        }
        const QString target = LowerFileNameOnly(WithExtension(chosen, QStringLiteral(".jpg")));
        SetJpegOptions(CurrentJpeg);
        SaveJpegTwice(CurrentJpeg, target);
        // The properties file goes with the picture only when the picture came from a file and is
        // saved under another name.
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
        const QString target = WithExtension(chosen, QStringLiteral(".cam"));
        // A camera picture is always checked for overwriting. A CAM file is checked only when the
        // target is a different file, and saving a CAM file onto itself writes nothing.
        if ((pictureKind_ == 1 || !sameFile(target, ShownFileName)) && !OverwriteAllowed(target))
            return;
        if (pictureKind_ == 1) {
            if (WriteCameraCam)
                WriteCameraCam(CurrentCameraPicture, target);
            if (DiskManager)
                DiskManager->Refresh();
        } else if (!sameFile(target, ShownFileName)) {
            if (CopyFileReplacing(ShownFileName, target)) {
                CopyPropertiesFile(ShownFileName, target);
                if (DiskManager)
                    DiskManager->Refresh();
            }
        }
        break;
    }
    case 3: {
        // Only kind 7 holds a movie in CurrentMovie, so the AVI type is refused for every other
        // kind.
        if (pictureKind_ != 7) {
            errorBox(QStringLiteral("You can only save an AVI as a AVI file"));
            return;
        }
        const QString target = WithExtension(chosen, QStringLiteral(".avi"));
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

// The orientation is the index of the first checked button among the four, or 0 when none is
// checked.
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
