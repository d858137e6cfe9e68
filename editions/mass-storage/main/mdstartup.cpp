// MD-Lumvane's start and close: the program's main block, the window's
// initialisation with its seven records, the first showing, the deferred
// start with the start-up import, the close request and the close, the
// Stop and Preferences buttons and the help page.

#include "editions/mass-storage/main/mdform.h"
#include "editions/mass-storage/main/mdprogram.h"

#include "app/printing/printcommands.h"
#include "app/retouch/retouchpanels.h"
#include "app/runprogram.h"
#include "app/startup.h"
#include "library/pixel/retoucher.h"
#include "library/print/conman.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/clock.h"
#include "platform/edition.h"
#include "platform/guard.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>

namespace lumvane::md {

int RunProgram(int argc, char** argv)
{
    Edition::setCurrent(EditionId::MD);
    // Tpreferences and Tchecknew are made when first used.
    return RunMainWindow(argc, argv, [] { return std::make_unique<TForm1>(); }, 1000);
}

// ---------------------------------------------------------------------------
// Start-up

void TForm1::readRecordsAtStart(const QStringList& arguments)
{
    DebugCheckpoint(QStringLiteral("Starting init"));
    RegConfig = std::make_unique<tregconfig>();
    for (const char* point : {"init1", "init2", "init4"})
        DebugCheckpoint(QString::fromLatin1(point));
    Records.ReadAtStart(Store(), [&](mdrecord which) {
        switch (which) {
        case mdrecord::Config: DebugCheckpoint(QStringLiteral("init5")); break;
        case mdrecord::AutoCapture:
            AutoStartCapture = ParseStartSwitches(arguments.value(0), !arguments.isEmpty(),
                                                  Records.AutoCaptureData.runAtStart != 0)
                                   .autoStartCapture;
            DebugCheckpoint(QStringLiteral("init6"));
            break;
        case mdrecord::CapData: DebugCheckpoint(QStringLiteral("init7")); break;
        case mdrecord::Extra: break;
        case mdrecord::Mdl: {
            // The side panel takes its stored width at once.
            const int panel = std::max(Records.CardCaptureData.sidePanelWidth, pagecontrol1->minimumWidth());
            Splitter1->setSizes({std::max(width() - panel, 1), panel});
            DebugCheckpoint(QStringLiteral("init8"));
            break;
        }
        case mdrecord::DiskMan: DebugCheckpoint(QStringLiteral("init9")); break;
        case mdrecord::Contact: DebugCheckpoint(QStringLiteral("registry read OK")); break;
        }
    });
}

void TForm1::InitMainWindow(const QStringList& arguments)
{
    DebugStart = ParseStartSwitches(arguments.value(0), !arguments.isEmpty(), false).debugStart;

    startup::Block(startup::RegistryText, [&] { readRecordsAtStart(arguments); });

    DebugCheckpoint(QStringLiteral("init15"));
    try {
        MakeDailyFolder();
    } catch (...) {
    }

    startup::Block(startup::ManagerText, [&] {
        // The contact-sheet composer is made with the window.
        NewJpegImage();
        CreateDiskManager();
        DiskManager->OnDelete = [this](tdiskthumbmanager*) { DeleteSelectedDiskPictures1Click(); };
        DiskManager->SetFilter(diskfilter::Default());
    });

    DebugCheckpoint(QStringLiteral("init10"));
    startup::Block(startup::ThumbText, [&] {
        // PrintQueue, the print buffer, is made with the window.
        DebugCheckpoint(QStringLiteral("init14"));
        Retoucher = std::make_unique<tretoucher>();
    });

    startup::Block(startup::Init1Text, [&] { CurrentPictureNumber = 0; });

    ActivityFlags.fill(false);
    StopRequested = false;

    startup::Block(startup::Init2Text, [&] {
        initViews(Records.ConfigData.windowState);
    });

    initFolder(Records.ExtraData.browserFolder.text());
    initTree();

    startup::Block(startup::Init3Text, [&] {
        DebugCheckpoint(QStringLiteral("init18"));
        PrintCommands->ApplyContactSettings();
        ContactSheet->OnSheetFull = [this](print::tconman&) { SaveContactSheet(); };
    });

    DebugCheckpoint(QStringLiteral("Init Complete"));
}

void TForm1::FormShow()
{
    TabSheet12->setFocus();
    DebugCheckpoint(QStringLiteral("Starting FormShow"));
    DebugCheckpoint(QStringLiteral("Part 4 OK"));
    DebugCheckpoint(QStringLiteral("Part 5 OK"));
    CheckDisplayDepth(QStringLiteral(
        "The System is running with 256 or fewer colors. Lumvane will perform all image manipulation in 24-bit "
        "color. However it will be unable to display all these colors and some screen corruption will occur."));
    DebugCheckpoint(QStringLiteral("Entering part 6"));
    try {
        DebugCheckpoint(QStringLiteral("Part 6/1 OK"));
        ShowFileStatus(QString(), 0);
        DebugCheckpoint(QStringLiteral("Part 6/2 OK"));
        SettingsToControls();
        DebugCheckpoint(QStringLiteral("Part 6/3 OK"));
        if (QWidget* page = PageOfStoredNumber(Records.ConfigData.startPage))
            pagecontrol1->setCurrentWidget(page);
        pagecontrol1Change();
        if (DiskManager)
            DiskManager->Active = true;
        DebugCheckpoint(QStringLiteral("Part 6/4 OK -- ") + BrowserFolder);
        DebugCheckpoint(QStringLiteral("Part 6/5 OK"));
    } catch (...) {
        showMessage(QString::fromLatin1(startup::Init6Text));
        showException(std::current_exception());
        return;
    }
    DebugCheckpoint(QStringLiteral("FormShow complete"));
    SetZoom(4);
    Timer3->start(clockService().timerMs(1000));
}

void TForm1::Timer3Timer()
{
    Timer3->stop();
    const bool autoload = Records.DiskManData.autoload != 0;
    if (DiskManager)
        DiskManager->SetAutoLoad(autoload);
    CheckBoxAutoload->setChecked(autoload);
    if (!AutoStartCapture)
        return;
    StopRequested = true;
    WaitPumping(250);
    if (Records.AutoCaptureData.runMinimized) {
        setWindowState(windowState() | Qt::WindowMinimized);
        StopRequested = false;
        WaitPumping(1000);
    }
    AutoCapture3Click();
    BitBtn1Click();
}

// ---------------------------------------------------------------------------
// Close

bool TForm1::FormCloseQuery()
{
    const bool canClose = SetBusy(16);
    // A running import is stopped, whatever the answer.
    if (Records.AutoCaptureData.running && ImportStartStop)
        ImportStartStop();
    return canClose;
}

void TForm1::FormClose()
{
    StopRequested = true;
    if (DiskManager)
        DiskManager->StopLoading();

    // Only an empty day or month folder this run made goes; the picture
    // folder root never does.
    QDir::setCurrent(QStringLiteral("/"));
    try {
        Names.RemoveEmptyDestination();
    } catch (...) {
    }

    ControlsToSettings();

    const Qt::WindowStates state = windowState();
    Records.ConfigData.windowState = state & Qt::WindowMinimized ? 1 : state & Qt::WindowMaximized ? 2 : 0;
    Records.ConfigData.startPage = 1;
    if (const int number = StoredPageNumber(pagecontrol1->currentWidget()); number >= 0)
        Records.ConfigData.startPage = number;
    Records.ConfigData.lastClose = toRecordDateTime(clockService().now());

    // A record that cannot be written is reported; the others are still
    // written and the close goes on.
    if (RegConfig)
        Records.WriteAtClose(Store(), [&](mdrecord which) {
            if (which == mdrecord::Extra)
                Records.ExtraData.browserFolder.set(BrowserFolder.left(255));
            else if (which == mdrecord::Mdl)
                Records.CardCaptureData.sidePanelWidth = pagecontrol1->width();
        });

    guarded([&] { PrintCommands->PrintBufferAtClose(); });

    Label1->setText(QStringLiteral(" Resetting camera"));
    Panel1->repaint();
    RegConfig.reset();
}

void TForm1::ToolButton4Click()
{
    StopRequested = true;
    if (Records.AutoCaptureData.running && ImportStartStop)
        ImportStartStop();
    if (DiskManager)
        DiskManager->StopLoading();
}

// ---------------------------------------------------------------------------
// Buttons

void TForm1::BitBtn2Click()
{
    const bool ok = EditSettings();
    // The stored layout goes to the print buffer whatever the answer (it
    // refuses while a page is open, and the composer then stays as it is).
    PrintCommands->ApplyPrintSettings();
    // Cancel keeps the sheet in progress.
    if (ok) {
        ContactSheet->DiscardSheet();
        PrintCommands->ApplyContactSettings();
    }
}

void TForm1::BitBtn1Click() { ImportStartStop(); }

} // namespace lumvane::md
