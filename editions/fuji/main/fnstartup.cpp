// FN-Lumvane's start and close: the program's main block, the window's
// initialisation with the Fuji engine and the seven records, the first
// showing, the deferred start, the close request and the close.

#include "editions/fuji/main/fnform.h"

#include "app/ftp/ftppublisher.h"
#include "app/movie/minimovie.h"
#include "app/printing/printcommands.h"
#include "app/retouch/retouchpanels.h"
#include "app/runprogram.h"
#include "app/startup.h"
#include "app/timedcapture/lumvaneconf.h"
#include "editions/fuji/camera/fujicamint.h"
#include "editions/fuji/main/fncampanel.h"
#include "editions/fuji/thumbmanager.h"
#include "library/pixel/retoucher.h"
#include "library/ui/diskthumbmanager.h"
#include "library/ui/foldertree.h"
#include "platform/clock.h"
#include "platform/edition.h"
#include "platform/guard.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>

namespace lumvane::fn {

// The edition is set before RunMainWindow, so the window built by the factory already sees FN as
// the current edition.
int RunProgram(int argc, char** argv)
{
    Edition::setCurrent(EditionId::FN);
    // The FTP progress window and Internet Preferences are made with the
    // window, the firewall settings on first use.
    return RunMainWindow(argc, argv, [] { return std::make_unique<TForm1>(); }, 650);
}

// ---------------------------------------------------------------------------
// Start-up

void TForm1::readRecordsAtStart(const QStringList& arguments)
{
    DebugCheckpoint(QStringLiteral("Starting init"));
    // A fresh tregconfig goes into RegConfig before any record is read through Store().
    RegConfig = std::make_unique<fn::tregconfig>();
    for (const char* point : {"init1", "init2", "init3", "init4"})
        DebugCheckpoint(QString::fromLatin1(point));
    // The callback runs once per record named by fnrecord; the FtpConfig record gets no
    // checkpoint.
    Records.ReadAtStart(Store(), [&](fnrecord which) {
        switch (which) {
        case fnrecord::Config: DebugCheckpoint(QStringLiteral("init5")); break;
        case fnrecord::AutoCapture:
            // Computed inside the AutoCapture case so that runAtStart is the stored value; the
            // switches in the first argument are combined with it.
            AutoStartCapture = ParseStartSwitches(arguments.value(0), !arguments.isEmpty(),
                                                  Records.AutoCaptureData.runAtStart != 0)
                                   .autoStartCapture;
            DebugCheckpoint(QStringLiteral("init6"));
            break;
        case fnrecord::CapData: DebugCheckpoint(QStringLiteral("init7")); break;
        case fnrecord::Extra: DebugCheckpoint(QStringLiteral("init8")); break;
        case fnrecord::DiskMan: DebugCheckpoint(QStringLiteral("init9")); break;
        case fnrecord::Contact: DebugCheckpoint(QStringLiteral("registry read OK")); break;
        case fnrecord::FtpConfig: break;
        }
    });
}

void TForm1::InitMainWindow(const QStringList& arguments)
{
    // False is passed as the stored setting, so only the start switches decide DebugStart.
    DebugStart = ParseStartSwitches(arguments.value(0), !arguments.isEmpty(), false).debugStart;

    startup::Block(startup::RegistryText, [&] { readRecordsAtStart(arguments); });

    startup::Block(startup::ManagerText, [&] {
        NewJpegImage();
        CreateDiskManager();
    });

    DebugCheckpoint(QStringLiteral("init10"));
    // The engine block needs the records, so it must come after the registry block. The thumbnail
    // block needs the engine, so it comes after this one.
    startup::Block(startup::EngineText, [&] {
        // Example: speed choice 3 (38400) gives index 9. The same index goes to EngineSpeed and to
        // the engine.
        const uint8_t speed = FastSpeedIndexOf(Records.ConfigData.speedChoice);
        EngineSpeed = speed;
        FujiEngine = std::make_unique<tfujiCameraProtocolEngine>(Records.ConfigData.portName.text(), false, speed);
    });

    startup::Block(startup::ThumbText, [&] {
        DebugCheckpoint(QStringLiteral("init11"));
        // The picture list is given the engine by reference, so FormClose destroys FujiThumbs
        // before FujiEngine.
        FujiThumbs = std::make_unique<tthumbmanager>(*FujiEngine, Records.ConfigData.cacheFolder);
        DebugCheckpoint(QStringLiteral("init12"));
        DebugCheckpoint(QStringLiteral("init13"));
        DebugCheckpoint(QStringLiteral("init14"));
        Retoucher = std::make_unique<tretoucher>();
    });

    guarded([&] { DebugCheckpoint(QStringLiteral("init15")); });
    // A daily folder that cannot be made does not stop the start; the exception is dropped.
    try {
        MakeDailyFolder();
    } catch (...) {
    }

    startup::Block(startup::Init1Text, [&] {
        // Reset before the Lumvane block hands ConfigData.lumvane to LumvaneManager.
        Records.ConfigData.lumvane.nextPictureNumber = 0;
        tfncamerapanel* panel = FnCameraPanel.get();
        // Each fetched thumbnail's index and stop flag are passed on to the camera panel that is
        // held at this point.
        FujiThumbs->OnThumbnail = [panel](tthumbmanager*, int index, bool& stop) {
            panel->CameraThumbFetched(index, stop);
        };
        lumvane::TForm1::CurrentCameraPicture = 0;
        // Both selection copies are cleared, one byte per camera picture.
        for (auto& selection : FnCameraSelection)
            selection.fill(0);
    });

    startup::Block(startup::LumvaneText, [&] {
        LumvaneManager->SetSettings(Records.ConfigData.lumvane);
        CameraPictureCount = 0;
        ActivityFlags.fill(false);
        // The ninth flag lives outside ActivityFlags, so it needs its own clearing.
        CopyFlag = false;
        StopRequested = false;
    });

    startup::Block(startup::Init2Text, [&] {
        // The stored state uses the 0/1/2 coding written by FormClose.
        initViews(Records.FtpConfigData.windowState);
    });

    initFolder(Records.ExtraData.browserFolder.text());
    if (!BrowserFolder.isEmpty()) {
        // The tree's folder is preferred, and BrowserFolder is used when the tree has none.
        // Example: "c:/pics" shows as "  C:/pics".
        QString shown = directoryoutline1->Folder().isEmpty() ? BrowserFolder : directoryoutline1->Folder();
        if (!shown.isEmpty())
            shown[0] = shown[0].toUpper();
        Label27->setText(QStringLiteral("  ") + shown);
    }
    initTree();

    startup::Block(startup::Init3Text, [&] {
        CheckBoxJpg->setChecked(Records.DiskManData.filterJpg != 0);
        CheckBoxFolders->setChecked(Records.DiskManData.filterFolders != 0);
        CheckBox22Click();
        DebugCheckpoint(QStringLiteral("init18"));
        MiniMovie = std::make_unique<tminimovie>();
        PrintCommands->ApplyContactSettings();
        ZoomMode = 4;
    });

    // Example: a stored size of 7 with five entries in the box selects entry 0. The record itself
    // keeps the value 7.
    ComboBox4->setCurrentIndex(Records.ConfigData.pictureSize < ComboBox4->count() ? Records.ConfigData.pictureSize
                                                                                   : 0);
    // An out-of-range timed size is corrected in the record, so a 0 is written back at close.
    if (Records.ContactData.timedPictureSize < 0 || Records.ContactData.timedPictureSize >= TimedPictureSizes)
        Records.ContactData.timedPictureSize = 0;
    ComboBox5->setCurrentIndex(Records.ContactData.timedPictureSize);
    DebugCheckpoint(QStringLiteral("Init Complete"));
}

void TForm1::FormShow()
{
    DebugCheckpoint(QStringLiteral("Starting FormShow"));
    DebugCheckpoint(QStringLiteral("Part 4 OK"));
    DebugCheckpoint(QStringLiteral("Part 5 OK"));
    CheckDisplayDepth(QStringLiteral(
        "The System is running with 256 or fewer colors. FN-Lumvane will perform all image manipulation "
        "in 24-bit color. However it will be unable to display all these colors and some screen "
        "corruption will occur."));
    DebugCheckpoint(QStringLiteral("Entering part 6"));
    try {
        DebugCheckpoint(QStringLiteral("Part 6/1 OK"));
        ShowFileStatus(QString(), 0);
        DebugCheckpoint(QStringLiteral("Part 6/2 OK"));
        SettingsToControls();
        DebugCheckpoint(QStringLiteral("Part 6/3 OK"));
        // With no page for the stored number (0, 11, 12 or unknown), the current page is left as
        // it is.
        if (QWidget* page = PageOfStoredNumber(Records.ConfigData.startPage))
            pagecontrol1->setCurrentWidget(page);
        SetSidePanelWidth(true);
        if (DiskManager)
            DiskManager->Active = true;
        DebugCheckpoint(QStringLiteral("Part 6/4 OK -- ") + BrowserFolder);
        DebugCheckpoint(QStringLiteral("Part 6/5 OK"));
        ScrollBox1->setAttribute(Qt::WA_OpaquePaintEvent);
    } catch (...) {
        showMessage(QString::fromLatin1(startup::Init6Text));
        showException(std::current_exception());
        return;
    }
    DebugCheckpoint(QStringLiteral("FormShow complete"));
    // Timer3 acts once, because Timer3Timer stops it first.
    Timer3->start(clockService().timerMs(1000));
}

void TForm1::Timer3Timer()
{
    Timer3->stop();
    if (DiskManager)
        DiskManager->SetAutoLoad(Records.DiskManData.autoload != 0);
    // The checkbox is ticked whatever the record's autoload value is.
    CheckBoxAutoload->setChecked(true);
    if (!AutoStartCapture)
        return;
    StopRequested = true;
    WaitPumping(250);
    // When minimized, StopRequested is cleared again before the second wait and the start.
    if (Records.AutoCaptureData.runMinimized) {
        setWindowState(windowState() | Qt::WindowMinimized);
        StopRequested = false;
        WaitPumping(1000);
    }
    if (StartAutoCapture)
        StartAutoCapture();
}

// ---------------------------------------------------------------------------
// Close

bool TForm1::FormCloseQuery()
{
    // The answer is taken first: a close while a capture runs is refused,
    // and the capture is stopped so that the next close succeeds.
    const bool canClose = SetBusy(BusyQuery);
    if (StopCaptures)
        StopCaptures();
    return canClose;
}

void TForm1::FormClose()
{
    // Set first, so that running loops see the request before the disk manager and the dial-up
    // link are stopped.
    StopRequested = true;
    if (DiskManager)
        DiskManager->StopLoading();
    if (Ftp)
        guarded([&] { Ftp->DialUpLink.reset(); });

    // Settings are gathered from the manager and the controls before the records are written.
    LumvaneManager->GetSettings(Records.ConfigData.lumvane);
    ControlsToSettings();

    const Qt::WindowStates state = windowState();
    // Example: a window that is both minimized and maximized is stored as 1, because minimized is
    // tested first.
    Records.FtpConfigData.windowState = state & Qt::WindowMinimized ? 1 : state & Qt::WindowMaximized ? 2 : 0;
    Records.ConfigData.startPage = StoredPageNumber(pagecontrol1->currentWidget());
    Records.ConfigData.lastClose = toRecordDateTime(clockService().now());

    if (RegConfig)
        Records.WriteAtClose(Store(), [&](fnrecord which) {
            if (which == fnrecord::Extra) {
                const QString folder = directoryoutline1->Folder().isEmpty() ? BrowserFolder
                                                                              : directoryoutline1->Folder();
                // Set as the Extra record is written, cut to its first 255 characters.
                Records.ExtraData.browserFolder.set(folder.left(255));
            }
        });

    guarded([&] { PrintCommands->PrintBufferAtClose(); });

    Label1->setText(QStringLiteral(" Resetting camera"));
    Panel1->repaint();
    if (FujiEngine) {
        try {
            // A failed speed reset is ignored so that the close continues.
            FujiEngine->ResetSpeed();
        } catch (...) {
        }
    }
    // The camera callbacks are cleared before the picture list and engine they use are destroyed.
    CameraThumbnail = nullptr;
    FetchCameraPicture = nullptr;
    StepCameraPicture = nullptr;
    // The picture list deletes its cache files; the engine closes its port.
    FujiThumbs.reset();
    FujiEngine.reset();
    // The store goes last, after WriteAtClose has used it.
    RegConfig.reset();
}

} // namespace lumvane::fn
