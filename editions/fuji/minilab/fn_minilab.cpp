/*
 * Builds FN-Lumvane's MiniLab onto the main window. A QObject child of the window owns the
 * tfnminilab, and FnMiniLab finds it again by object name. PlaceFnMiniLab fills the window's
 * wizard and dialog hooks and rewires the MiniLab menu entries to guarded handlers. tfnminilab
 * answers the shared wizard's host questions from the window's records, camera selection and Fuji
 * engine, and creates its three dialogs on first use. RunMiniLab bends the saving settings and the
 * selection, then fetches each chosen picture. Scope guards restore the settings and end the busy
 * state on every exit path, early returns included.
 */
#include "editions/fuji/minilab/fn_minilab.h"

#include "app/browser/diskcommands.h"
#include "app/ftp/firewallcfg.h"
#include "app/ftp/ftppublisher.h"
#include "app/ftp/hostsetup.h"
#include "app/menubutton.h"
#include "app/timedcapture/lumvaneconf.h"
#include "editions/fuji/camera/fujicamint.h"
#include "editions/fuji/main/fncampanel.h"
#include "editions/fuji/main/fnform.h"
#include "editions/fuji/thumbmanager.h"
#include "editions/fuji/ui/fn_connectionwiz.h"
#include "editions/fuji/ui/lumvaneadv.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/guard.h"
#include "platform/prompt.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace lumvane::fn {

namespace {

// Keeps the window's MiniLab for the window's lifetime.
class MiniLabHolder : public QObject {
public:
    // Parented to the form, so Qt deletes the holder, and with it the MiniLab its unique_ptr owns,
    // when the window is destroyed.
    explicit MiniLabHolder(TForm1& form) : QObject(&form), miniLab(std::make_unique<tfnminilab>(form))
    {
        // FnMiniLab looks for exactly this name among the window's direct children, so the two
        // must stay equal.
        setObjectName(QStringLiteral("FnMiniLab"));
    }
    std::unique_ptr<tfnminilab> miniLab;
};

// Runs handler for every menu entry of that caption (in place of what the
// shared window connected).
void hook(TForm1& form, const QString& caption, const std::function<void()>& handler)
{
    for (QAction* action : form.findChildren<QAction*>()) {
        if (action->text() != caption)
            continue;
        // Drops every slot on triggered, the shared window's included, so only handler runs.
        // Hooking a caption twice replaces the handler instead of stacking it.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        // The form is the connection's context object, so the connection ends when the form is
        // destroyed.
        QObject::connect(action, &QAction::triggered, &form, guardedHandler(handler));
    }
}

} // namespace

tfnminilab::tfnminilab(TForm1& form) : form_(form) {}

tfnminilab::~tfnminilab() = default;

lumvane::TForm1& tfnminilab::Form() { return form_; }

Tminilabwiz& tfnminilab::Wizard()
{
    // Created once and kept, so later opens reuse the same wizard object and its member state.
    if (!wizard_)
        wizard_ = std::make_unique<Tminilabwiz>(*this);
    return *wizard_;
}

Tconnectionwiz& tfnminilab::ConnectionWiz()
{
    if (!connectionWiz_) {
        connectionWiz_ = std::make_unique<Tconnectionwiz>(&form_);
        // The wizard's camera model report is written straight into the window's CameraModel.
        connectionWiz_->OnCameraModel = [this](const QString& model) { form_.CameraModel = model; };
    }
    return *connectionWiz_;
}

Tlumvaneadv& tfnminilab::Advanced()
{
    if (!advanced_) {
        advanced_ = std::make_unique<Tlumvaneadv>(&form_);
        // The window's own Internet settings command runs first, then the manager's settings are
        // read back into the dialog's copy so its changes show. The read-back is skipped when
        // there is no manager.
        advanced_->InternetSettings = [this](tlumvanesettings& settings) {
            form_.InternetSettings1Click();
            if (form_.LumvaneManager)
                form_.LumvaneManager->GetSettings(settings);
        };
        advanced_->FirewallSettings = [this](tftpconfigdata& ftp) {
            // A fresh dialog on the stack for each call, run over the caller's FTP data.
            Tfirewallcfg dialog(&form_);
            dialog.Execute(ftp);
        };
    }
    return *advanced_;
}

// ---------------------------------------------------------------------------
// The hosts' questions

int tfnminilab::GetPictureCount() { return form_.FujiEngine->GetPictureCount(); }

// A fixed cap, while GetPictureCount reports what the engine holds, so callers clamp with
// std::min.
int tfnminilab::MaxPictures() const { return MaxCameraPictures; }

