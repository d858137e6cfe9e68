// MD-Lumvane's picture commands: opening a picture file, the JPEG options,
// "Save As...", saving a full contact sheet (with AutoPrint and AutoSave),
// deleting the selected pictures and folders, Find from the picture folder
// root, the keys of the "Picture" page and the selection commands.

#include "editions/mass-storage/main/mdform.h"

#include "app/browser/diskcommands.h"
#include "app/browser/filecopy.h"
#include "app/retouch/retouchpanels.h"
#include "app/savenames.h"
#include "library/catalogue/imagecollection.h"
#include "library/print/conman.h"
#include "library/print/pringraf.h"
#include "library/ui/diskthumbmanager.h"
#include "library/ui/foldertree.h"
#include "library/ui/dialogs/dialogkit.h"
#include "platform/error.h"
#include "platform/fs_names.h"
#include "platform/prompt.h"

#include <QFileInfo>
#include <QTabWidget>
#include <QTreeView>

namespace lumvane::md {

namespace {

// Picture kinds of the picture on display in this edition.
constexpr int KindDiskJpeg = 2;
constexpr int KindContactSheet = 4;

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

bool sameFile(const QString& a, const QString& b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

QStringList TForm1::SaveFileTypes() { return {QStringLiteral("JPEG (*.jpg)"), QStringLiteral("AVI (*.avi)")}; }

// ---------------------------------------------------------------------------
// Opening and the JPEG options

void TForm1::OpenPictureFile(const QString& fileName, bool)
{
    // No progress is shown, no activity is asked and no settings are stored.
    RetouchPanels->ClearCorrectionMark();
    if (UpperExtension(fileName) != QLatin1String(".JPG"))
        return;
    NewJpegImage();
    // A file that cannot be read says so; only data that does not decode is
    // blamed on the picture.
    const QByteArray data = fs::readWholeFile(fileName);
    try {
        CurrentJpeg.loadFromData(data);
        CurrentJpeg.decode();
    } catch (...) {
        NewJpegImage();
        throw Error("Unable to parse the JPEG data");
    }
    const qint32 size = static_cast<qint32>(data.size());
    ShownFileName = fileName;
    ShownFileSize = size;
    ShowPicture(CurrentJpeg, KindDiskJpeg, false, false);
    RotationCount = 0;
    ShowFileStatus(fileName, size);
    CurrentPictureNumber = 0;
}

void TForm1::ShowPicture(const JpegImage& graphic, int kind, bool keepRetouch, bool forceLayout)
{
    lumvane::TForm1::ShowPicture(graphic, kind, keepRetouch, forceLayout);
    if (pagecontrol1->currentWidget() != TabSheet10)
        RetouchRegion = -1;
}

void TForm1::SetJpegOptions(JpegImage& image) const
{
    // Decoding at best speed; the pixel format is always 24-bit.
    image.setFast(true);
    image.setQuality(Records.ConfigData.jpegQuality);
    image.setProgressive(Records.ConfigData.progressiveJpeg != 0);
}

// ---------------------------------------------------------------------------
// Saving

void TForm1::Other1Click()
{
    if (!SetBusy(16))
        return;
    if (PageControl2->currentWidget() == TabSheet12 && DiskManager) {
        const int kind = CurrentBrowserKind();
        if (kind == diskkind::Jpg()) {
            OpenPictureFile(DiskManager->CurrentFile(), true);
        } else if (kind != diskkind::Avi() && kind != diskkind::Mov()) {
            warningBox(QStringLiteral("Select a picture to save"));
            return;
        }
    }

    const int kind = PictureKind();
    QString name;
    if (kind == KindDiskJpeg) {
        name = ShownFileName;
    } else if (kind == KindContactSheet) {
        ++ContactSheetCounter;
        name = MakeFileName(NextSaveNumber(), mkContactSheet, QString(), QStringLiteral("JPG"));
    } else {
        warningBox(QStringLiteral("Nothing to save"));
        return;
    }
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);

    int type = 1;
    MakeDailyFolder();
    if (SaveDialogFolder.isEmpty())
        SaveDialogFolder = QStringLiteral(".");
    else if (kind == KindContactSheet && !LastSheetFolder.isEmpty())
        SaveDialogFolder = LastSheetFolder;
    else if (kind != KindContactSheet && !LastPictureFolder.isEmpty())
        SaveDialogFolder = LastPictureFolder;
    const QString chosen = RunSaveDialog(QStringLiteral("Save Picture As"), SaveDialogFolder, name, &type,
                                         SaveFileTypes(), ConfirmOverwrite());
    if (chosen.isEmpty())
        return;
    (kind == KindContactSheet ? LastSheetFolder : LastPictureFolder) = folderOf(chosen);

    if (type != 1) {
        errorBox(QStringLiteral("You can only save an AVI as a AVI file"));
        return;
    }
    QString target = chosen;
    if (target.right(4).toLower() != QLatin1String(".jpg"))
        target += QStringLiteral(".jpg");
    SetJpegOptions(CurrentJpeg);
    SaveJpegTwice(CurrentJpeg, target);
    if (kind == KindDiskJpeg && !sameFile(target, ShownFileName))
        CopyPropertiesFile(ShownFileName, target);
    if (DiskManager)
        DiskManager->Refresh();
}

void TForm1::SavePictureJpeg(qint32 number)
{
    MakeDailyFolder();
    const QString name = MakeFileName(number, mkPicture, QString(), QStringLiteral("JPG"));
    if (!OverwriteAllowed(name))
        return;
    SaveJpegTwice(CurrentJpeg, name);
    if (DiskManager)
        DiskManager->Refresh();
}

void TForm1::SaveContactSheet()
{
    const QImage& full = ContactSheet->Sheet();
    if (Records.CardCaptureData.autoPrintFullSheet) {
        // The pictures already waiting go out as a job of their own; the
        // sheet is then printed alone on one page.
        print::tlvprinter& queue = *PrintQueue;
        queue.Flush();
        queue.SetRows(1);
        queue.SetColumns(1);
        JpegImage page;
        SetJpegOptions(page);
        page.setBitmap(full);
        try {
            queue.PrintJPEG(page, DisplayDepth, QString());
        } catch (...) {
            queue.SetRows(Records.ConfigData.printRows);
            queue.SetColumns(Records.ConfigData.printColumns);
            throw;
        }
        queue.SetRows(Records.ConfigData.printRows);
        queue.SetColumns(Records.ConfigData.printColumns);
    }

    ++ContactSheetCounter;
    QString name = MakeFileName(NextSaveNumber(), mkContactSheet, QString(), QStringLiteral("JPG"));
    MakeDailyFolder();
    if (!Records.ConfigData.autosaveContactSheet) {
        int type = 1;
        const QFileInfo proposed(name);
        const QString chosen = RunSaveDialog(QStringLiteral("Save Contact Sheet As"), proposed.path(),
                                             proposed.fileName(), &type, SaveFileTypes(), ConfirmOverwrite());
        if (chosen.isEmpty())
            return;
        if (type != 1) {
            errorBox(QStringLiteral("You cannot save a contact sheet as an AVI file"));
            return;
        }
        name = chosen.contains(QLatin1Char('.')) ? chosen : chosen + QStringLiteral(".jpg");
    }
    // The sheet gets a picture of its own: the picture on display stays
    // what it is (a later "Save As" of it must not write the sheet).
    JpegImage sheet;
    SetJpegOptions(sheet);
    sheet.setBitmap(full);
    SaveJpegTwice(sheet, name);
}

// ---------------------------------------------------------------------------
// The browser

void TForm1::DeleteSelectedDiskPictures1Click()
{
    tdiskthumbmanager& browser = *DiskManager;
    browser.StopLoading();
    bool ask = ConfirmFileDelete();
    bool changed = false;
    const auto consent = [&](const QString& name) {
        if (!ask)
            return true;
        bool yesToAll = false;
        const bool yes = AskConfirm(QStringLiteral("Do you want to delete "), name, yesToAll) == mrOk;
        if (yesToAll)
            ask = false;
        return yes;
    };

    QStringList folders;
    browser.GetSelectedFiles(folders, diskkind::Bit(diskkind::Folder()));
    // The entry of the parent folder is no folder to delete.
    folders.removeIf([](const QString& folder) { return QFileInfo(folder).fileName() == QLatin1String(".."); });
    for (const QString& folder : folders) {
        if (!consent(folder))
            continue;
        changed = true;
        if (!fs::removeFolder(folder))
            warningBox(QStringLiteral("Cannot delete ") + folder + QStringLiteral(" - Folder is not empty or in use"));
    }

    QStringList files;
    browser.GetSelectedFiles(files, diskkind::Bit(diskkind::Jpg()) | diskkind::Bit(diskkind::Avi()) |
                                        diskkind::Bit(diskkind::Mov()));
    if (files.isEmpty() && folders.isEmpty())
        warningBox(QStringLiteral("No Pictures are Selected"));
    for (const QString& file : files) {
        if (!fs::exists(file) || !consent(file))
            continue;
        if (fs::removeFile(file)) {
            DeletePropertiesFile(file);
            changed = true;
        } else {
            warningBox(QStringLiteral("Failed to delete ") + file);
        }
    }

    if (changed) {
        if (directoryoutline1)
            directoryoutline1->viewport()->update();
        browser.Refresh();
    }
}

void TForm1::Find1Click()
{
    // The search starts in the picture folder root of the import settings.
    DiskCommands->Find1Click(PictureRootFolder(Records.CardCaptureData.pictureRoot.text()));
}

bool TForm1::PageControl2keydown(int key)
{
    // Backspace goes back and Space forward, as the arrow keys do.
    if (key == Qt::Key_Backspace)
        key = Qt::Key_Left;
    else if (key == Qt::Key_Space)
        key = Qt::Key_Right;
    return lumvane::TForm1::PageControl2keydown(key);
}

// The selection commands act on the browser while its page shows; there is
// no camera selection in this edition.
void TForm1::SelectAll1Click()
{
    if (PageControl2->currentWidget() == TabSheet12)
        DiskManager->SelectAll();
}

void TForm1::SelectNone1Click()
{
    if (PageControl2->currentWidget() == TabSheet12)
        DiskManager->SelectNone();
}

void TForm1::InvertSelection1Click()
{
    if (PageControl2->currentWidget() == TabSheet12)
        DiskManager->InvertSelection();
}

} // namespace lumvane::md
