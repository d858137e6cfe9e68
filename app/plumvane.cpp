/*
 * Builds and runs the program's main window: the tool bar, the Picture and Browse pages, the side
 * panel and the status bar. At start-up it reads the stored records and creates the camera engine,
 * the thumbnail and disk-browser managers and the retoucher; at close it writes the records back
 * and releases those helpers. Start-up runs in order: the constructor, then InitMainWindow, then
 * FormShow on the first show, which starts Timer3 for the delayed zoom and AutoCapture start. Each
 * activity begins and ends through SetBusy, which keeps ActivityFlags, refuses begins that
 * conflict and drives the Stop button, the busy cursor and the status line.
 */
#include "app/plumvane.h"

#include "app/autocapture/autocapsettings.h"

#include "app/browser/diskcommands.h"
#include "app/camera/campanel.h"
#include "app/camera/formhost.h"
#include "app/ftp/ftppublisher.h"
#include "app/longpath.h"
#include "app/minilab/minilab.h"
#include "app/movie/minimovie.h"
#include "app/movie/moviepanel.h"
#include "app/naming/filenames.h"
#include "app/pabout.h"
#include "app/printing/printcommands.h"
#include "app/printing/slideshow.h"
#include "app/savenames.h"
#include "app/timedcapture/lumvaneadv.h"
#include "app/timedcapture/lumvaneconf.h"
#include "app/retouch/retouchpanels.h"
#include "app/startup.h"
#include "library/print/conman.h"
#include "library/print/pringraf.h"
#include "library/catalogue/imagecollection.h"
#include "library/ui/diskthumbmanager.h"
#include "library/pixel/retoucher.h"
#include "library/ui/dialogs/dialogkit.h"
#include "camera/qv/qvengine.h"
#include "camera/thumbmanager.h"
#include "library/ui/drawgrid1.h"
#include "library/ui/foldertree.h"
#include "platform/clock.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "platform/guard.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QStyle>
#include <QTreeView>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace lumvane {

namespace {

using startup::Block;
// Each text is passed to startupBlock as the failure text of one start-up stage.
const char* const kRegistryText = startup::RegistryText;
const char* const kManagerText = startup::ManagerText;
const char* const kEngineText = startup::EngineText;
const char* const kThumbText = startup::ThumbText;
const char* const kInit1Text = startup::Init1Text;
const char* const kLumvaneText = startup::LumvaneText;
const char* const kInit2Text = startup::Init2Text;
const char* const kInit3Text = startup::Init3Text;
const char* const kInit6Text = startup::Init6Text;

template <class F>
void startupBlock(const char* failureText, F&& body)
{
    Block(failureText, std::forward<F>(body));
}

// The activity each code begins or ends, and what refuses a begin.
struct BusyCode {
    int flag;
    bool begin;
};
// Indexed by SetBusy's code: an even code begins a flag and the next odd code ends it. The flags
// come in the order 0, 1, 4, 5, 2, 3, 6, 7, so code 12 begins flag 6 and code 13 ends it.
constexpr BusyCode kBusyCodes[16] = {
    {0, true}, {0, false}, {1, true}, {1, false}, {4, true}, {4, false}, {5, true}, {5, false},
    {2, true}, {2, false}, {3, true}, {3, false}, {6, true}, {6, false}, {7, true}, {7, false},
};
// Bit i set: flag i refuses the begin of the flag at this index.
constexpr unsigned kRefusedBy[8] = {
    0b110011, // 0 camera thumbnails: 0, 1, 4, 5
    0b110111, // 1 camera pictures: 0, 1, 2, 4, 5
    0b110111, // 2 spare
    0b111111, // 3 MiniLab: 0 to 5
    0b110111, // 4 timed capture
    0b110111, // 5 AutoCapture
    0,        // 6 disk browser thumbnails: never refused
    0,        // 7 disk batch: never refused
};
// The browser's thumbnails come and go by themselves: they leave a note on
// the status line in place.
constexpr int kThumbnailFlag = 6;


// A page whose tab is hidden can still be the current page, as designed; the
// tab bar must then draw no tab for it (it would draw the hidden tab's
// caption over the bar's edge).
class HiddenTabStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // A tab rectangle one pixel wide or less is taken as the hidden tab. The whole tab, its
        // shape and its label are all skipped for it.
        if ((element == CE_TabBarTab || element == CE_TabBarTabShape || element == CE_TabBarTabLabel) &&
            option->rect.width() <= 1)
            return;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

StartSwitches ParseStartSwitches(const QString& firstArgument, bool hasArgument, bool storedAutoStart)
{
    StartSwitches s;
    s.autoStartCapture = storedAutoStart;
    if (!hasArgument)
        return s;
    // Only the first argument counts, and upper-casing it makes the test case-blind. -DEBUGSTART
    // must match whole, while -AUTOCAP and -NOAUTO match as prefixes, so "-autocapture" turns
    // auto-start on.
    const QString arg = firstArgument.toUpper();
    s.debugStart = arg == QLatin1String("-DEBUGSTART");
    if (arg.left(8) == QLatin1String("-AUTOCAP"))
        s.autoStartCapture = true;
    if (arg.left(7) == QLatin1String("-NOAUTO"))
        s.autoStartCapture = false;
    return s;
}

// Maps the stored speed choice to the engine's fast speed index. Choices 0 and 3 both give 9, and
// an unknown choice falls back to 6, the same as choice 1.
int EngineSpeedIndex(int speedChoice)
{
    switch (speedChoice) {
    case 0: return 9;
    case 1: return 6;
    case 2: return 8;
    case 3: return 9;
    case 4: return 11;
    case 5: return 12;
    default: return 6;
    }
}

// Builds only the frame that every edition shares and centres the window on the primary screen's
// free area. The full constructor delegates here and then adds the rest.
TForm1::TForm1(FrameOnly, QWidget* parent)
    : QMainWindow(parent), Namer(std::make_unique<tfilenamer>(ConfigData, ExtraData, AutoCaptureData))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Edition::programName());
    resize(647, 497);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    buildFrame();
}

