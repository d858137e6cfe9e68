// The main window's menus, its tool bar and the side panel's own menu.

#include "app/menubuilder.h"
#include "app/menubutton.h"
#include "app/plumvane.h"
#include "library/ui/drawgrid1.h"
#include "platform/guard.h"
#include "platform/prompt.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>

namespace lumvane {

namespace {
using Handler = MenuHandler;
} // namespace


// Shared by commands that have nothing to run, for example the FTP commands when no publisher was
// created.
void TForm1::NotAvailableYet() { informationBox(QStringLiteral("This command is not available yet.")); }

// Builds the menu bar, the side panel's menu, the browser grid's menu and the tool bar buttons
// with one MenuBuilder. Handlers that several places use are made once at the top, so the Setup
// menu, the side panel menu and the Setup tool button all run the same code for the same page.
void TForm1::buildMenus()
{
    MenuBuilder b(this);
    // Maps a side page number to its widget through SidePage. The handlers below copy this lambda
    // and look the page up only when they run, not while the menus are built.
    auto page = [this](int number) { return SidePage(number); };
    // These handlers open a page through ShowSidePageEnter. Several View menu items open the same
    // pages through ShowSidePageWide instead, so page 3 is reached both ways: Communications under
    // Setup and Setup under View.
    const Handler thumbnails1 = [=, this] { ShowSidePageEnter(page(1)); };
    const Handler mainSetup1 = [=, this] { ShowSidePageEnter(page(3)); };
    const Handler pictureSetup2 = [=, this] { ShowSidePageEnter(page(7)); };
    const Handler savingPicturesSetup1 = [=, this] { ShowSidePageEnter(page(5)); };
    const Handler lumvane1 = [=, this] { ShowSidePageEnter(page(6)); };
    const Handler retouch1 = [=, this] { ShowSidePageEnter(page(10)); };
    const Handler cameraControl2 = [=, this] { ShowSidePageEnter(page(2)); };
    const Handler orientation2 = [=, this] { ShowSidePageEnter(page(9)); };
    const Handler movieMaker1 = [=, this] { ShowSidePageEnter(page(13)); };
    const Handler autoCapture3 = [=, this] { ShowSidePageEnter(page(8)); };
    // Resize and correction does not use ShowSidePageEnter. It makes page 11 current itself, calls
    // SetSidePanelWidth(true), and only then calls pagecontrol1Change, which therefore runs with
    // page 11 already showing.
    const Handler correction = [=, this] {
        pagecontrol1->setCurrentWidget(page(11));
        SetSidePanelWidth(true);
        pagecontrol1Change();
    };
    // The disk browser goes through PicturesonDisk1Click rather than a page number, unlike the
    // other handlers in this group.
    const Handler disk = [this] { PicturesonDisk1Click(); };

    QMenuBar* bar = menuBar();
    // Clearing the bar first means a second call replaces the menus instead of adding a second set
    // beside them.
    bar->clear();

    // Each item takes a caption, an optional handler, an optional object name and an optional
    // shortcut. The object name is what findChild can later find the action by.
    QMenu* file = b.menu(bar, QStringLiteral("&File"), "File1");
    b.item(file, QStringLiteral("&Open..."), [this] { Open1Click(); }, "Open1", QKeySequence(QStringLiteral("Ctrl+O")));
    b.item(file, QStringLiteral("Save &As..."), [this] { Other1Click(); }, "Other1",
           QKeySequence(QStringLiteral("Ctrl+S")));
    file->addSeparator();
    b.item(file, QStringLiteral("Find..."), {}, "Find1", QKeySequence(QStringLiteral("Ctrl+F")));
    file->addSeparator();
    b.item(file, QStringLiteral("Save Selected CAM files as &JPEGs"));
    b.item(file, QStringLiteral("Copy Se&lected Disk Pictures..."));
    b.item(file, QStringLiteral("Mo&ve Selected Disk Pictures..."));
    b.item(file, QStringLiteral("&Rename Selected Disk Pictures..."));
    file->addSeparator();
    // Made once because two places use each: the File menu and the browser grid's menu both send
    // by FTP, and the Setup menu and the Setup tool button both open Internet Settings.
    const Handler sendUsingFtp = [this] { SendSelectedFilesusingFTP1Click(); };
    const Handler internetSettings = [this] { InternetSettings1Click(); };
    b.item(file, QStringLiteral("Send Selected &Files using FTP"), sendUsingFtp, "SendSelectedFilesusingFTP1");
    file->addSeparator();
    b.item(file, QStringLiteral("Delete Selected D&isk Pictures"), {}, "DeleteSelectedDiskPictures1");
    b.item(file, QStringLiteral("&Delete Selected Camera Pictures"));
    b.item(file, QStringLiteral("Delete &All Camera Pictures"));
    b.item(file, QStringLiteral("Delete Empty Folders"));
    file->addSeparator();
    QMenu* print = b.menu(file, QStringLiteral("&Print"), "Print1");
    b.item(print, QStringLiteral("&Current Picture on Display"));
    b.item(print, QStringLiteral("&Selected Camera Pictures"));
    b.item(print, QStringLiteral("Selected &Disk Pictures"));
    b.item(print, QStringLiteral("&All Camera Pictures"));
    b.item(print, QStringLiteral("A&ll Disk Pictures"));
    print->addSeparator();
    b.item(print, QStringLiteral("&Flush Printer"));
    b.item(print, QStringLiteral("Cancel Printing"));
    b.item(file, QStringLiteral("P&rinter Setup..."));
    b.item(file, QStringLiteral("Pa&ge Setup..."));
    file->addSeparator();
    b.item(file, QStringLiteral("&Compress Properties Database..."));
    file->addSeparator();
    // Exit1, Contents1 and About1 keep the returned actions as members of the window.
    Exit1 = b.item(file, QStringLiteral("E&xit"), [this] { Exit1Click(); }, "Exit1");

    QMenu* show = b.menu(bar, QStringLiteral("&Show"), "Show1");
    b.item(show, QStringLiteral("Picture Properties"), {}, "PictureProperties1", QKeySequence(QStringLiteral("Ctrl+R")));
    b.item(show, QStringLiteral("Camera &Thumbnails"), {}, "CameraThumbnails1", QKeySequence(QStringLiteral("Ctrl+T")));
    show->addSeparator();
    // Next and Previous run the same handlers as the Forward and Back tool buttons,
    // ToolButton6Click and ToolButton5Click, so both routes behave alike.
    b.item(show, QStringLiteral("&Next Picture"), [this] { ToolButton6Click(); }, "NextPicture1");
    b.item(show, QStringLiteral("P&revious Picture"), [this] { ToolButton5Click(); }, "PreviousPicture1");
    show->addSeparator();
    b.item(show, QStringLiteral("Slide Show - Selected Disk Pictures"));
    b.item(show, QStringLiteral("MiniMovie - Selected Disk Pictures"));
    b.item(show, QStringLiteral("Slide Show - All Disk Pictures"));
    show->addSeparator();
    b.item(show, QStringLiteral("Se&lected Camera Pictures"));
    b.item(show, QStringLiteral("&All Camera Pictures"));
    b.item(show, QStringLiteral("Camera Picture by N&umber..."));
    show->addSeparator();
    b.item(show, QStringLiteral("&Redisplay"), [this] { BitBtn5Click(); }, "Redisplay1");

    QMenu* view = b.menu(bar, QStringLiteral("&View"), "View1");
    b.item(view, QStringLiteral("&Thumbnails"), thumbnails1, "Thumbnails1");
    // Setup, Picture Setup, Camera Control and Orientation here use ShowSidePageWide. Save Setup,
    // Lumvane and Retouch reuse the ShowSidePageEnter handlers.
    b.item(view, QStringLiteral("&Setup"), [=, this] { ShowSidePageWide(page(3)); }, "ControlPage1");
    b.item(view, QStringLiteral("&Picture Setup"), [=, this] { ShowSidePageWide(page(7)); }, "PictureSetup1");
    b.item(view, QStringLiteral("&Save Setup"), savingPicturesSetup1, "SavingPicturesSetup1");
    b.item(view, QStringLiteral("&Camera Control"), [=, this] { ShowSidePageWide(page(2)); }, "CameraControl1");
    b.item(view, QStringLiteral("&Lumvane"), lumvane1, "Lumvane1");
    b.item(view, QStringLiteral("&Disk Browser"), disk, "PicturesonDisk1");
    b.item(view, QStringLiteral("O&rientation"), [=, this] { ShowSidePageWide(page(9)); }, "Orientation1");
    b.item(view, QStringLiteral("R&etouch"), retouch1, "Retouch1");
    b.item(view, QStringLiteral("&Movie Maker"), movieMaker1, "MovieMaker1");
    b.item(view, QStringLiteral("A&utoCapture"), autoCapture3, "AutoCapture1");
    b.item(view, QStringLiteral("ReSize && C&orrection"), correction, "Correction2");

    QMenu* select = b.menu(bar, QStringLiteral("S&elect"), "Select1");
    b.item(select, QStringLiteral("&All Pictures"));
    b.item(select, QStringLiteral("&No Pictures"));
    b.item(select, QStringLiteral("&Invert Selection"));
    select->addSeparator();
    // Ctrl+C copies the picture itself and Ctrl+D copies its file name.
    b.item(select, QStringLiteral("Copy Picture to Clipboard "), [this] { CopyPicturetoClipboard1Click(); },
           "CopyPicturetoClipboard1", QKeySequence(QStringLiteral("Ctrl+C")));
    b.item(select, QStringLiteral("Copy Picture Filename to Clipboard"), [this] { CopyPictureFilenametoClipboard1Click(); },
           "CopyPictureFilenametoClipboard1", QKeySequence(QStringLiteral("Ctrl+D")));
    select->addSeparator();
    b.item(select, QStringLiteral("Add &Keywords to Selected Disk Pictures..."), {}, "AddKeywords1",
           QKeySequence(QStringLiteral("Ctrl+K")));
    b.item(select, QStringLiteral("Define &Orientation for Selected CAM Files..."));

    QMenu* camera = b.menu(bar, QStringLiteral("&Camera"), "Camera1");
    // Run AutoCapture calls button1click, while the AutoCapture... item under Setup calls
    // Button12Click. The two are separate commands.
    b.item(camera, QStringLiteral("Run &AutoCapture"), [this] { button1click(); });
    b.item(camera, QStringLiteral("&Take Picture"));
    b.item(camera, QStringLiteral("Switch Power &Off"));
    b.item(camera, QStringLiteral("&Reset Camera"));
    camera->addSeparator();
    b.item(camera, QStringLiteral("Delete &Selected Pictures"));
    b.item(camera, QStringLiteral("Delete &All Pictures"));
    camera->addSeparator();
    b.item(camera, QStringLiteral("Report &Voltage"));

    QMenu* setup = b.menu(bar, QStringLiteral("Se&tup"), "Setup1");
    b.item(setup, QStringLiteral("&Communications"), mainSetup1, "MainSetup1");
    b.item(setup, QStringLiteral("&Picture Preferences"), pictureSetup2, "PictureSetup2");
    // Saving Pictures shares savingPicturesSetup1 with View's Save Setup, so both open page 5 the
    // same way.
    b.item(setup, QStringLiteral("&Saving Pictures"), savingPicturesSetup1, "SavingPictures1");
    b.item(setup, QStringLiteral("AutoCapture..."), [this] { Button12Click(); });
    setup->addSeparator();
    b.item(setup, QStringLiteral("&Orientation"), orientation2, "Orientation2");
    setup->addSeparator();
    const Handler captions1 = [this] { Captions1Click(); };
    const Handler lumvaneCaptions1 = [this] { LumvaneCaptions1Click(); };
    b.item(setup, QStringLiteral("Picture &Captions..."), captions1, "Captions1");
    b.item(setup, QStringLiteral("L&umvane Captions..."), lumvaneCaptions1, "LumvaneCaptions1");
    b.item(setup, QStringLiteral("Contact Sheets..."));
    setup->addSeparator();
    b.item(setup, QStringLiteral("Co&nnection Wizard..."));
    b.item(setup, QStringLiteral("&Minilab Wizard..."));
    b.item(setup, QStringLiteral("MiniLab &Defaults..."));
    setup->addSeparator();
    b.item(setup, QStringLiteral("&Advanced Lumvane..."), [this] { SpeedButton8Click(); }, "AdvancedLumvane1");
    // Same handler as the Setup tool button's Internet... item, which ends in
    // InternetSettings1Click.
    b.item(setup, QStringLiteral("Internet Settings..."), internetSettings, "InternetSettings1");
    setup->addSeparator();
    b.item(setup, QStringLiteral("P&rinter Setup..."));
    b.item(setup, QStringLiteral("Pa&ge Setup..."));

    QMenu* contacts = b.menu(bar, QStringLiteral("Con&tacts"), "Contacts1");
    b.item(contacts, QStringLiteral("Show &Current Sheet"));
    b.item(contacts, QStringLiteral("&Save Current Sheet"));
    b.item(contacts, QStringLiteral("&Clear Current Sheet"));
    contacts->addSeparator();
    b.item(contacts, QStringLiteral("Add Current &Picture..."));
    b.item(contacts, QStringLiteral("Add &Selected Disk Pictures"));
    b.item(contacts, QStringLiteral("&Add All Disk Pictures"));
    contacts->addSeparator();
    b.item(contacts, QStringLiteral("&Setup..."));

    QMenu* help = b.menu(bar, QStringLiteral("Help"), "Help1");
    Contents1 = b.item(help, QStringLiteral("&Contents"), [this] { Contents1Click(); }, "Contents1",
                       QKeySequence(Qt::Key_F1));
    b.item(help, QStringLiteral("MiniLab Wizard"));
    help->addSeparator();
    About1 = b.item(help, QStringLiteral("&About..."), [this] { About1Click(); }, "About1");

    // The side panel's and the status bar's menu: one radio item per page.
    const std::pair<const char*, Handler> panelItems[] = {
        {"Disk Browser", disk},
        {"Camera Thumbnails", thumbnails1},
        {"Lumvane", lumvane1},
        {"Retouch", retouch1},
        {"Orientation", orientation2},
        {"Main Setup", mainSetup1},
        {"Picture Setup", pictureSetup2},
        {"Saving Pictures Setup", savingPicturesSetup1},
        {"Camera Control", cameraControl2},
        {"Movie Maker", movieMaker1},
        {"AutoCapture", autoCapture3},
        {"ReSize && Correction", correction},
    };
    // The order of these items must match the tick table in PopupMenu8Popup: item i is ticked when
    // page tick[i] is showing. For example, item 1 Camera Thumbnails pairs with page 1, the page
    // thumbnails1 opens. Item 2 Lumvane pairs with page 6, the page lumvane1 opens.
    InstallSidePanelMenu(b, panelItems, [this] { PopupMenu8Popup(); });

    // The browser grid's menu.
    auto* gridMenu = new QMenu(this);
    // The menu is owned by the window and handed to the grid. The object name PopupMenu7 lets it
    // be found by name.
    gridMenu->setObjectName(QStringLiteral("PopupMenu7"));
    b.item(gridMenu, QStringLiteral("Picture Properties..."));
    b.item(gridMenu, QStringLiteral("Add Keywords to Selected Pictures..."));
    b.item(gridMenu, QStringLiteral("Define Orientation for Selected CAM files..."));
    gridMenu->addSeparator();
    b.item(gridMenu, QStringLiteral("Find..."));
    b.item(gridMenu, QStringLiteral("Copy Selected..."));
    b.item(gridMenu, QStringLiteral("Move Selected..."));
    b.item(gridMenu, QStringLiteral("Rename Selected..."));
    gridMenu->addSeparator();
    // Runs the same handler as the File menu item but has its own object name, so the two actions
    // stay apart.
    b.item(gridMenu, QStringLiteral("Send Selected Files using FTP..."), sendUsingFtp, "SendSelectedFilesusingFTP2");
    DrawGrid12->SetPopupMenu(gridMenu);

    // Tool bar buttons: each but Back, Forward and Stop has a menu of its own.
    auto button = [this](const char* name, const QString& caption, const QString& hint, QStyle::StandardPixmap icon,
                         bool withMenu) { return AddToolButton(name, caption, hint, icon, withMenu); };
    // Back and Forward have no menu. Their clicks go through guardedHandler straight to the
    // Previous and Next Picture handlers.
    TMenuButton* back = button("BitBtn_1", QStringLiteral("Back"), QStringLiteral("Previous Picture"),
                               QStyle::SP_ArrowBack, false);
    connect(back, &QToolButton::clicked, this, guardedHandler([this] { ToolButton5Click(); }));
    TMenuButton* forward = button("BitBtn_2", QStringLiteral("Forward"), QStringLiteral("Next Picture"),
                                  QStyle::SP_ArrowForward, false);
    connect(forward, &QToolButton::clicked, this, guardedHandler([this] { ToolButton6Click(); }));

    TMenuButton* thumbs = button("BitBtn_3", QStringLiteral("Thumbnails"),
                                 QStringLiteral("Load Camera Thumbnails (right-click for more)"),
                                 QStyle::SP_FileDialogContentsView, true);
    for (const char* caption : {"Show All Camera Thumbnails", "Show Selected Camera Thumbnails", "Select All",
                                "Select None", "Invert Selection"})
        b.item(thumbs->ButtonMenu, QString::fromLatin1(caption));

    TMenuButton* showButton = button("BitBtn_4", QStringLiteral("Show"),
                                     QStringLiteral("Show Selected Picture (right-click for more)"),
                                     QStyle::SP_DesktopIcon, true);
    // Picture switches PageControl2 to TabSheet11 instead of changing the side panel.
    b.item(showButton->ButtonMenu, QStringLiteral("Picture"), [this] {
        PageControl2->setCurrentWidget(TabSheet11);
    });
    for (const char* caption : {"Picture Properties...", "Selected Camera Pictures", "All Camera Pictures",
                                "Camera Picture by Number...", "Slide Show - Selected Disk Pictures",
                                "MiniMovie - Selected Disk Pictures", "Slide Show - All Disk Pictures"})
        b.item(showButton->ButtonMenu, QString::fromLatin1(caption));
    // Retoucher here and under MiniLab reuse retouch1, so both open page 10 like the View menu's
    // Retouch.
    b.item(showButton->ButtonMenu, QStringLiteral("Retoucher"), retouch1);
    b.item(showButton->ButtonMenu, QStringLiteral("Selected Thumbnail on Camera Display"));

    TMenuButton* minilab = button("BitBtn_11", QStringLiteral("MiniLab"),
                                  QStringLiteral("Wizard to load pictures  (right-click for more)"),
                                  QStyle::SP_DialogApplyButton, true);
    for (const char* caption : {"Minilab Wizard...", "Connection Wizard...", "Run MiniLab Using Defaults",
                                "MiniLab Defaults...", "Save Selected CAM Files as JPEGs"})
        b.item(minilab->ButtonMenu, QString::fromLatin1(caption));
    b.item(minilab->ButtonMenu, QStringLiteral("Retoucher"), retouch1);

    TMenuButton* setupButton = button("BitBtn_12", QStringLiteral("Setup"),
                                      QStringLiteral("Setup Panel  (right-click for more)"),
                                      QStyle::SP_FileDialogDetailedView, true);
    b.item(setupButton->ButtonMenu, QStringLiteral("General..."), mainSetup1);
    b.item(setupButton->ButtonMenu, QStringLiteral("Picture..."), pictureSetup2);
    b.item(setupButton->ButtonMenu, QStringLiteral("Orientation..."), orientation2);
    // Saving to Disk opens page 5 through ShowSidePageWide, while the Setup menu's Saving Pictures
    // opens it through ShowSidePageEnter.
    b.item(setupButton->ButtonMenu, QStringLiteral("Saving to Disk..."), [=, this] { ShowSidePageWide(page(5)); },
           "SavingtoDisk1");
    // Reuses cameraControl2 (page 2 through ShowSidePageEnter) under its own object name, while
    // the View menu's Camera Control uses ShowSidePageWide.
    b.item(setupButton->ButtonMenu, QStringLiteral("Camera Control..."), cameraControl2, "CameraControl2");
    b.item(setupButton->ButtonMenu, QStringLiteral("Picture Captions..."), captions1);
    b.item(setupButton->ButtonMenu, QStringLiteral("Lumvane Captions..."), lumvaneCaptions1);
    b.item(setupButton->ButtonMenu, QStringLiteral("Contact Sheets..."));
    b.item(setupButton->ButtonMenu, QStringLiteral("Internet..."), internetSettings, "Internet1");

    TMenuButton* save = button("BitBtn_13", QStringLiteral("Save"),
                               QStringLiteral("Save Current Picture  (right-click for more)"),
                               QStyle::SP_DialogSaveButton, true);
    b.item(save->ButtonMenu, QStringLiteral("Save As..."), [this] { Other1Click(); });
    b.item(save->ButtonMenu, QStringLiteral("Copy Picture to Clipboard"), [this] { CopyPicturetoClipboard1Click(); });
    b.item(save->ButtonMenu, QStringLiteral("Copy Filename to Clipboard"),
           [this] { CopyPictureFilenametoClipboard1Click(); });

    TMenuButton* printButton = button("BitBtn_14", QStringLiteral("Print"),
                                      QStringLiteral("Print Current Picture (right-click for more)"),
                                      QStyle::SP_FileIcon, true);
    for (const char* caption : {"Print Picture on Display", "Print All Camera Pictures", "Print All Disk Pictures",
                                "Print Selected Camera Pictures", "Print Selected Disk Pictures",
                                "Send Current Page to Printer", "Printer Setup...", "Page Setup...",
                                "Print Status..."})
        b.item(printButton->ButtonMenu, QString::fromLatin1(caption));

    TMenuButton* autoCapture = button("BitBtn1", QStringLiteral("AutoCapture"),
                                      QStringLiteral("Start AutoCapture  (right-click for more)"),
                                      QStyle::SP_MediaPlay, true);
    // The three AutoCapture commands keep their object names, so each action can be found as
    // StartAutoCapture1, AutoCaptureSettings1 or AutoCapturesettingsforUSBCard1.
    b.item(autoCapture->ButtonMenu, QStringLiteral("Start AutoCapture"), [this] { StartAutoCapture1Click(); },
           "StartAutoCapture1");
    b.item(autoCapture->ButtonMenu, QStringLiteral("AutoCapture Settings for serial port..."),
           [this] { AutoCaptureSettings1Click(); }, "AutoCaptureSettings1");
    b.item(autoCapture->ButtonMenu, QStringLiteral("AutoCapture settings for USB / Card..."),
           [this] { AutoCapturesettingsforUSBCard1Click(); }, "AutoCapturesettingsforUSBCard1");
}

// Every call looks up ToolBar1 again and sets its style and icon size again; the values are the
// same each time, so repeating them changes nothing. Icons come from the current style's standard
// pixmaps.
TMenuButton* TForm1::AddToolButton(const char* name, const QString& caption, const QString& hint,
                                   QStyle::StandardPixmap icon, bool withMenu)
{
    auto* toolBar = findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setIconSize(QSize(24, 24));
    auto* bt = new TMenuButton;
    bt->setObjectName(QString::fromLatin1(name));
    bt->setText(caption);
    bt->setToolTip(hint);
    bt->setIcon(style()->standardIcon(icon));
    bt->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bt->setAutoRaise(true);
    bt->setMinimumWidth(52);
    // The menu is parented to the button, so it goes when the button goes. Its object name is the
    // button's name plus "Menu", for example "BitBtn_3Menu". OnPopup shows the menu through
    // PopupButtonMenu.
    if (withMenu) {
        bt->ButtonMenu = new QMenu(bt);
        bt->ButtonMenu->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
        bt->OnPopup = [this](TMenuButton* source) { PopupButtonMenu(source); };
    }
    // The Stop button is already on the bar; the others go in front of it.
    toolBar->insertWidget(toolBar->actions().value(toolBar->actions().size() - 1), bt);
    return bt;
}

void TForm1::InstallSidePanelMenu(MenuBuilder& b, std::span<const std::pair<const char*, MenuHandler>> items,
                                  const MenuHandler& onPopup)
{
    PopupMenu8 = new QMenu(this);
    PopupMenu8->setObjectName(QStringLiteral("PopupMenu8"));
    auto* pages = new QActionGroup(PopupMenu8);
    // At most one item can be ticked, but unlike plain Exclusive this policy also allows none.
    // PopupMenu8Popup relies on that when the showing page matches no tick entry.
    pages->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    int panelIndex = 0;
    for (const auto& [caption, handler] : items) {
        // Item names run PopupMenu8Item0, PopupMenu8Item1 and so on, in the order of items.
        const QByteArray name = "PopupMenu8Item" + QByteArray::number(panelIndex++);
        QAction* action = b.item(PopupMenu8, QString::fromLatin1(caption), handler, name.constData());
        action->setCheckable(true);
        pages->addAction(action);
    }
    // aboutToShow runs onPopup just before the menu appears, so the tick matches the page showing
    // at that moment.
    connect(PopupMenu8, &QMenu::aboutToShow, this, guardedHandler(onPopup));
    // A right-click anywhere on the page control or on Panel1 opens the same menu at the click,
    // mapped from widget to screen coordinates.
    for (QWidget* w : {static_cast<QWidget*>(pagecontrol1), Panel1}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { PopupMenu8->popup(w->mapToGlobal(at)); });
    }
}

void TForm1::PopupMenu8Popup()
{
    QWidget* current = pagecontrol1->currentWidget();
    // tick[i] is the SidePage number for the i-th menu item, in the order InstallSidePanelMenu
    // added them. For example, item 1 Camera Thumbnails is ticked for page 1.
    const int tick[12] = {4, 1, 6, 10, 9, 3, 7, 5, 2, 13, 8, 11};
    const QList<QAction*> items = PopupMenu8->actions();
    // Both loops stop at 12 or at the number of actions, whichever is smaller, so a shorter menu
    // is never indexed past its end. The clearing pass leaves no item ticked when no page matches.
    for (int i = 0; i < 12 && i < items.size(); ++i)
        items[i]->setChecked(false);
    for (int i = 0; i < 12 && i < items.size(); ++i)
        if (SidePage(tick[i]) == current)
            items[i]->setChecked(true);
}

void TForm1::PopupButtonMenu(TMenuButton* button)
{
    // The menu opens with its top-left at the button's bottom-left corner. Buttons built without a
    // menu, Back and Forward, do nothing here.
    if (button->ButtonMenu)
        button->ButtonMenu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

} // namespace lumvane
