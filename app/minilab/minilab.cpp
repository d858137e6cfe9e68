/*
 * Connects the MiniLab wizard and commands to the main window TForm1. tminilab implements
 * tminilabhost by reading and writing the form's camera selection, its configuration record and
 * its extra record, and it creates its two dialogs on first use. RunMiniLab bends the form's
 * saving settings and selection to the MiniLab defaults, drives the camera panel and print
 * commands, and puts everything back, also when an exception escapes. PlaceMiniLab creates the
 * object and ties menu captions to its commands.
 */
#include "app/minilab/minilab.h"

#include "app/camera/campanel.h"
#include "app/menucommands.h"
#include "app/minilab/develop.h"
#include "app/minilab/minilabwiz.h"
#include "app/plumvane.h"
#include "app/printing/printcommands.h"
#include "camera/qv/qvengine.h"
#include "camera/qv/qverrors.h"
#include "library/print/pringraf.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/prompt.h"

#include <algorithm>

namespace lumvane {

QString MiniLabBusyText()
{
    return Edition::programName() +
           QStringLiteral(" is busy at the moment. Wait for the operation to complete and then try again.");
}

void ShowFolderInBrowser(TForm1& form, const QString& folder)
{
    tdiskthumbmanager& browser = *form.DiskManager;
    // Both paths go through fs::withSlash and toUpper, so a difference only in letter case still
    // counts as the same folder and the browser is refreshed rather than moved.
    if (fs::withSlash(form.BrowserFolder).toUpper() == fs::withSlash(folder).toUpper()) {
        browser.Refresh();
        return;
    }
    // The tree follows the browser (DiskFolderChanged), as with "Today".
    browser.SetDirectory(folder);
    form.DiskFolderChanged();
}

tminilab::tminilab(TForm1& form) : form_(form) {}

tminilab::~tminilab() = default;

Tdevelop& tminilab::Develop()
{
    // The dialog is created on the first call with the form as parent. The same dialog is reused
    // until tminilab is destroyed.
    if (!develop_)
        develop_ = std::make_unique<Tdevelop>(&form_);
    return *develop_;
}

Tminilabwiz& tminilab::Wizard()
{
    if (!wizard_)
        wizard_ = std::make_unique<Tminilabwiz>(*this);
    return *wizard_;
}

// ---------------------------------------------------------------------------
// What the wizard asks of KX-Lumvane's main window

int tminilab::GetPictureCount()
{
    if (!form_.Engine)
        throw Error(QString::fromLatin1(QvNotConnectedText));
    return form_.Engine->GetPictureCount();
}

// Index 0 of the selection is not a picture, so a selection of size 100 holds marks for pictures 1
// to 99.
int tminilab::MaxPictures() const { return static_cast<int>(form_.CameraSelection[0].size()) - 1; }

// at() throws std::out_of_range for an n outside the selection vector.
u8& tminilab::Selected(int n) { return form_.CameraSelection[0].at(static_cast<size_t>(n)); }

tminilabdefaults& tminilab::Defaults() { return form_.ConfigData.minilab; }

QString tminilab::MiniLabFolder() const { return form_.ExtraData.minilabFolder.text(); }

void tminilab::SetMiniLabFolder(const QString& folder) { form_.ExtraData.minilabFolder.set(folder); }

std::function<void()> tminilab::KeepRecords()
{
    // The records are copied at the moment of the call. Running the returned function later
    // overwrites any changes made since then with those copies. The function also captures this,
    // so it must not outlive tminilab.
    return [this, config = form_.ConfigData, extra = form_.ExtraData] {
        form_.ConfigData = config;
        form_.ExtraData = extra;
    };
}

void tminilab::ShowResultFolder(const QString& folder)
{
    form_.PicturesonDisk1Click();
    ShowFolderInBrowser(form_, folder);
}

// ---------------------------------------------------------------------------
// The run

void tminilab::RunMiniLab(const std::vector<u8>& choice)
{
    TForm1& f = form_;
    // Controls are read into the settings first, so the kept copy holds what the user had on
    // screen. restore shows it again through SettingsToControls.
    f.ControlsToSettings();
    auto& selection = f.CameraSelection[0];
    const kx::tconfigdata keptConfig = f.ConfigData;
    const auto keptSelection = selection;
    // Index 0 is left alone, and entries past the end of choice are cleared. For example, a
    // selection of size 6 with choice {0,1,1} marks pictures 1 and 2 and clears 3 to 5.
    for (size_t n = 1; n < selection.size(); ++n)
        selection[n] = n < choice.size() ? choice[n] : 0;
    const auto restore = [&] {
        f.ConfigData = keptConfig;
        selection = keptSelection;
        f.SettingsToControls();
    };
    try {
        // A copy, taken before the saving fields of the same record are overwritten.
        const tminilabdefaults d = f.ConfigData.minilab;
        f.ConfigData.saveThumbnails = d.saveThumbnailJpegs;
        f.ConfigData.saveJpeg = d.saveJpeg;
        f.ConfigData.saveCam = d.saveCam;
        f.ConfigData.autosaveContactSheets = d.autosaveContactSheets;
        // An empty MiniLab folder keeps the normal output folder. Otherwise output goes to the
        // MiniLab folder and dailyFolder is turned off, for this run only.
        if (!f.ExtraData.minilabFolder.isEmpty()) {
            f.ConfigData.outputFolder = f.ExtraData.minilabFolder;
            f.ConfigData.dailyFolder = 0;
        }
        f.SettingsToControls();
        // This check runs inside the try, so a missing camera panel still leads to restore before
        // the error goes on.
        if (!f.CameraPanel)
            throw Error(QString::fromLatin1(QvNotConnectedText));
        // StopRequested is checked before each step, so a stop skips every step after it.
        if (d.fetchThumbnails && !f.StopRequested)
            f.CameraPanel->ShowThumbnails1Click();
        // Any of fetch, save or print leads to fetching the selection. When print is set, the
        // print command does the fetching in place of ShowSelectedPictures1Click.
        if ((d.fetchPictures || d.saveJpeg || d.saveCam || d.print) && !f.StopRequested) {
            if (d.print) {
                // The print command fetches (and saves) every chosen picture itself.
                f.PrintCommands->Printselectedpictures1Click();
                f.PrintQueue->Flush();
            } else {
                f.CameraPanel->ShowSelectedPictures1Click();
            }
        }
    } catch (...) {
        // Settings and selection are put back before the exception goes on to the caller
        // unchanged.
        restore();
        throw;
    }
    restore();
}

void tminilab::N90degreesclockwise1Click()
{
    TForm1& f = form_;
    // SetBusy refuses when another activity is running. A refused start only warns and changes
    // nothing.
    if (!f.SetBusy(BeginMiniLab)) {
        warningBox(MiniLabBusyText());
        return;
    }
    try {
        f.MakeDailyFolder();
        // The count is capped by the selection. For example, 120 pictures in the camera with 99
        // slots chooses pictures 1 to 99, while 10 pictures chooses 1 to 10.
        const int count = std::min(GetPictureCount(), MaxPictures());
        // The vector has MaxPictures() + 1 entries, so each index equals a picture number and
        // index 0 stays 0.
        std::vector<u8> choice(static_cast<size_t>(MaxPictures()) + 1, 0);
        for (int n = 1; n <= count; ++n)
            choice[static_cast<size_t>(n)] = 1;
        RunMiniLab(choice);
        // The browser shows the MiniLab folder when one is set, and otherwise the folder name that
        // MakeFileName gives.
        ShowResultFolder(f.ExtraData.minilabFolder.isEmpty() ? f.MakeFileName(0, 9, QString())
                                                             : f.ExtraData.minilabFolder.text());
    } catch (...) {
        // EndMiniLab is sent on both paths, so the busy state is cleared before an exception
        // leaves.
        f.SetBusy(EndMiniLab);
        throw;
    }
    f.SetBusy(EndMiniLab);
}

// The dialog edits the form's record in place, and only an OK changes it.
void tminilab::Minilabdefaultsclick() { Develop().Execute(form_.ConfigData.minilab); }

// The same wizard object is shown each time, since it is created on first use and kept.
void tminilab::MinilabWizard1Click() { Wizard().Execute(); }

// ---------------------------------------------------------------------------

void PlaceMiniLab(TForm1& form)
{
    form.MiniLab = std::make_unique<tminilab>(form);
    tminilab* m = form.MiniLab.get();
    // Several spellings of each caption map to the same command, so the entry matches whichever
    // caption the menus carry. With no exclusions, every menu is searched.
    ConnectMenuCommands(&form, {
        {QStringLiteral("Run MiniLab Using Defaults"), [m] { m->N90degreesclockwise1Click(); }},
        {QStringLiteral("MiniLab &Defaults..."), [m] { m->Minilabdefaultsclick(); }},
        {QStringLiteral("MiniLab Defaults..."), [m] { m->Minilabdefaultsclick(); }},
        {QStringLiteral("&Minilab Wizard..."), [m] { m->MinilabWizard1Click(); }},
        {QStringLiteral("Minilab Wizard..."), [m] { m->MinilabWizard1Click(); }},
        {QStringLiteral("MiniLab Wizard"), [m] { m->MinilabWizard1Click(); }},
    });
}

} // namespace lumvane