TForm1::TForm1(QWidget* parent) : TForm1(FrameOnly{}, parent)
{
    // The side pages and menus are built before the panels and commands below are created.
    buildKxFrame();
    buildTimedCapture();
    CreateFtpPublisher();
    // FN-Lumvane has no colour-correction page, and its retoucher takes a
    // new picture only while its page shows.
    RetouchPanels = std::make_unique<tretouchpanels>(*this, Edition::isFN());
    MoviePanel = std::make_unique<tmoviepanel>(*this);
    // Only the KX edition gets a camera host and panel. Elsewhere CameraPanel stays null, and
    // InitMainWindow then creates no engine.
    if (Edition::isKX()) {
        CameraHost = std::make_unique<tformcamerahost>(*this);
        // The panel receives the window's records, counters and the first camera selection.
        CameraPanel = std::make_unique<tcamerapanel>(
            *CameraHost, tcamerapanelfields{ConfigData, FtpConfigData, ExtraData, ContactData, CameraPictureCount,
                                            CameraSelection[0], CurrentCameraPicture});
        PlaceCameraPanel(*this, *CameraPanel);
    }
    PlaceDiskCommands(*this);
    PlacePrintCommands(*this);
    if (Edition::isKX())
        PlaceMiniLab(*this);
}

TForm1::~TForm1() = default;

void TForm1::buildBrowsePage()
{
    auto* layout = new QVBoxLayout(TabSheet12);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(4);
    BitBtn19 = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Refresh"));
    BitBtn19->setObjectName(QStringLiteral("BitBtn19"));
    BitBtn7 = new QPushButton(QStringLiteral("Today"));
    BitBtn7->setObjectName(QStringLiteral("BitBtn7"));
    connect(BitBtn19, &QPushButton::clicked, this, guardedHandler([this] { DiskCommands->BitBtn19Click(); }));
    connect(BitBtn7, &QPushButton::clicked, this, guardedHandler([this] { DiskCommands->BitBtn7Click(); }));
    bar->addWidget(BitBtn19);
    bar->addWidget(BitBtn7);
    auto* folderLine = new TPathLabel;
    // A long folder shows its end, where the folder's own name is, after "...".
    folderLine->setElideMode(Qt::ElideLeft);
    Label27 = folderLine;
    Label27->setObjectName(QStringLiteral("Label27"));
    Label27->setMinimumWidth(40);
    // The Ignored width lets the folder line shrink below its text, so a long path never widens
    // the bar; the left elision shortens it instead.
    Label27->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Label27->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bar->addWidget(Label27, 1);
    auto box = [&](QCheckBox*& field, const char* name, const char* caption) {
        field = new QCheckBox(QString::fromLatin1(caption));
        field->setObjectName(QString::fromLatin1(name));
        bar->addWidget(field);
    };
    box(CheckBoxFolders, "CheckBox22", "Folders");
    box(CheckBoxJpg, "CheckBox23", "JPG");
    box(CheckBoxCam, "CheckBox24", "CAM");
    box(CheckBoxAutoload, "CheckBox25", "Autoload");
    // The three filter boxes share one handler, which rebuilds the whole filter from all the
    // boxes.
    for (QCheckBox* c : {CheckBoxFolders, CheckBoxJpg, CheckBoxCam})
        connect(c, &QCheckBox::clicked, this, guardedHandler([this] { CheckBox22Click(); }));
    // Autoload goes straight to the manager. A click before the manager exists is dropped.
    connect(CheckBoxAutoload, &QCheckBox::clicked, this, [this](bool on) {
        guarded([&] {
            if (DiskManager)
                DiskManager->SetAutoLoad(on);
        });
    });
    layout->addLayout(bar);
    DrawGrid12 = new TDrawGrid1;
    DrawGrid12->setObjectName(QStringLiteral("DrawGrid12"));
    // The window's event filter sees the grid's resizes.
    DrawGrid12->installEventFilter(this); // its resizes lay the columns out again
    layout->addWidget(DrawGrid12, 1);
}

void TForm1::CheckBox22Click()
{
    // Movies are always listed; the boxes add the edition's other bits.
    int filter = diskfilter::AviFiles();
    if (CheckBoxCam->isChecked())
        filter += diskfilter::CamFiles();
    if (CheckBoxJpg->isChecked())
        filter += diskfilter::JpgFiles();
    if (CheckBoxFolders->isChecked())
        filter += diskfilter::Subfolders();
    // The manager may not exist yet; the boxes are applied again once InitMainWindow creates it.
    if (DiskManager)
        DiskManager->SetFilter(filter);
}

// ---------------------------------------------------------------------------
// The browser's callbacks

