// MD-Lumvane's window frame: the side pages and their splitter, the menus,
// the tool bar, the side panel's menu, and the settings the shared commands
// take from this edition's records.

#include "editions/mass-storage/main/mdform.h"

#include "app/browser/diskcommands.h"
#include "app/menubuilder.h"
#include "app/menubutton.h"
#include "app/printing/printcommands.h"
#include "app/retouch/retouchpanels.h"
#include "library/print/conman.h"
#include "library/ui/diskthumbmanager.h"
#include "library/ui/drawgrid1.h"
#include "platform/guard.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lumvane::md {

namespace {

// A page whose feature comes with a later part of the program says so.
void notYet(QWidget* page)
{
    // The stretches above and below centre the note vertically, and the disabled label draws
    // greyed.
    auto* layout = new QVBoxLayout(page);
    auto* note = new QLabel(QStringLiteral("This page is not available yet."));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    note->setEnabled(false);
    layout->addStretch(1);
    layout->addWidget(note);
    layout->addStretch(1);
}

} // namespace

// Names is built over this edition's card capture records, so every file and folder name follows
// those settings.
TForm1::TForm1() : lumvane::TForm1(FrameOnly{}, nullptr), Names(Records.CardCaptureData)
{
    // buildMenus captures the pointers that DiskCommands and PrintCommands hold when it runs, so
    // it must follow PlaceDiskCommands and PlacePrintCommands.
    buildPages();
    RetouchPanels = std::make_unique<tretouchpanels>(*this, true);
    PlaceDiskCommands(*this);
    PlacePrintCommands(*this);
    // A full contact sheet is saved through this window's SaveContactSheet.
    ContactSheet->OnSheetFull = [this](print::tconman&) { SaveContactSheet(); };
    buildMenus();
    buildToolBar();
}

TForm1::~TForm1() = default;

// The cast assumes that RegConfig holds this edition's tregconfig; nothing checks it.
tregconfig& TForm1::Store() { return static_cast<tregconfig&>(*RegConfig); }

// ---------------------------------------------------------------------------
// Side pages

void TForm1::buildPages()
{
    // The side panel sits on the right of a splitter; it keeps its width
    // when the window changes size.
    auto* body = qobject_cast<QBoxLayout*>(centralWidget()->layout()->itemAt(0)->layout());
    // Both page controls leave the body layout and go into the splitter, which takes their place
    // with stretch 1.
    body->removeWidget(PageControl2);
    body->removeWidget(pagecontrol1);
    Splitter1 = new QSplitter(Qt::Horizontal);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // With collapsing off, dragging the handle cannot shrink either side to nothing.
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(PageControl2);
    Splitter1->addWidget(pagecontrol1);
    // The picture side has stretch 1 and the side panel 0, so when the window widens only the
    // picture side grows.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    body->addWidget(Splitter1, 1);
    // The handle can drag the side panel down to 40 pixels; lifting the maximum lets it be dragged
    // as wide as wanted.
    pagecontrol1->setMinimumWidth(40);
    pagecontrol1->setMaximumWidth(QWIDGETSIZE_MAX);

    // The pages keep the shared page numbers of their kind (the folder
    // tree 4, the import 8, retouch 10, resize 11); the stored numbers
    // are this edition's own.
    TabSheet4 = addSidePage(4, "TabSheet4", QStringLiteral("Disk"), true);
    TabSheet8 = addSidePage(8, "TabSheet8", QStringLiteral("Capture"), true);
    TabSheet10 = addSidePage(10, "TabSheet10", QStringLiteral("Retouch"), true);
    tabcorrection = addSidePage(11, "tabcorrection", QStringLiteral("Resize"), true);
    // The Disk page gets the folder tree, Capture the notice and Resize its own page; the Retouch
    // page is not filled here.
    buildFilesPage(TabSheet4);
    notYet(TabSheet8);
    buildResizePage();
    // The Disk page is the one shown at start.
    pagecontrol1->setCurrentWidget(TabSheet4);
}

