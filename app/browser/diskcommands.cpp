/*
 * Carries out the disk browser's commands: deleting, copying, moving and renaming the selected
 * files, searching, and the catalogue dialogs for properties, keywords and orientation. Each
 * command asks the form's DiskManager for the selected paths, filtered by the kind bits taken from
 * DiskCommandTable(). It acts on those paths and then refreshes the browser and, where folders
 * change, the folder tree. The dialogs are reached through holder members whose Get() returns
 * them. PlaceDiskCommands creates the object, binds it to menu captions and adds the orientation
 * buttons to the Rotate page.
 */
#include "app/browser/diskcommands.h"

#include "app/browser/deleteempty.h"
#include "app/browser/filecopy.h"
#include "app/menucommands.h"
#include "app/plumvane.h"
#include "app/printing/printcommands.h"
#include "library/catalogue/imagecollection.h"
#include "library/ui/dialogs/addkeywords.h"
#include "library/ui/dialogs/defineor.h"
#include "library/ui/dialogs/editpicprop.h"
#include "library/ui/dialogs/findpics.h"
#include "library/ui/dialogs/renamedlg.h"
#include "library/ui/dialogs/tidydb.h"
#include "library/ui/diskthumbmanager.h"
#include "library/ui/foldertree.h"
#include "platform/fs.h"
#include "platform/fs_names.h"
#include "platform/guard.h"
#include "platform/prompt.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>