void TForm1::DiskFolderChanged()
{
    // The tree follows the browser without running its own change handler.
    QString folder = DiskManager->Folder();
    if (directoryoutline1)
        directoryoutline1->Choose(folder);
    // BrowserFolder is what writeRecordsAtClose stores as the browser folder.
    BrowserFolder = folder;
    ShowFolderLine(folder);
    RefreshFolderTree();
}

void TForm1::directoryoutline1Change()
{
    QString folder = directoryoutline1->Folder();
    // An empty choice is ignored. Otherwise a trailing slash is added, so "/pics" becomes
    // "/pics/", the form initFolder also uses.
    if (folder.isEmpty())
        return;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    BrowserFolder = folder;
    DiskManager->SetDirectory(folder);
    ShowFolderLine(folder);
}

void TForm1::ShowFolderLine(const QString& folder)
{
    Label27->setText(FolderLineText(folder));
    Label27->setToolTip(folder);
}

// The two leading blanks keep the text off the label's frame.
QString TForm1::FolderLineText(const QString& folder) const { return QStringLiteral("  ") + folder; }

void TForm1::RefreshFolderTree()
{
    // The tree's model follows the file system by itself; it is repainted.
    if (directoryoutline1)
        directoryoutline1->viewport()->update();
}

void TForm1::DiskItemOpen()
{
    // The browser's current file is opened, and focus moves to the picture tabs.
    OpenPictureFile(DiskManager->CurrentFile(), true);
    PageControl2->setFocus();
}

// Codes 12 and 13 begin and end flag 6, the browser thumbnails. Their begin leaves the ready note
// in place.
void TForm1::DiskBusyBegin() { SetBusy(12); }
void TForm1::DiskBusyEnd() { SetBusy(13); }

void TForm1::DiskThumbProgress(int index)
{
    const int count = DiskManager->Collection().Count();
    // Gives a percentage: index 25 of 200 gives 12. An empty collection gives 0 instead of
    // dividing by zero.
    ShowProgress(nullptr, count > 0 ? index * 100 / count : 0, index, QStringLiteral("Making thumb"));
}

// The number is the page's stored number. A page numbered outside 1 to the table's last index (0
// for the debug sheet) still gets a tab but is not registered, so SidePage and SidePageNumber
// never find it.
QWidget* TForm1::addSidePage(int number, const char* name, const QString& caption, bool tabShown)
{
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    const int index = pagecontrol1->addTab(page, caption);
    // A page with a hidden tab can still be made current in code.
    pagecontrol1->setTabVisible(index, tabShown);
    if (number >= 1 && number < static_cast<int>(sidePages_.size()))
        sidePages_[static_cast<size_t>(number)] = page;
    return page;
}

void TForm1::buildFrame()
{
    auto* toolBar = addToolBar(QStringLiteral("Tools"));
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    // With the toggle action disabled and no context menu, the bar cannot be hidden.
    toolBar->toggleViewAction()->setEnabled(false);
    toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    BitBtn_15 = new QPushButton(style()->standardIcon(QStyle::SP_BrowserStop), QStringLiteral("Stop"));
    BitBtn_15->setObjectName(QStringLiteral("BitBtn_15"));
    BitBtn_15->setToolTip(QStringLiteral("Stop"));
    // The button starts disabled; ShowBusyState enables it while any activity runs.
    BitBtn_15->setEnabled(false);
    BitBtn_15->setFlat(true);
    toolBar->addWidget(BitBtn_15);
    connect(BitBtn_15, &QPushButton::clicked, this, guardedHandler([this] { ToolButton4Click(); }));

    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("ClientArea"));
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    outer->addLayout(body, 1);

    // The picture area fills what the side panel leaves.
    PageControl2 = new QTabWidget;
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    TabSheet11 = new QWidget;
    TabSheet11->setObjectName(QStringLiteral("TabSheet11"));
    TabSheet12 = new QWidget;
    TabSheet12->setObjectName(QStringLiteral("TabSheet12"));
    PageControl2->addTab(TabSheet11, QStringLiteral("Picture"));
    PageControl2->addTab(TabSheet12, QStringLiteral("Browse"));
    body->addWidget(PageControl2, 1);

    // The side panel on the right; its page numbers are the stored ones.
    pagecontrol1 = new QTabWidget;
    auto* tabStyle = new HiddenTabStyle;
    // Parented to the tab widget, the style is deleted with it; setStyle alone does not take
    // ownership.
    tabStyle->setParent(pagecontrol1);
    pagecontrol1->tabBar()->setStyle(tabStyle);
    pagecontrol1->setObjectName(QStringLiteral("pagecontrol1"));
    pagecontrol1->setFixedWidth(156);
    body->addWidget(pagecontrol1);
    // These builders fill the side panel and the two pages created above.
    buildSidePanel();
    buildPicturePage();
    buildBrowsePage();

    // Status bar: progress, status text, picture description, picture size.
    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(20);
    auto* status = new QHBoxLayout(Panel1);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(2);
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedWidth(144);
    auto* statusText = new TPathLabel(QStringLiteral(" Ready"));
    statusText->setElideMode(Qt::ElideRight);
    Label1 = statusText;
    Label1->setObjectName(QStringLiteral("Label1"));
    // At least 148 pixels, and as wide as its text where the window has
    // room: the picture description gives way to it. A text longer than the
    // window allows ends in an ellipsis.
    Label1->setMinimumWidth(148);
    Label1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    Label1->setToolTip(QStringLiteral("What the program is currently doing"));
    Label9 = new QLabel;
    Label9->setObjectName(QStringLiteral("Label9"));
    Label9->setToolTip(QStringLiteral("Description of the current picture"));
    Label9->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Label19 = new QLabel;
    Label19->setObjectName(QStringLiteral("Label19"));
    Label19->setFixedWidth(96);
    Label19->setToolTip(QStringLiteral("Shows the current picture or file size"));
    for (QLabel* label : {Label1, Label9, Label19})
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status->addWidget(ProgressBar1);
    status->addWidget(Label1);
    status->addWidget(Label9, 1);
    status->addWidget(Label19);
    outer->addWidget(Panel1);
    setCentralWidget(central);

    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    // Single-shot: FormShow starts it once, and Timer3Timer stops it again.
    Timer3->setSingleShot(true);
    connect(Timer3, &QTimer::timeout, this, guardedHandler([this] { Timer3Timer(); }));
}