// Maps a side page to this edition's stored number. Null or any other page gives -1, which
// popupMenu8Popup matches to no item.
int TForm1::StoredPageNumber(QWidget* page) const
{
    if (page && page == TabSheet4)
        return spDisk;
    if (page && page == TabSheet8)
        return spCapture;
    if (page && page == TabSheet10)
        return spRetouch;
    if (page && page == tabcorrection)
        return spResize;
    return -1;
}

// The reverse mapping; any other number gives nullptr, so callers must handle a missing page.
QWidget* TForm1::PageOfStoredNumber(int number) const
{
    switch (number) {
    case spDisk: return TabSheet4;
    case spCapture: return TabSheet8;
    case spRetouch: return TabSheet10;
    case spResize: return tabcorrection;
    default: return nullptr;
    }
}

// Only switches the side panel to Capture; the tool bar's AutoCapture button runs BitBtn1Click
// instead.
void TForm1::AutoCapture1Click() { pagecontrol1->setCurrentWidget(TabSheet8); }

// Shows the same page, but through ShowSidePageEnter, as the Retouch and Resize handlers do.
void TForm1::AutoCapture3Click() { ShowSidePageEnter(TabSheet8); }

// ---------------------------------------------------------------------------
// Menus and tool bar

void TForm1::buildMenus()
{
    MenuBuilder b(this);
    tdiskcommands* disk = DiskCommands.get();
    tprintcommands* print = PrintCommands.get();
    // The View menu and the side panel's menu share these four handlers, so both open a page the
    // same way.
    const MenuHandler retouch1 = [this] { ShowSidePageEnter(TabSheet10); };
    const MenuHandler correction2 = [this] { ShowSidePageEnter(tabcorrection); };
    const MenuHandler disk1 = [this] { PicturesonDisk1Click(); };
    const MenuHandler autoCapture1 = [this] { AutoCapture1Click(); };

    QMenuBar* bar = menuBar();
    // Clears whatever menus the shared frame put in the bar before this edition's menus are built.
    bar->clear();

    // MenuBuilder::item takes the caption, the handler, the object name and an optional shortcut.
    // Of the actions it returns, only Exit1, Contents1 and About1 are kept.
    QMenu* file = b.menu(bar, QStringLiteral("&File"), "File1");
    b.item(file, QStringLiteral("&Open picture..."), [this] { Open1Click(); }, "Open1",
           QKeySequence(QStringLiteral("Ctrl+O")));
    // Ctrl+S is bound to Save As; the menu has no plain Save item.
    b.item(file, QStringLiteral("Save &As..."), [this] { Other1Click(); }, "Other1",
           QKeySequence(QStringLiteral("Ctrl+S")));
    file->addSeparator();
    b.item(file, QStringLiteral("Find..."), [this] { Find1Click(); }, "Find1", QKeySequence(QStringLiteral("Ctrl+F")));
    file->addSeparator();
    // These lambdas capture the raw pointers taken above, so the disk and print commands must
    // outlive the menus.
    b.item(file, QStringLiteral("Copy Se&lected Pictures..."), [disk] { disk->CopySelectedDiskPictures1Click(); },
           "CopySelectedDiskPictures1");
    b.item(file, QStringLiteral("Mo&ve Selected Pictures..."), [disk] { disk->MoveSelectedDiskPictures1Click(); },
           "MoveSelectedDiskPictures1");
    b.item(file, QStringLiteral("&Rename Selected Pictures..."), [disk] { disk->Rename1Click(); }, "Rename1");
    file->addSeparator();
    // The Delete key goes to the window's own delete handler, not to tdiskcommands.
    b.item(file, QStringLiteral("Delete Selected Pictures"), [this] { DeleteSelectedDiskPictures1Click(); },
           "DeleteSelectedDiskPictures1", QKeySequence(Qt::Key_Delete));
    file->addSeparator();
    // Print is a submenu of File; Printer Setup and Page Setup stay in File itself.
    QMenu* printMenu = b.menu(file, QStringLiteral("&Print"), "Print3");
    b.item(printMenu, QStringLiteral("&Current Picture on Display"), [print] { print->Print2Click(); }, "Print2");
    b.item(printMenu, QStringLiteral("Selected &Disk Pictures"), [print] { print->SelectedDiskPictures2Click(); },
           "SelectedDiskPictures2");
    b.item(printMenu, QStringLiteral("A&ll Disk Pictures"), [print] { print->AllDiskPictures2Click(); },
           "AllDiskPictures2");
    printMenu->addSeparator();
    // The print button's "Send Current Page to Printer" runs the same handler.
    b.item(printMenu, QStringLiteral("&Flush Printer"), [print] { print->Flushprinter1Click(); }, "Flushprinter1");
    b.item(printMenu, QStringLiteral("Cancel Printing"), [print] { print->CancelPrinting1Click(); }, "CancelPrinting1");
    b.item(file, QStringLiteral("P&rinter Setup..."), [print] { print->Print1Click(); }, "Print1");
    b.item(file, QStringLiteral("Pa&ge Setup..."), [print] { print->PageSetup1Click(); }, "PageSetup1");
    file->addSeparator();
    b.item(file, QStringLiteral("&Compress Properties Database..."), [disk] { disk->CompressPropertiesDatabase1Click(); },
           "CompressPropertiesDatabase1");
    file->addSeparator();
    Exit1 = b.item(file, QStringLiteral("E&xit"), [this] { Exit1Click(); }, "Exit1");

    QMenu* show = b.menu(bar, QStringLiteral("&Show"), "Show1");
    // Ctrl+R opens the properties of the picture.
    b.item(show, QStringLiteral("Picture Properties"), [disk] { disk->PictureProperties1Click(); }, "PictureProperties1",
           QKeySequence(QStringLiteral("Ctrl+R")));
    show->addSeparator();
    // Next runs ToolButton6Click and Previous runs ToolButton5Click, the same handlers as the tool
    // bar's Forward and Back buttons.
    b.item(show, QStringLiteral("&Next Picture"), [this] { ToolButton6Click(); }, "NextPicture1");
    b.item(show, QStringLiteral("P&revious Picture"), [this] { ToolButton5Click(); }, "PreviousPicture1");

    QMenu* view = b.menu(bar, QStringLiteral("&View"), "View1");
    b.item(view, QStringLiteral("&Disk Browser"), disk1, "PicturesonDisk1");
    b.item(view, QStringLiteral("A&utoCapture"), autoCapture1, "AutoCapture1");
    b.item(view, QStringLiteral("R&etouch"), retouch1, "Retouch1");
    b.item(view, QStringLiteral("ReSize && C&orrection"), correction2, "Correction2");

    QMenu* select = b.menu(bar, QStringLiteral("S&elect"), "Select1");
    b.item(select, QStringLiteral("&All Pictures"), [this] { SelectAll1Click(); }, "SelectAll1");
    b.item(select, QStringLiteral("&No Pictures"), [this] { SelectNone1Click(); }, "SelectNone1");
    b.item(select, QStringLiteral("&Invert Selection"), [this] { InvertSelection1Click(); }, "InvertSelection1");
    select->addSeparator();
    // Ctrl+C copies the picture itself and Ctrl+D copies its file name.
    b.item(select, QStringLiteral("Copy Picture to Clipboard "), [this] { CopyPicturetoClipboard1Click(); },
           "CopyPicturetoClipboard1", QKeySequence(QStringLiteral("Ctrl+C")));
    b.item(select, QStringLiteral("Copy Picture Filename to Clipboard"), [this] { CopyPictureFilenametoClipboard1Click(); },
           "CopyPictureFilenametoClipboard1", QKeySequence(QStringLiteral("Ctrl+D")));
    select->addSeparator();
    // Ctrl+K adds keywords; the browser grid's menu has the same command under another object
    // name.
    b.item(select, QStringLiteral("Add &Keywords to Selected Disk Pictures..."),
           [disk] { disk->AddKeywordstoSelectedPictures1Click(); }, "AddKeywordstoSelectedPictures1",
           QKeySequence(QStringLiteral("Ctrl+K")));

    QMenu* contacts = b.menu(bar, QStringLiteral("Con&tacts"), "Contacts1");
    // Every contact sheet command goes to tprintcommands; the constructor saves a full sheet on
    // its own.
    b.item(contacts, QStringLiteral("Add &Selected Pictures to current sheet"),
           [print] { print->AddSelectedDiskPictures1Click(); }, "AddSelectedDiskPictures1");
    b.item(contacts, QStringLiteral("&Add All Pictures to current sheet"), [print] { print->AddAllDiskPictures1Click(); },
           "AddAllDiskPictures1");
    contacts->addSeparator();
    b.item(contacts, QStringLiteral("Show &Current Sheet"), [print] { print->ShowCurrentSheet1Click(); },
           "ShowCurrentSheet1");
    b.item(contacts, QStringLiteral("&Save Current Sheet"), [print] { print->SaveCurrentSheet1Click(); },
           "SaveCurrentSheet1");
    b.item(contacts, QStringLiteral("&Clear Current Sheet"), [print] { print->ClearCurrentSheet1Click(); },
           "ClearCurrentSheet1");

    QMenu* help = b.menu(bar, QStringLiteral("Help"), "Help1");
    // Contents1 and About1 are kept as members; F1 opens Contents.
    Contents1 = b.item(help, QStringLiteral("&Contents"), [this] { Contents1Click(); }, "Contents1",
                       QKeySequence(Qt::Key_F1));
    help->addSeparator();
    // The three mailing items that follow differ only in the Tjoinmail mode they pass.
    b.item(help, QStringLiteral("Check for newer version..."), [this] { HelpForms.CheckForNewerVersion(); },
           "Checkfornewerversion1");
    help->addSeparator();
    b.item(help, QStringLiteral("Join mailing list..."), [this] { HelpForms.ShowJoinMail(Tjoinmail::Join); },
           "Joinmailinglist1");
    b.item(help, QStringLiteral("Send us a comment..."), [this] { HelpForms.ShowJoinMail(Tjoinmail::Comment); },
           "Sendusacomment1");
    b.item(help, QStringLiteral("Leave mailing list..."), [this] { HelpForms.ShowJoinMail(Tjoinmail::Leave); },
           "Leavemailinglist1");
    help->addSeparator();
    About1 = b.item(help, QStringLiteral("&About..."), [this] { About1Click(); }, "About1");

    // The side panel's and the status bar's menu: one radio item per page,
    // in the order of the stored page numbers.
    const std::pair<const char*, MenuHandler> panelItems[] = {
        {"Disk Browser", disk1},
        {"AutoCapture", autoCapture1},
        {"Retouch", retouch1},
        {"ReSize && Correction", correction2},
    };
    // popupMenu8Popup checks the item whose index equals the current page's stored number, so the
    // array must follow the stored page numbers in order. That function is passed in as the menu's
    // popup handler.
    InstallSidePanelMenu(b, panelItems, [this] { popupMenu8Popup(); });

    // The browser grid's menu.
    auto* gridMenu = new QMenu(this);
    // The window is the menu's parent and owns it; the grid only receives it to show.
    gridMenu->setObjectName(QStringLiteral("PopupMenu7"));
    b.item(gridMenu, QStringLiteral("Picture Properties..."), [disk] { disk->PictureProperties2Click(); },
           "PictureProperties2");
    b.item(gridMenu, QStringLiteral("Add Keywords to Selected Pictures..."),
           [disk] { disk->AddKeywordstoSelectedPictures1Click(); }, "AddKeywordstoSelectedPictures2");
    gridMenu->addSeparator();
    b.item(gridMenu, QStringLiteral("Find..."), [this] { Find1Click(); }, "Find2");
    b.item(gridMenu, QStringLiteral("Copy Selected..."), [disk] { disk->CopySelectedDiskPictures1Click(); },
           "CopySelected1");
    b.item(gridMenu, QStringLiteral("Move Selected..."), [disk] { disk->MoveSelectedDiskPictures1Click(); },
           "MoveSelected1");
    b.item(gridMenu, QStringLiteral("Rename Selected..."), [disk] { disk->Rename1Click(); }, "RenameSelected1");
    DrawGrid12->SetPopupMenu(gridMenu);
}