// Row 0 of the selection, returned by reference so the wizard sets entries in place. The row has
// MaxCameraPictures + 1 entries, so n must stay within 0..MaxCameraPictures because it is used
// unchecked.
u8& tfnminilab::Selected(int n) { return form_.FnCameraSelection[0][static_cast<size_t>(n)]; }

tminilabdefaults& tfnminilab::Defaults() { return form_.Records.ConfigData.minilab; }

QString tfnminilab::MiniLabFolder() const { return form_.Records.ExtraData.minilabFolder.text(); }

void tfnminilab::SetMiniLabFolder(const QString& folder) { form_.Records.ExtraData.minilabFolder.set(folder); }

std::function<void()> tfnminilab::KeepRecords()
{
    // The records are captured by value now, and calling the returned function writes those copies
    // back over whatever changed in between.
    return [this, config = form_.Records.ConfigData, extra = form_.Records.ExtraData] {
        form_.Records.ConfigData = config;
        form_.Records.ExtraData = extra;
    };
}

void tfnminilab::ShowResultFolder(const QString& folder)
{
    // Runs the window's Pictures on Disk command before pointing the browser at the folder.
    form_.PicturesonDisk1Click();
    ShowFolderInBrowser(form_, folder);
}

QString tfnminilab::CardCopyName(int k, const QString& cardName)
{
    return form_.Names.MakeFileName(k, nkCardCopy, cardName, QStringLiteral("jpg"));
}

void tfnminilab::BeginCardCopy() { form_.SetBusy(BeginCopy); }

void tfnminilab::EndCardCopy() { form_.SetBusy(EndCopy); }

void tfnminilab::ShowSavingPanel() { form_.ShowSidePageWide(form_.SidePage(5)); }

void tfnminilab::PressToday()
{
    // Does nothing when the window has no DiskCommands.
    if (form_.DiskCommands)
        form_.DiskCommands->BitBtn7Click();
}

// ---------------------------------------------------------------------------
// The run

void tfnminilab::RunMiniLab(const std::vector<u8>& choice)
{
    TForm1& f = form_;
    // Flushes the controls first so the snapshot below holds what the user currently sees; Restore
    // later writes that snapshot back to the controls.
    f.ControlsToSettings();
    auto& selection = f.FnCameraSelection[0];
    const tconfigdata keptConfig = f.Records.ConfigData;
    const auto keptSelection = selection;
    // Entry 0 is left as it is. Entries beyond choice are cleared: a choice of size 4 selects at
    // most pictures 1 to 3.
    for (size_t n = 1; n < selection.size(); ++n)
        selection[n] = n < choice.size() ? choice[n] : 0;
    // Declared after the snapshots it refers to, so it is destroyed before them. Its destructor
    // runs on every return below, putting back ConfigData and the selection but not ExtraData.
    const struct Restore {
        TForm1& f;
        const tconfigdata& config;
        const std::array<u8, MaxCameraPictures + 1>& selection;
        ~Restore()
        {
            f.Records.ConfigData = config;
            f.FnCameraSelection[0] = selection;
            f.SettingsToControls();
        }
    } restore{f, keptConfig, keptSelection};

    // With no MiniLab folder, the user's own output folder and daily-folder setting stay in force.
    if (!f.Records.ExtraData.minilabFolder.isEmpty()) {
        f.Records.ConfigData.outputFolder = f.Records.ExtraData.minilabFolder;
        f.Records.ConfigData.dailyFolder = 0;
    }
    // The MiniLab saves what it fetches.
    f.Records.ConfigData.saveJpeg = 1;
    f.SettingsToControls();
    tfncamerapanel& panel = *f.FnCameraPanel;
    // Thumbnails come only when the defaults ask and no stop is pending. The next check catches a
    // stop raised while they loaded.
    if (f.Records.ConfigData.minilab.fetchThumbnails && !f.StopRequested)
        panel.ShowThumbnails1Click();
    if (f.StopRequested)
        return;
    // When the busy state is refused the run ends here, and Restore still undoes the bent
    // settings.
    if (!f.SetBusy(2))
        return;
    // Declared only after SetBusy succeeded, so SetBusy(3) pairs with a successful begin. It is
    // destroyed before Restore.
    const struct End {
        TForm1& f;
        ~End() { f.SetBusy(3); }
    } end{f};
    const int count = std::min(GetPictureCount(), MaxCameraPictures);
    for (int n = 1; n <= count && !f.StopRequested; ++n) {
        if (!selection[static_cast<size_t>(n)])
            continue;
        panel.FetchCameraPicture(n);
        // Lets the Stop button be handled between fetches, so StopRequested can end the loop
        // before the next picture.
        QCoreApplication::processEvents();
    }
}