void TForm1::buildKxFrame()
{
    addSidePage(1, "TabSheet1", QStringLiteral("Camera"), true);
    addSidePage(2, "TabSheet2", QStringLiteral("Camera"), false);
    addSidePage(3, "TabSheet3", QStringLiteral("Setup"), false);
    addSidePage(4, "TabSheet4", QStringLiteral(" Files "), false);
    addSidePage(5, "TabSheet5", QStringLiteral("Saving"), false);
    addSidePage(6, "TabSheet6", QStringLiteral("Lumvane"), false);
    addSidePage(7, "preferences", QStringLiteral("Image"), true);
    addSidePage(8, "TabSheet8", QStringLiteral("Anal"), false);
    addSidePage(9, "TabSheet9", QStringLiteral("Rotate"), false);
    addSidePage(10, "TabSheet10", QStringLiteral("Touch"), true);
    addSidePage(11, "tabcorrection", QStringLiteral("tabcorrection"), false);
    // Number 12 is never registered, so SidePage(12) gives null.
    addSidePage(13, "TabSheet13", QStringLiteral("TabSheet13"), false);
    QWidget* debugSheet = addSidePage(0, "Debugsheet", QStringLiteral("Debug"), false);
    Label49 = new QLabel(QStringLiteral("Dont touch xxxX"), debugSheet);
    Label49->setObjectName(QStringLiteral("Label49"));
    // Label49's width, 78, sets the wide side panel: SetSidePanelWidth uses 2 * 78 = 156, the same
    // as the panel's width in buildFrame.
    Label49->setGeometry(0, 0, 78, 13);
    Label49->hide();
    pagecontrol1->setCurrentWidget(SidePage(1));
    buildSidePages();
    buildMenus();
}

// ---------------------------------------------------------------------------
// Start-up

void TForm1::DebugCheckpoint(const QString& text)
{
    // Messages show only when the first argument is -DEBUGSTART, which InitMainWindow parses
    // before anything else.
    if (DebugStart)
        showMessage(text);
}

void TForm1::readRecords(const QStringList& arguments)
{
    DebugCheckpoint(QStringLiteral("Starting init"));
    RegConfig = std::make_unique<tregconfig>();
    for (const char* point : {"init1", "init2", "init3", "init4"})
        DebugCheckpoint(QString::fromLatin1(point));
    RegConfig->ReadConfig(ConfigData);
    DebugCheckpoint(QStringLiteral("init5"));
    RegConfig->ReadFtpConfig(FtpConfigData);
    // AutoCaptureData is read first because its runAtStart is the default that the start switches
    // override.
    RegConfig->ReadAutoCapture(AutoCaptureData);
    AutoStartCapture = ParseStartSwitches(arguments.value(0), !arguments.isEmpty(),
                                          AutoCaptureData.runAtStart != 0)
                           .autoStartCapture;
    DebugCheckpoint(QStringLiteral("init6"));
    RegConfig->ReadCapData(CapData);
    DebugCheckpoint(QStringLiteral("init7"));
    RegConfig->ReadExtra(ExtraData);
    DebugCheckpoint(QStringLiteral("init8"));
    RegConfig->ReadDiskMan(DiskManData);
    DebugCheckpoint(QStringLiteral("init9"));
    RegConfig->ReadContact(ContactData);
    DebugCheckpoint(QStringLiteral("registry read OK"));
}