void TForm1::popupMenu8Popup()
{
    // With Retouch showing, current is spRetouch and only the action at that index is checked. A
    // page without a stored number gives -1 and clears every item. This works only while
    // PopupMenu8's actions are in panelItems order.
    const int current = StoredPageNumber(pagecontrol1->currentWidget());
    const QList<QAction*> items = PopupMenu8->actions();
    for (int i = 0; i < items.size(); ++i)
        items[i]->setChecked(i == current);
}

void TForm1::buildToolBar()
{
    MenuBuilder b(this);
    tprintcommands* print = PrintCommands.get();
    // The last argument of AddToolButton is true for the three buttons that carry a ButtonMenu
    // (Show, Save and Print). The other buttons act on a click, wired through guardedHandler.
    TMenuButton* back = AddToolButton("BitBtn_1", QStringLiteral("Back"), QStringLiteral("Previous Picture"),
                                      QStyle::SP_ArrowBack, false);
    connect(back, &QToolButton::clicked, this, guardedHandler([this] { ToolButton5Click(); }));
    TMenuButton* forward = AddToolButton("BitBtn_2", QStringLiteral("Forward"), QStringLiteral("Next Picture"),
                                         QStyle::SP_ArrowForward, false);
    connect(forward, &QToolButton::clicked, this, guardedHandler([this] { ToolButton6Click(); }));
    TMenuButton* preferences = AddToolButton("BitBtn2", QStringLiteral("Preferences"),
                                             QStringLiteral("Setup program options"),
                                             QStyle::SP_FileDialogDetailedView, false);
    connect(preferences, &QToolButton::clicked, this, guardedHandler([this] { BitBtn2Click(); }));

    TMenuButton* showButton = AddToolButton("BitBtn_4", QStringLiteral("Show"),
                                            QStringLiteral("Show Selected Picture (right-click for more)"),
                                            QStyle::SP_DesktopIcon, true);
    // Picture switches the main page control, not the side panel, to the picture page.
    b.item(showButton->ButtonMenu, QStringLiteral("Picture"), [this] { PageControl2->setCurrentWidget(TabSheet11); },
           "Picture1");
    b.item(showButton->ButtonMenu, QStringLiteral("Picture Properties..."),
           [this] { DiskCommands->PictureProperties1Click(); }, "PictureProperties3");
    b.item(showButton->ButtonMenu, QStringLiteral("Retoucher"), [this] { ShowSidePageEnter(TabSheet10); }, "Retoucher1");

    TMenuButton* save = AddToolButton("BitBtn_13", QStringLiteral("Save"),
                                      QStringLiteral("Save Current Picture  (right-click for more)"),
                                      QStyle::SP_DialogSaveButton, true);
    b.item(save->ButtonMenu, QStringLiteral("Save As..."), [this] { Other1Click(); }, "SaveAs1");
    b.item(save->ButtonMenu, QStringLiteral("Copy Picture to Clipboard"), [this] { CopyPicturetoClipboard1Click(); },
           "CopyPicturetoClipboard2");
    b.item(save->ButtonMenu, QStringLiteral("Copy Filename to Clipboard"),
           [this] { CopyPictureFilenametoClipboard1Click(); }, "CopyFilenametoClipboard1");

    TMenuButton* printButton = AddToolButton("BitBtn_14", QStringLiteral("Print"),
                                             QStringLiteral("Print Current Picture (right-click for more)"),
                                             QStyle::SP_FileIcon, true);
    QMenu* m = printButton->ButtonMenu;
    b.item(m, QStringLiteral("Print Picture on Display"), [print] { print->Print2Click(); }, "PrintPictureonDisplay1");
    b.item(m, QStringLiteral("Print All Disk Pictures"), [print] { print->AllDiskPictures2Click(); },
           "PrintAllDiskPictures1");
    b.item(m, QStringLiteral("Print Selected Disk Pictures"), [print] { print->SelectedDiskPictures2Click(); },
           "PrintSelectedDiskPictures1");
    // Runs the same handler as File, Print, Flush Printer.
    b.item(m, QStringLiteral("Send Current Page to Printer"), [print] { print->Flushprinter1Click(); },
           "SendCurrentPagetoPrinter1");
    b.item(m, QStringLiteral("Printer Setup..."), [print] { print->Print1Click(); }, "PrinterSetup1");
    b.item(m, QStringLiteral("Page Setup..."), [print] { print->PageSetup1Click(); }, "PageSetup2");
    // Print Status appears only in this button's menu.
    b.item(m, QStringLiteral("Print Status..."), [print] { print->PrintStatus1Click(); }, "PrintStatus1");

    // This button runs BitBtn1Click, while the View menu's AutoCapture item only shows the page.
    TMenuButton* autoCapture = AddToolButton("BitBtn1", QStringLiteral("AutoCapture"),
                                             QStringLiteral("Start AutoCapture"), QStyle::SP_MediaPlay, false);
    connect(autoCapture, &QToolButton::clicked, this, guardedHandler([this] { BitBtn1Click(); }));
    // BitBtn_15 comes from the shared frame; only its tooltip is set here.
    BitBtn_15->setToolTip(QStringLiteral("Stop current operation"));
}