void tfnminilab::N90degreesclockwise1Click()
{
    TForm1& f = form_;
    // A refused begin only warns; nothing else runs.
    if (!f.SetBusy(BeginMiniLab)) {
        warningBox(MiniLabBusyText());
        return;
    }
    // Ends the MiniLab state after ShowResultFolder too, since destruction happens at the
    // function's end.
    const struct End {
        TForm1& f;
        ~End() { f.SetBusy(EndMiniLab); }
    } end{f};
    f.MakeDailyFolder();
    const int count = std::min(GetPictureCount(), MaxPictures());
    // Sized MaxPictures() + 1 so index n is picture n and index 0 stays 0. With 5 pictures,
    // entries 1 to 5 become 1.
    std::vector<u8> choice(static_cast<size_t>(MaxPictures()) + 1, 0);
    for (int n = 1; n <= count; ++n)
        choice[static_cast<size_t>(n)] = 1;
    // Set in the stored defaults before RunMiniLab takes its snapshot, so its restore keeps them
    // rather than undoing them.
    Defaults().fetchThumbnails = 1;
    Defaults().print = 0;
    RunMiniLab(choice);
    // An empty MiniLab folder means the run saved into the window's regular destination.
    ShowResultFolder(MiniLabFolder().isEmpty() ? f.DestinationFolder() : MiniLabFolder());
}

void tfnminilab::MinilabWizard1Click() { Wizard().Execute(); }

QString tfnminilab::ConnectionWizard()
{
    QString port;
    // A failed or cancelled wizard gives an empty string whatever was written into port.
    if (!ConnectionWiz().Execute(*form_.FujiEngine, port))
        return QString();
    return port;
}

void tfnminilab::SpeedButton8Click()
{
    TForm1& f = form_;
    if (!f.Idle() || !f.LumvaneManager)
        return;
    // The manager's settings are read, the controls flushed, and the dialog run over both. The
    // settings are then handed back to the manager and the controls refreshed from the records.
    tlumvanesettings settings{};
    f.LumvaneManager->GetSettings(settings);
    f.ControlsToSettings();
    Advanced().Execute(settings, f.Records.ContactData, f.Records.FtpConfigData, f.Records.CapData, true);
    f.LumvaneManager->SetSettings(settings);
    f.SettingsToControls();
}

// ---------------------------------------------------------------------------

tfnminilab* FnMiniLab(TForm1& form)
{
    // The static_cast relies on this name being used only by a MiniLabHolder among the window's
    // direct children.
    auto* holder = static_cast<MiniLabHolder*>(form.findChild<QObject*>(QStringLiteral("FnMiniLab"), Qt::FindDirectChildrenOnly));
    return holder ? holder->miniLab.get() : nullptr;
}

void PlaceFnMiniLab(TForm1& form)
{
    auto* holder = new MiniLabHolder(form);
    tfnminilab* m = holder->miniLab.get();
    // The hooks keep a raw pointer, valid as long as the holder lives, which is the form's
    // lifetime.
    form.MinilabWizard = [m] { m->MinilabWizard1Click(); };
    form.AdvancedLumvane = [m] { m->SpeedButton8Click(); };
    form.RunConnectionWizard = [m] { return m->ConnectionWizard(); };

    // The MiniLab button's menu: "Fetch All Pictures From Camera and Save"
    // in place of the run with the defaults; the Camera menu has the same
    // command.
    const auto fetchAll = [m] { m->N90degreesclockwise1Click(); };
    // Renamed before hooking, because hook matches by caption and must catch these entries under
    // their new name.
    for (QAction* action : form.findChildren<QAction*>())
        if (action->text() == QLatin1String("Run MiniLab Using Defaults"))
            action->setText(QStringLiteral("Fetch All Pictures From Camera and Save"));
    hook(form, QStringLiteral("Fetch All Pictures From Camera and Save"), fetchAll);
    // The Camera menu entry uses a different caption, so hook leaves it alone and it is connected
    // directly. Nothing is added when the menu bar has no Camera1 menu.
    if (QMenu* camera = form.menuBar()->findChild<QMenu*>(QStringLiteral("Camera1"))) {
        QAction* item = camera->addAction(QStringLiteral("Fetch All Camera Pictures and Save"));
        item->setObjectName(QStringLiteral("N90degreesclockwise1"));
        QObject::connect(item, &QAction::triggered, &form, guardedHandler(fetchAll));
    }
    // Only set when the toolbar button exists.
    if (auto* button = form.findChild<QToolButton*>(QStringLiteral("BitBtn_11")))
        button->setToolTip(QStringLiteral("Minilab Wizard (right-click for more)"));
}

} // namespace lumvane::fn