void TForm1::InitMainWindow(const QStringList& arguments)
{
    // Parsed first so that the checkpoints in readRecords can already show.
    DebugStart = ParseStartSwitches(arguments.value(0), !arguments.isEmpty(), false).debugStart;

    // Each stage runs in its own startupBlock under its failure text.
    startupBlock(kRegistryText, [&] { readRecords(arguments); });

    startupBlock(kManagerText, [&] {
        // The contact-sheet composer and the work bitmap are made here.
        NewJpegImage();
        CreateDiskManager();
        CheckBoxCam->setChecked(DiskManData.filterCam != 0);
        CheckBoxJpg->setChecked(DiskManData.filterJpg != 0);
        CheckBoxFolders->setChecked(DiskManData.filterFolders != 0);
        // The boxes restored from the record are pushed to the manager created just above.
        CheckBox22Click();
    });

    DebugCheckpoint(QStringLiteral("init10"));
    EngineSpeed = EngineSpeedIndex(ConfigData.speedChoice);
    // A non-zero camera link puts the engine in slow mode.
    EngineSlowMode = ExtraData.cameraLink != 0;
    startupBlock(kEngineText, [&] {
        // An engine exists only with a camera panel. Without one, Engine and ThumbManager stay
        // null, and the later steps test for them.
        if (CameraPanel) {
            Engine = std::make_unique<tqvProtocolEngine>(ConfigData.portName.text(), EngineSlowMode);
            Engine->SetFastSpeedIndex(static_cast<uint8_t>(EngineSpeed));
        }
    });

    startupBlock(kThumbText, [&] {
        DebugCheckpoint(QStringLiteral("init11"));
        if (Engine)
            ThumbManager = std::make_unique<tthumbmanager>(*Engine, ConfigData.cacheFolder);
        DebugCheckpoint(QStringLiteral("init12"));
        // LumvaneManager, the timed-capture scheduler, is made with the window.
        DebugCheckpoint(QStringLiteral("init13"));
        // PrintQueue, the print buffer, is made with the window.
        DebugCheckpoint(QStringLiteral("init14"));
        Retoucher = std::make_unique<tretoucher>();
    });

    guarded([&] { DebugCheckpoint(QStringLiteral("init15")); });

    startupBlock(kInit1Text, [&] {
        ConfigData.lumvane.nextPictureNumber = 0;
        if (Engine && ThumbManager) {
            Engine->PacketSize = 4096;
            if (ContactData.lowBatteryThreshold != 0)
                Engine->SetLowVoltage(ContactData.lowBatteryThreshold / 10.0);
            CameraPanel->Attach(Engine.get(), ThumbManager.get());
            CameraThumbnail = [this](qint32 n) {
                // Numbers outside 1 to MaxPictures, or with no bitmap, give an empty image.
                const QImage* bitmap = n >= 1 && n <= tthumbmanager::MaxPictures ? ThumbManager->GetBitmap(n) : nullptr;
                return bitmap ? *bitmap : QImage();
            };
            WriteCameraCam = [this](qint32 n, const QString& fileName) { ThumbManager->SavePictureAsCam(n, fileName); };
        }
        CurrentCameraPicture = 0;
        for (auto& selection : CameraSelection)
            selection.fill(0);
    });

    startupBlock(kLumvaneText, [&] {
        LumvaneManager->SetSettings(ConfigData.lumvane);
        CameraPictureCount = 0;
        // All activity flags start cleared, so no begin is refused.
        ActivityFlags.fill(false);
        StopRequested = false;
    });

    startupBlock(kInit2Text, [&] {
        initViews(FtpConfigData.windowState);
    });

    // These two run outside the stage blocks; each catches its own failure. initFolder needs the
    // DiskManager made in the manager stage.
    initFolder(ExtraData.browserFolder.text());
    initTree();

    startupBlock(kInit3Text, [&] {
        DebugCheckpoint(QStringLiteral("init18"));
        MiniMovie = std::make_unique<tminimovie>();
        // No FTP client and no dial-up link yet.
        PrintCommands->ApplyContactSettings();
    });

    // A stored size beyond the list's end falls back to the first entry.
    ComboBox4->setCurrentIndex(ConfigData.pictureSize < ComboBox4->count() ? ConfigData.pictureSize : 0);
    DebugCheckpoint(QStringLiteral("Init Complete"));
}

void TForm1::CreateDiskManager()
{
    DiskManager = std::make_unique<tdiskthumbmanager>(DrawGrid12);
    // Each callback ignores the manager argument and calls the matching window method.
    DiskManager->OnFolderChange = [this](tdiskthumbmanager*) { DiskFolderChanged(); };
    DiskManager->OnOpen = [this](tdiskthumbmanager*) { DiskItemOpen(); };
    DiskManager->OnDelete = [this](tdiskthumbmanager*) { DiskCommands->DeleteSelectedDiskPictures1Click(); };
    DiskManager->OnLoadStart = [this](tdiskthumbmanager*) { DiskBusyBegin(); };
    DiskManager->OnLoadDone = [this](tdiskthumbmanager*) { DiskBusyEnd(); };
    DiskManager->OnThumbLoaded = [this](tdiskthumbmanager*, int index) { DiskThumbProgress(index); };
}

void TForm1::initTree()
{
    DebugCheckpoint(QStringLiteral("init17"));
    try {
        // A folder the tree cannot choose is turned into an error, so one box reports both cases.
        // The tree is enabled only on success.
        if (!directoryoutline1->Choose(BrowserFolder))
            throw Error(QStringLiteral("no such folder"));
        RefreshFolderTree();
        directoryoutline1->setEnabled(true);
    } catch (...) {
        errorBox(QStringLiteral("There was a problem setting the directory ") + BrowserFolder);
    }
}

void TForm1::initViews(int storedWindowState)
{
    PrintCommands->ApplyPrintSettings();
    RetouchPanels->AttachRetoucher();
    SetPictureKind(0);
    RetouchRegion = -1;
    Image1->resize(132, 84);
    // Stored states 0, 1 and 2 give normal, minimised and maximised; any other value leaves the
    // state as it is.
    switch (storedWindowState) {
    case 0: setWindowState(Qt::WindowNoState); break;
    case 1: setWindowState(Qt::WindowMinimized); break;
    case 2: setWindowState(Qt::WindowMaximized); break;
    default: break;
    }
    PageControl2->setCurrentWidget(TabSheet12);
}