// ---------------------------------------------------------------------------
// Names and the settings of the shared commands

QString TForm1::MakeFileName(int32_t number, uint8_t kind, const QString& cameraFileName, const QString& extension)
{
    // Every name comes from Names, which reads the card capture records.
    return Names.MakeFileName(number, kind, cameraFileName, extension);
}

void TForm1::MakeDailyFolder() { Names.MakeDailyFolder(); }

// Number 0 with kind mkFolder is the same call ImportFromCard makes for its target folder.
QString TForm1::DestinationFolder() { return MakeFileName(0, mkFolder, QString(), QString()); }

// The print layout is spread over the config and disk manager records, and StorePrintLayout writes
// it back to both.
tprintlayout TForm1::PrintLayout() const { return PrintLayoutOf(Records.ConfigData, Records.DiskManData); }

void TForm1::StorePrintLayout(const tprintlayout& layout)
{
    lumvane::StorePrintLayout(layout, Records.ConfigData, Records.DiskManData);
}

tcontactlayout TForm1::ContactLayout() const
{
    // The autosave flag of the contact layout lives in ConfigData, not ContactData, so reading and
    // storing each handle it separately.
    return ContactLayoutOf(Records.ContactData, Records.ConfigData.autosaveContactSheet != 0);
}

void TForm1::StoreContactLayout(const tcontactlayout& layout)
{
    lumvane::StoreContactLayout(layout, Records.ContactData);
    // The bool is stored in the record field as 1 or 0.
    Records.ConfigData.autosaveContactSheet = layout.autoSave;
}

// The confirm settings are stored as numbers, and any nonzero value means on.
bool TForm1::ConfirmFileDelete() const { return Records.ConfigData.confirmFileDelete != 0; }

bool TForm1::ConfirmOverwrite() const { return Records.ConfigData.confirmOverwrite != 0; }

// The bool is stored as 1 or 0.
void TForm1::SetConfirmOverwrite(bool on) { Records.ConfigData.confirmOverwrite = on; }

} // namespace lumvane::md