namespace lumvane {

namespace {

// BitBtn19's caption doubles as its mode: "Refresh" while a folder is shown, "<Disk>" while search
// results are shown.
const char* const kRefresh = "Refresh";
const char* const kDisk = "<Disk>";

} // namespace

tdiskcommands::tdiskcommands(TForm1& form) : form_(form) {}

tdiskcommands::~tdiskcommands() = default;

Teditpicprop& tdiskcommands::EditPicProp() { return editPicProp_.Get(); }
Taddkeywords& tdiskcommands::AddKeywords() { return addKeywords_.Get(); }
Tdefineor& tdiskcommands::DefineOr() { return defineOr_.Get(); }
Tfindpics& tdiskcommands::FindPics() { return findPics_.Get(); }
Ttidydb& tdiskcommands::TidyDb() { return tidyDb_.Get(); }
Trenamedlg& tdiskcommands::RenameDlg() { return renameDlg_.Get(); }
Tdeleteempty& tdiskcommands::DeleteEmpty() { return deleteEmpty_.Get(); }

// kinds is a bit set of disk kinds; only selected entries of those kinds are returned.
QStringList tdiskcommands::selected(uint8_t kinds) const
{
    QStringList files;
    form_.DiskManager->GetSelectedFiles(files, kinds);
    return files;
}

// ---------------------------------------------------------------------------
// The page's buttons

void tdiskcommands::BitBtn19Click()
{
    if (form_.BitBtn19->text() != QLatin1String(kRefresh)) {
        // A search result is shown: back to the tree's folder.
        form_.BitBtn19->setText(QString::fromLatin1(kRefresh));
        form_.DiskManager->SetDirectory(form_.BrowserFolder);
        form_.ShowFolderLine(form_.BrowserFolder);
    } else {
        form_.DiskManager->Refresh();
    }
    // The tree is refreshed in both modes, so folders created or removed outside the program
    // appear.
    form_.RefreshFolderTree();
}

void tdiskcommands::BitBtn7Click()
{
    // A folder error box pumps events: a second click meanwhile does nothing.
    if (inToday_)
        return;
    // The Done guard clears the flag on every way out, including an exception from
    // MakeDailyFolder, so the button never stays dead.
    inToday_ = true;
    const struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{inToday_};
    form_.MakeDailyFolder();
    // MakeDailyFolder runs first so the folder asked for here exists before the browser is pointed
    // at it.
    const QString folder = form_.DestinationFolder();
    form_.DiskManager->SetDirectory(folder);
    form_.DiskFolderChanged();
}

void tdiskcommands::Find1Click(const QString& startFolder)
{
    tdiskthumbmanager& browser = *form_.DiskManager;
    const auto showingResults = [this] {
        form_.BitBtn19->setText(QString::fromLatin1(kDisk));
        form_.Label27->setText(QStringLiteral(" Search Results"));
    };
    try {
        if (FindPics().Execute(browser, startFolder))
            showingResults();
    } catch (...) {
        // A hit whose picture is gone ends the listing there; the hits
        // before it are shown all the same, and the button leads back.
        if (browser.Folder().isEmpty())
            showingResults();
        throw;
    }
}

// ---------------------------------------------------------------------------
// Delete, copy, move, rename

void tdiskcommands::DeleteSelectedDiskPictures1Click()
{
    // Selected files are handled first; folders are deleted only when no file of the delete kinds
    // is selected and the edition's table allows folders.
    const tdiskcommandtable table = DiskCommandTable();
    tdiskthumbmanager& browser = *form_.DiskManager;
    browser.StopLoading();
    const QStringList files = selected(table.deleteKinds);
    if (!files.isEmpty()) {
        // With confirmation turned off, yesToAll starts true and no question is asked; answering
        // "yes to all" in AskConfirm sets it for the remaining files.
        bool yesToAll = !form_.ConfirmFileDelete();
        bool deleted = false;
        for (const QString& file : files) {
            if (fs::exists(file) && !yesToAll &&
                form_.AskConfirm(QStringLiteral("Do you want to delete "), file, yesToAll) != mrOk)
                continue;
            if (fs::removeFile(file)) {
                // The properties file goes only after its picture is gone, so a failed delete
                // leaves both in place.
                DeletePropertiesFile(file);
                deleted = true;
            } else {
                warningBox(QStringLiteral("Failed to delete ") + file);
            }
        }
        if (deleted)
            browser.Refresh();
        return;
    }
    // diskkind::Bit(diskkind::Folder()) selects only folder entries of the selection.
    const QStringList folders = table.deleteFolders ? selected(diskkind::Bit(diskkind::Folder())) : QStringList();
    if (!folders.isEmpty()) {
        // Only an empty folder can be removed.
        for (const QString& folder : folders)
            if (!fs::removeFolder(folder))
                warningBox(QStringLiteral("Cannot delete ") + folder + QStringLiteral(" -- folder is not empty"));
        form_.RefreshFolderTree();
        browser.Refresh();
        return;
    }
    warningBox(QStringLiteral("No Pictures are Selected"));
}

void tdiskcommands::CopyOrMoveDiskPictures(bool move)
{
    const tdiskcommandtable table = DiskCommandTable();
    tdiskthumbmanager& browser = *form_.DiskManager;
    browser.StopLoading();
    // A negative code in the table means the edition has no busy activity for copying; End then
    // skips the matching end call too.
    if (table.copyMoveBegin >= 0)
        form_.SetBusy(table.copyMoveBegin);
    const struct End {
        TForm1& form;
        int code;
        ~End()
        {
            if (code >= 0)
                form.SetBusy(code);
        }
    } end{form_, table.copyMoveEnd};
    const QStringList files = selected(table.copyMoveKinds);
    if (files.isEmpty()) {
        warningBox(QStringLiteral("No disk pictures are selected"));
        return;
    }
    const QString chosen = ChooseTargetFolder ? ChooseTargetFolder()
                                              : QFileDialog::getExistingDirectory(&form_, QString(), form_.BrowserFolder);
    if (chosen.isEmpty())
        return;
    // The slash is stripped and added back once, so a chosen "D:/Out/" or "D:/Out" both give
    // "D:/Out/name.jpg".
    const QString folder = fs::withoutSlash(chosen);

    // The same question setting as delete.
    bool yesToAll = !form_.ConfirmFileDelete();
    int moved = 0;
    for (const QString& file : files) {
        if (table.copyMoveStoppable) {
            // The Stop button ends the loop before the next file. A Stop seen
            // while the last file was handled counts even when an activity
            // that begins during the pumping (the browser loading again)
            // clears the flag.
            const bool stopped = form_.StopRequested && &file != &files.front();
            QCoreApplication::processEvents();
            if (stopped || form_.StopRequested)
                break;
        }
        // TargetPath may change the plain folder + file name before use; its result is what is
        // compared, asked about and written.
        const QString target = TargetPath(fs::withSlash(folder) + QFileInfo(file).fileName());
        // A file is never copied onto itself: the source stays as it is.
        if (SameFile(file, target)) {
            errorBox(QStringLiteral("Error copying file ") + target);
            continue;
        }
        if (fs::exists(target) && !yesToAll &&
            form_.AskConfirm(QStringLiteral("Do you want to overwrite "), target, yesToAll) != mrOk)
            continue;
        // A failed copy skips that file's properties and, when moving, its source file, so nothing
        // is lost.
        if (!CopyFileReplacing(file, target)) {
            errorBox(QStringLiteral("Error copying file ") + target);
            continue;
        }
        // The properties file is copied even when copying, not only when moving; its result
        // matters only for a move.
        const PropertiesCopy properties = CopyPropertiesFile(file, target);
        if (move) {
            fs::removeFile(file);
            // Properties that did not reach the target stay where they are.
            if (properties == PropertiesCopy::Copied)
                DeletePropertiesFile(file);
            ++moved;
        }
    }
    // Only a move changes the shown folder's contents, so copies alone do not refresh it.
    if (moved > 0)
        browser.Refresh();
}

void tdiskcommands::Rename1Click()
{
    tdiskthumbmanager& browser = *form_.DiskManager;
    browser.StopLoading();
    const QStringList files = selected(DiskCommandTable().renameKinds);
    if (files.isEmpty()) {
        warningBox(QStringLiteral("No disk pictures are selected"));
        return;
    }
    bool changed = false;
    // Whether the extension stays fixed comes from the edition's table and holds for every file of
    // this run.
    RenameDlg().KeepExtension = DiskCommandTable().renameKeepsExtension;
    for (const QString& file : files) {
        QString path = file;
        // Each file gets its own dialog; Execute takes the path by reference, hence the copy.
        // Cancel stops the remaining files, any other non-Ok result skips just this one.
        const int result = RenameDlg().Execute(path);
        if (result == mrCancel)
            break;
        if (result == mrOk)
            changed = true;
    }
    if (changed)
        browser.Refresh();
}

void tdiskcommands::SaveSelectedCAMfilesasJPEG1Click()
{
    // The current controls are written to the settings first, so the batch uses what is on screen.
    form_.ControlsToSettings();
    const QStringList files = selected(diskkind::Bit(diskkind::Cam()));
    if (files.isEmpty()) {
        warningBox(QStringLiteral("No Pictures are Selected"));
        return;
    }
    form_.PrintCommands->DiskPictureBatch(files, false, 0, false, true);
}

// ---------------------------------------------------------------------------
// Catalogue dialogs

void tdiskcommands::PictureProperties2Click()
{
    const tdiskthumbmanager& browser = *form_.DiskManager;
    const int index = browser.CurrentIndex();
    // Index 0 is excluded, and the current entry's kind must be one the table allows properties
    // for.
    if (index >= 1 && (DiskCommandTable().propertiesKinds & diskkind::Bit(browser.Collection().KindOf(index))))
        EditPicProp().Execute(browser);
    else
        warningBox(QStringLiteral("Please select a picture"));
}

void tdiskcommands::PictureProperties1Click()
{
    const bool browsing = form_.PageControl2->currentWidget() == form_.TabSheet12;
    // Picture kinds 2 and 3 are pictures shown from disk; other kinds need the browser page to be
    // the one shown.
    const bool diskPicture = form_.PictureKind() == 2 || form_.PictureKind() == 3;
    if (browsing || diskPicture)
        PictureProperties2Click();
    else
        informationBox(QStringLiteral("Please select a picture on disk using the Browser"));
}

void tdiskcommands::AddKeywordstoSelectedPictures1Click()
{
    if (form_.DiskManager->SelectedCount() != 0)
        AddKeywords().Execute(*form_.DiskManager);
    else
        warningBox(QStringLiteral("Please select a picture"));
}

void tdiskcommands::DefineOrientationforSelectedCAMfiles1Click() { DefineOr().ExecuteForSelection(*form_.DiskManager); }

void tdiskcommands::Button11Click()
{
    const int kind = form_.PictureKind();
    if (DiskCommandTable().orientationOfCurrent && kind == 3) {
        const QString file = form_.ShownFileName;
        // After the orientation is saved, the file is opened again so the shown picture reflects
        // it.
        if (DefineOr().ExecuteForFile(file))
            form_.OpenPictureFile(file, true);
        return;
    }
    if (kind == 1 || kind == 5)
        return;  // a camera picture: its orientation is the camera setting's
    warningBox(QStringLiteral("You can only define the orientation of a CAM file"));
}

void tdiskcommands::CompressPropertiesDatabase1Click() { TidyDb().Execute(); }

void tdiskcommands::DeleteEmptyFolders1Click()
{
    // The dialog starts on the output folder; the tree and browser refresh after it closes because
    // it may have removed folders.
    DeleteEmpty().Execute(form_.ConfigData.outputFolder.text());
    form_.RefreshFolderTree();
    form_.DiskManager->Refresh();
}

// ---------------------------------------------------------------------------

void PlaceDiskCommands(TForm1& form)
{
    // The lambdas below capture the raw pointer c, which stays valid as long as the form keeps
    // DiskCommands.
    form.DiskCommands = std::make_unique<tdiskcommands>(form);
    tdiskcommands* c = form.DiskCommands.get();
    const tdiskcommandtable table = DiskCommandTable();

    // Several captions lead to the same command so menus worded differently all bind. The two
    // "Picture Properties..." entries are told apart by their third field, a menu's name.
    ConnectMenuCommands(&form, {
        {QStringLiteral("Find..."), [c] { c->Find1Click(); }},
        {QStringLiteral("Save Selected CAM files as &JPEGs"), [c] { c->SaveSelectedCAMfilesasJPEG1Click(); }},
        {QStringLiteral("Save Selected CAM Files as JPEGs"), [c] { c->SaveSelectedCAMfilesasJPEG1Click(); }},
        {QStringLiteral("Copy Se&lected Disk Pictures..."), [c] { c->CopySelectedDiskPictures1Click(); }},
        {QStringLiteral("Copy Selected..."), [c] { c->CopySelectedDiskPictures1Click(); }},
        {QStringLiteral("Mo&ve Selected Disk Pictures..."), [c] { c->MoveSelectedDiskPictures1Click(); }},
        {QStringLiteral("Move Selected..."), [c] { c->MoveSelectedDiskPictures1Click(); }},
        {QStringLiteral("&Rename Selected Disk Pictures..."), [c] { c->Rename1Click(); }},
        {QStringLiteral("Rename Selected..."), [c] { c->Rename1Click(); }},
        {QStringLiteral("Delete Selected D&isk Pictures"), [c] { c->DeleteSelectedDiskPictures1Click(); }},
        {QStringLiteral("Delete Empty Folders"), [c] { c->DeleteEmptyFolders1Click(); }},
        {QStringLiteral("&Compress Properties Database..."), [c] { c->CompressPropertiesDatabase1Click(); }},
        {QStringLiteral("Picture Properties"), [c] { c->PictureProperties1Click(); }},
        {QStringLiteral("Picture Properties..."), [c] { c->PictureProperties1Click(); }, QStringLiteral("BitBtn_4Menu")},
        {QStringLiteral("Picture Properties..."), [c] { c->PictureProperties2Click(); }, QStringLiteral("PopupMenu7")},
        {QStringLiteral("Add &Keywords to Selected Disk Pictures..."), [c] { c->AddKeywordstoSelectedPictures1Click(); }},
        {QStringLiteral("Add Keywords to Selected Pictures..."), [c] { c->AddKeywordstoSelectedPictures1Click(); }},
        {QStringLiteral("Define &Orientation for Selected CAM Files..."),
         [c] { c->DefineOrientationforSelectedCAMfiles1Click(); }},
        {QStringLiteral("Define Orientation for Selected CAM files..."),
         [c] { c->DefineOrientationforSelectedCAMfiles1Click(); }},
    });

    // The filter boxes the edition has.
    form.CheckBoxFolders->setVisible(table.folderBox);
    // Each filter box shows only if the edition's table has it.
    form.CheckBoxJpg->setVisible(table.jpgBox);
    form.CheckBoxCam->setVisible(table.camBox);

    // The Rotate page's buttons for the orientation stored with CAM files.
    if (QWidget* rotate = form.SidePage(9)) {
        if (auto* layout = qobject_cast<QBoxLayout*>(rotate->layout())) {
            auto* caption = new QLabel(QStringLiteral("Define orientation"));
            caption->setWordWrap(true);
            auto* current = new QPushButton(QStringLiteral("For Current Picture"));
            current->setObjectName(QStringLiteral("Button11"));
            auto* selection = new QPushButton(QStringLiteral("For Selected CAM Files"));
            selection->setObjectName(QStringLiteral("Button15"));
            QObject::connect(current, &QPushButton::clicked, &form, guardedHandler([c] { c->Button11Click(); }));
            QObject::connect(selection, &QPushButton::clicked, &form,
                             guardedHandler([c] { c->DefineOrientationforSelectedCAMfiles1Click(); }));
            // Above the stretch at the page's end.
            const int at = std::max(0, layout->count() - 1);
            layout->insertWidget(at, caption);
            layout->insertWidget(at + 1, current);
            layout->insertWidget(at + 2, selection);
        }
    }
}

} // namespace lumvane