void TForm1::initFolder(const QString& storedFolder)
{
    DebugCheckpoint(QStringLiteral("init16"));
    try {
        QString folder = storedFolder;
        // A missing or non-folder stored path falls back to the current folder. If that cannot be
        // made current, the root "/" is used.
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = QDir::currentPath();
        ExpandLongPath(folder, 255);
        if (!QDir::setCurrent(folder))
            folder = QStringLiteral("/");
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        BrowserFolder = folder;
        if (!folder.isEmpty())
            DiskManager->SetDirectory(folder);
        ShowFolderLine(BrowserFolder);
    } catch (...) {
        // On any failure BrowserFolder is left empty.
        BrowserFolder.clear();
    }
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // shown_ lets FormShow run only on the first show, not again on later shows.
    if (shown_)
        return;
    shown_ = true;
    FormShow();
}

void TForm1::FormShow()
{
    DebugCheckpoint(QStringLiteral("Starting FormShow"));
    DebugCheckpoint(QStringLiteral("Part 4 OK"));
    DebugCheckpoint(QStringLiteral("Part 5 OK"));
    CheckDisplayDepth(QStringLiteral(
        "The System is running with 256 or fewer colors. KX-Lumvane will perform all image manipulation "
        "in 24-bit color. However it will be unable to display all these colors and some screen "
        "corruption will occur."));
    DebugCheckpoint(QStringLiteral("Entering part 6"));
    try {
        DebugCheckpoint(QStringLiteral("Part 6/1 OK"));
        // Side page 8's tab is made visible here.
        pagecontrol1->setTabVisible(pagecontrol1->indexOf(sidePages_[8]), true);
        ShowFileStatus(QString(), 0);
        DebugCheckpoint(QStringLiteral("Part 6/2 OK"));
        SettingsToControls();
        DebugCheckpoint(QStringLiteral("Part 6/3 OK"));
        if (QWidget* page = SidePage(ConfigData.startPage))
            pagecontrol1->setCurrentWidget(page);
        pagecontrol1Change();
        // The panel is wide unless page 1 is current with every camera grid row visible.
        SetSidePanelWidth(pagecontrol1->currentWidget() != SidePage(1) || CameraGridRows > CameraGridVisibleRows);
        if (DiskManager)
            DiskManager->Active = true;
        DebugCheckpoint(QStringLiteral("Part 6/4 OK -- ") + BrowserFolder);
        DebugCheckpoint(QStringLiteral("Part 6/5 OK"));
    } catch (...) {
        showMessage(QString::fromLatin1(kInit6Text));
        showException(std::current_exception());
        // On failure Timer3 is not started, so neither the stored zoom nor the automatic capture
        // start is applied.
        return;
    }
    DebugCheckpoint(QStringLiteral("FormShow complete"));
    Timer3->start(clockService().timerMs(1000));
}

void TForm1::CheckDisplayDepth(const QString& warning)
{
    try {
        // A depth of 16 is assumed when there is no primary screen. The warning shows at 8 bits or
        // less, and any error is swallowed.
        SetDisplayDepth(16);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            SetDisplayDepth(screen->depth());
        if (DisplayDepth <= 8)
            informationBox(warning);
    } catch (...) {
    }
}

void TForm1::Timer3Timer()
{
    Timer3->stop();
    if (DiskManager)
        DiskManager->SetAutoLoad(DiskManData.autoload != 0);
    CheckBoxAutoload->setChecked(true);
    // The zoom is stored with 2 added (see writeRecordsAtClose), so stored 0 gives -2 (stretch)
    // and stored 6 gives 4 (actual size). Stored 2 gives 0, which is no mode, so it becomes 4, as
    // does any value outside -2 to 7.
    int zoom = static_cast<int>(DiskManData.zoom) - 2;
    if (zoom < -2 || zoom > 7 || zoom == 0)
        zoom = 4;
    SetZoom(zoom);
    if (AutoStartCapture) {
        // This wait runs with StopRequested set; it is cleared only on the minimised path before
        // the longer wait.
        StopRequested = true;
        WaitPumping(250);
        if (AutoCaptureData.runMinimized) {
            setWindowState(windowState() | Qt::WindowMinimized);
            StopRequested = false;
            WaitPumping(1000);
        }
        // Side page 8 is entered before button1click starts AutoCapture.
        ShowSidePageEnter(SidePage(8));
        button1click();
    }
}

// ---------------------------------------------------------------------------
// Shut-down

bool TForm1::FormCloseQuery()
{
    // Code 16 only asks: it is true when flags 0 to 5 are clear. Browser thumbnails and the disk
    // batch (flags 6 and 7) never block closing.
    const bool canClose = SetBusy(16);
    // A running timed capture (SpeedButton7Click) and a running AutoCapture
    // are stopped here, whatever the answer.
    if (LumvaneManager && LumvaneManager->Settings.running)
        SpeedButton7Click();
    if (AutoCaptureData.running)
        button1click();
    return canClose;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // closed_ makes any later close accept at once, so FormClose runs only once.
    if (closed_) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    closed_ = true;
    FormClose();
    event->accept();
    // The main window's close ends the program, also when it was never shown.
    QCoreApplication::quit();
}

void TForm1::writeRecordsAtClose()
{
    // Each record is written on its own: a failed write does not keep the
    // others from being written. The failures (a full disk fails them all)
    // are reported together in one box, a line each with the system's reason.
    FailureList failures;
    auto write = [&failures](auto&& step) { failures.attempt(step); };
    write([&] { RegConfig->WriteConfig(ConfigData); });
    write([&] { RegConfig->WriteCapData(CapData); });
    write([&] { RegConfig->WriteFtpConfig(FtpConfigData); });
    write([&] { RegConfig->WriteAutoCapture(AutoCaptureData); });
    // The folder is cut to 255 characters before it is stored.
    ExtraData.browserFolder.set(BrowserFolder.left(255));
    write([&] { RegConfig->WriteExtra(ExtraData); });
    // Modes -2 to 7 are stored as 0 to 9 in an unsigned byte; Timer3Timer subtracts the 2 again.
    DiskManData.zoom = static_cast<u8>(ZoomMode + 2);
    write([&] { RegConfig->WriteDiskMan(DiskManData); });
    write([&] { RegConfig->WriteContact(ContactData); });
    failures.report();
}

void TForm1::removeEmptyDailyFolder()
{
    // Only today's folder is removed, and only when it is empty; with daily
    // folders off nothing is removed (the output folder is the user's).
    if (!ConfigData.dailyFolder)
        return;
    const QString folder = DestinationFolder();
    QDir dir(folder);
    // Hidden and system entries count too, so a folder holding only hidden files is kept.
    if (dir.exists() && dir.isEmpty(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir().rmdir(folder);
}

void TForm1::FormClose()
{
    // Activity is stopped first, then the controls go into the records, the records are written,
    // and only then are the helpers released.
    StopRequested = true;
    if (DiskManager)
        DiskManager->StopLoading();
    if (Ftp)
        Ftp->DialUpLink.reset();

    // The timed-capture page goes into LumvaneManager, and the manager's
    // settings into the record; a stored record never runs.
    LumvaneControlsToManager();
    LumvaneManager->GetSettings(ConfigData.lumvane);

    ControlsToSettings();

    const Qt::WindowStates state = windowState();
    // Minimised is tested first, so a window that is both minimised and maximised is stored as 1.
    FtpConfigData.windowState = state & Qt::WindowMinimized ? 1 : state & Qt::WindowMaximized ? 2 : 0;
    ConfigData.startPage = 1;
    // A current page that is not registered gives 0, and the start page stays 1.
    if (const int number = SidePageNumber(pagecontrol1->currentWidget()))
        ConfigData.startPage = number;
    ConfigData.lastClose = toRecordDateTime(clockService().now());

    if (RegConfig)
        writeRecordsAtClose();

    guarded([&] { PrintCommands->PrintBufferAtClose(); });

    guarded([&] { removeEmptyDailyFolder(); });

    // PrintQueue is freed here.
    Label1->setText(QStringLiteral(" Resetting camera"));
    Panel1->repaint();

    // The engine's speed is not reset when the camera was switched to a drive or a capture source
    // is the drive (value 1).
    const bool driveSource = CapData.timedCaptureConnection == 1 || AutoCaptureData.source == 1;
    if (!CameraSwitchedToDrive && !driveSource && Engine) {
        try {
            Engine->ResetSpeed();
        } catch (...) {
        }
    }
    // The engine (closing the port), RegConfig, ThumbManager (deleting its
    // cache files); CurrentJpeg is freed here.
    if (CameraPanel)
        CameraPanel->Attach(nullptr, nullptr);
    CameraThumbnail = nullptr;
    WriteCameraCam = nullptr;
    ThumbManager.reset();
    Engine.reset();
    RegConfig.reset();
}

void TForm1::Exit1Click() { close(); }

void TForm1::About1Click()
{
    if (!aboutBox_) {
        aboutBox_ = new TAboutBox(this);
        aboutBox_->setModal(true);
    }
    aboutBox_->exec();
}

void TForm1::Contents1Click()
{
    // Each edition has its own help page in the help folder beside the program. A missing page
    // gives an information box instead of an open.
    const QString page = QCoreApplication::applicationDirPath() + QStringLiteral("/help/") +
                         Edition::pick<QString>(QStringLiteral("KXL18hlp"), QStringLiteral("index"),
                                                QStringLiteral("fnlhelp17")) +
                         QStringLiteral(".htm");
    if (!QFileInfo::exists(page)) {
        informationBox(QStringLiteral("No help is installed (%1 was not found).").arg(page));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

// ---------------------------------------------------------------------------
// Activity flags, status line and progress

bool TForm1::SetBusy(int code)
{
    bool result = false;
    // Code 4 begins flag 4. kRefusedBy[4] is 0b110111, so the begin is refused while any of flags
    // 0, 1, 2, 4 or 5 is set, including flag 4 itself.
    if (code >= 0 && code < 16) {
        const BusyCode c = kBusyCodes[code];
        if (c.begin) {
            bool refused = false;
            for (int f = 0; f < 8; ++f)
                if ((kRefusedBy[c.flag] >> f & 1u) && ActivityFlags[static_cast<size_t>(f)])
                    refused = true;
            if (refused) {
                Label1->setText(QStringLiteral(" Program is busy"));
            } else {
                ActivityFlags[static_cast<size_t>(c.flag)] = true;
                // A granted begin clears any earlier stop request. Except for browser thumbnails,
                // it also drops the ready note.
                StopRequested = false;
                result = true;
                if (c.flag != kThumbnailFlag)
                    ReadyNote.clear();
            }
        } else {
            // An end clears its flag without any check.
            ActivityFlags[static_cast<size_t>(c.flag)] = false;
        }
    } else if (code == 16) {
        result = true;
        for (int f = 0; f < 6; ++f)
            if (ActivityFlags[static_cast<size_t>(f)])
                result = false;
    } else {
        // Codes below 0 or above 16 only show the busy text and return false.
        Label1->setText(QStringLiteral(" Program is busy"));
    }

    // For a query, ShowBusyState leaves the status line alone when nothing runs.
    ShowBusyState(code == 16);
    return result;
}

void TForm1::ShowBusyState(bool query)
{
    // ExtraActivity counts as busy alongside the flags.
    bool any = ExtraActivity();
    for (bool f : ActivityFlags)
        any = any || f;
    if (any) {
        BitBtn_15->setEnabled(true);
        BitBtn_15->repaint();
        // busyCursor_ pushes the override cursor only once, so each restore matches one set.
        if (!busyCursor_) {
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
            busyCursor_ = true;
        }
    } else if (!query) {
        BitBtn_15->setEnabled(false);
        BitBtn_15->repaint();
        if (busyCursor_) {
            QGuiApplication::restoreOverrideCursor();
            busyCursor_ = false;
        }
        Label1->setText(ReadyNote.isEmpty() ? QStringLiteral(" Ready") : QLatin1Char(' ') + ReadyNote);
        ProgressBar1->setValue(0);
    }
}

void TForm1::ShowProgress(QObject*, int position, int count, const QString& text)
{
    if (!text.isEmpty())
        Label1->setText(count > 0 ? QStringLiteral(" %1 %2").arg(text).arg(count) : QLatin1Char(' ') + text);
    if (position >= 0) {
        ProgressBar1->setValue(std::min(position, 100));
    } else {
        // A negative position steps the bar forward by its size and wraps to 5 at 100: a value of
        // 97 with position -5 gives 102, so the bar shows 5.
        const int value = ProgressBar1->value() - position;
        ProgressBar1->setValue(value >= 100 ? 5 : value);
    }
    Panel1->repaint();
}

void TForm1::ShowFileStatus(const QString& fileName, qint32 size)
{
    QString shown = fileName;
    // A name over 35 characters keeps its first three characters, then ".../", then the part after
    // the last slash.
    if (fileName.size() > 35)
        shown = fileName.left(3) + QStringLiteral(".../") + fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    Label9->setText(fileName.isEmpty() ? QString() : QStringLiteral("Showing ") + shown);
    // A size of 0 clears the size field.
    Label19->setText(size == 0 ? QString() : QStringLiteral(" %1 bytes    ").arg(size));
    // The shortened name is the one kept.
    FileStatusName = shown;
    FileStatusSize = size;
}

void TForm1::WaitPumping(qint64 ms)
{
    pumpMessagesFor(ms, [this] { return StopRequested; });
}

void TForm1::ToolButton4Click()
{
    // The same stops as at close, plus the browser's loading.
    StopRequested = true;
    // Timed capture (SpeedButton7Click) and AutoCapture are stopped here
    // when running.
    if (LumvaneManager && LumvaneManager->Settings.running)
        SpeedButton7Click();
    if (AutoCaptureData.running)
        button1click();
    if (DiskManager)
        DiskManager->StopLoading();
}

// ---------------------------------------------------------------------------
// Names, zoom, side panel

QString TForm1::DateText(const QDate& date) const { return Namer->DateText(date); }

QString TForm1::MakeFileName(qint32 number, int kind, const QString& extension)
{
    return Namer->MakeFileName(number, static_cast<uint8_t>(kind), extension);
}

void TForm1::MakeDailyFolder() { Namer->MakeDailyFolder(); }

// Number 0 with the folder kind gives the destination folder.
QString TForm1::DestinationFolder() { return MakeFileName(0, nkFolder, QString()); }

QString TForm1::CaptureFileName(const QString& name) const { return LowerFileNameOnly(name); }

tprintlayout TForm1::PrintLayout() const { return PrintLayoutOf(ConfigData, DiskManData); }

void TForm1::StorePrintLayout(const tprintlayout& layout) { lumvane::StorePrintLayout(layout, ConfigData, DiskManData); }

tcontactlayout TForm1::ContactLayout() const
{
    return ContactLayoutOf(ContactData, ConfigData.autosaveContactSheets != 0);
}

void TForm1::StoreContactLayout(const tcontactlayout& layout)
{
    lumvane::StoreContactLayout(layout, ContactData);
    ConfigData.autosaveContactSheets = layout.autoSave;
}

bool TForm1::ConfirmFileDelete() const { return ConfigData.confirmFileDelete != 0; }

bool TForm1::ConfirmOverwrite() const { return ConfigData.confirmOverwrite != 0; }

void TForm1::SetConfirmOverwrite(bool on) { ConfigData.confirmOverwrite = on; }

QWidget* TForm1::SidePage(int number) const
{
    // Gives null for numbers outside the table and for unregistered entries such as 12.
    return number >= 1 && number < static_cast<int>(sidePages_.size()) ? sidePages_[static_cast<size_t>(number)]
                                                                        : nullptr;
}

int TForm1::SidePageNumber(QWidget* page) const
{
    // Gives 0 for a null page and for any page that is not registered.
    for (size_t n = 1; n < sidePages_.size(); ++n)
        if (page && sidePages_[n] == page)
            return static_cast<int>(n);
    return 0;
}

// The wide panel is twice Label49's width (78 gives 156); the narrow one is 140.
void TForm1::SetSidePanelWidth(bool wide) { pagecontrol1->setFixedWidth(wide ? 2 * Label49->width() : 140); }


} // namespace lumvane
