// The frame of the main window: side pages and their menus, the settings
// transfer, the tool-bar buttons with menus, the re-layout timer and the
// status lamps.

#include "app/plumvane.h"
#include "app/widgets/roundled.h"
#include "library/ui/diskthumbmanager.h"
#include "library/ui/drawgrid1.h"
#include "library/ui/foldertree.h"
#include "platform/clock.h"
#include "platform/ports.h"
#include "platform/prompt.h"
#include "tests/mainpages/fixtures.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace lumvane;

namespace {

// prompts is declared before form, so it is built before the form and destroyed after it, and it
// outlives every message box the form raises.
struct Window {
    ScriptedPrompts prompts;
    TForm1 form;
    // Pass false for tests that only drive settings and controls and need no shown window.
    explicit Window(bool show = true)
    {
        form.InitMainWindow({});
        if (show)
            form.show();
    }
    // Both look up by object name, and each returns null when nothing matches; page() searches
    // only the side page control, not the whole form.
    QAction* action(const char* name) const { return form.findChild<QAction*>(QString::fromLatin1(name)); }
    QWidget* page(const char* name) const { return form.pagecontrol1->findChild<QWidget*>(QString::fromLatin1(name)); }
    QWidget* current() const { return form.pagecontrol1->currentWidget(); }
};

// A copy of the form's seven settings records, taken at one moment, so two snapshots can be
// compared field for field.
struct Records {
    kx::tconfigdata config;
    kx::tftpconfigdata ftp;
    kx::tautocapturedata autoCapture;
    kx::tcapdata cap;
    kx::textradata extra;
    kx::tdiskmandata diskMan;
    kx::tcontactdata contact;
    explicit Records(const TForm1& f)
        : config(f.ConfigData), ftp(f.FtpConfigData), autoCapture(f.AutoCaptureData), cap(f.CapData),
          extra(f.ExtraData), diskMan(f.DiskManData), contact(f.ContactData)
    {
    }
    // One raw byte array per record, in a fixed order, so a list comparison also shows which
    // record changed.
    QList<QByteArray> bytes() const
    {
        return {recordBytes(config), recordBytes(ftp),   recordBytes(autoCapture), recordBytes(cap),
                recordBytes(extra),  recordBytes(diskMan), recordBytes(contact)};
    }
};

} // namespace

// For each variant, fills the records with non-default values, pushes them into the controls and
// reads them back; any value that a control cannot hold, or stores differently, shows up as a byte
// difference.
TEST(Settings, PagesRoundTripLeavesTheRecordsByteIdentical)
{
    const QString out = test::freshDir("roundtrip");
    Window w(false);
    struct Variant {
        int dateStyle;
        bool byDate;
        int orientation;
        int link;
        int correction;
        int source;
    };
    // Only the fields that choose between control states vary from variant to variant; every other
    // field gets the same value each time.
    const Variant variants[] = {{0, false, 0, 0, 0, 0}, {1, false, 3, 1, 2, 1}, {0, false, 2, 0, 1, 0}};
    for (const Variant& v : variants) {
        auto& c = w.form.ConfigData;
        c.portName.set("COM3:");
        c.speedChoice = 4;
        c.resizeWithoutSmoothing = 1;
        c.colorRangeExpand = 1;
        c.colorRangeLevel = 17;
        c.jpegQuality = 63;
        c.progressiveJpeg = 1;
        c.outputFolder.set(out);
        c.confirmFileDelete = 1;
        c.confirmCameraDelete = 0;
        c.confirmOverwrite = 1;
        c.dailyFolder = 1;
        c.saveJpeg = 1;
        c.saveCam = 0;
        c.saveThumbnails = 1;
        c.autosaveContactSheets = 0;
        c.nameByDate = v.byDate;
        c.filePrefix.set("HOLIDAY");
        c.pictureSize = 5;
        w.form.ExtraData.dateStyle = v.dateStyle;
        w.form.ExtraData.cameraLink = v.link;
        w.form.ExtraData.manualCorrectionLevel = 7;
        w.form.ExtraData.colorCorrection = v.correction;
        w.form.FtpConfigData.cameraOrientation = v.orientation;
        w.form.DiskManData.slideShowDelay = 6;
        w.form.DiskManData.filterCam = 1;
        w.form.DiskManData.filterJpg = 1;
        w.form.DiskManData.filterFolders = 0;
        w.form.DiskManData.autoload = 1;
        w.form.DiskManData.pictureAreaPage = 2;
        w.form.CapData.sendSlideShowByFtp = 1;
        w.form.CapData.slideShowRemoteName.set("show.jpg");
        w.form.AutoCaptureData.source = static_cast<u8>(v.source);
        w.form.AutoCaptureData.correctionLevel = 12;
        w.form.AutoCaptureData.correctionQuality = 88;
        // The filter check boxes are set to agree with filterFolders, filterJpg and filterCam
        // above, so reading the controls back gives the same flags.
        w.form.CheckBoxFolders->setChecked(false);
        w.form.CheckBoxJpg->setChecked(true);
        w.form.CheckBoxCam->setChecked(true);
        const Records before(w.form);
        // The order matters: controls are filled from the records first, and only then are the
        // records rebuilt from the controls.
        w.form.SettingsToControls();
        w.form.ControlsToSettings();
        const Records after(w.form);
        EXPECT_EQ(before.bytes(), after.bytes()) << v.dateStyle << v.orientation;
    }
}

TEST(Settings, PortNamesOutsideTheListSelectCom1)
{
    Window w(false);
    auto* port = w.form.findChild<QComboBox*>("ComboBox2");
    struct Case {
        const char* stored;
        int index;
        const char* after;
    };
    // The index is the port number minus one (COM8: gives 7); any name outside COM1: to COM8:,
    // including an empty one, selects index 0 and rewrites the stored name as COM1:.
    const Case cases[] = {{"COM8:", 7, "COM8:"}, {"COM1:", 0, "COM1:"}, {"COM9:", 0, "COM1:"},
                          {"COM0:", 0, "COM1:"}, {"COMx:", 0, "COM1:"}, {"", 0, "COM1:"}};
    for (const Case& c : cases) {
        w.form.ConfigData.portName.set(c.stored);
        w.form.SettingsToControls();
        EXPECT_EQ(port->currentIndex(), c.index) << c.stored;
        EXPECT_EQ(w.form.ConfigData.portName.text(), c.after) << c.stored;
    }
}

TEST(Settings, DamagedRecordsFillTheControlsWithinTheirRanges)
{
    // Stored values far outside their ranges (a damaged record) land in the
    // controls clamped; the labels show the clamped values.
    Window w(false);
    // Both ends of the i32 range, plus values just outside the ranges 0 to 20 and 0 to 100.
    const i32 extremes[] = {std::numeric_limits<i32>::min(), -1, 21, 101, std::numeric_limits<i32>::max()};
    for (const i32 v : extremes) {
        w.form.ExtraData.manualCorrectionLevel = v;
        w.form.ExtraData.colorCorrection = v;
        w.form.ExtraData.cameraLink = v;
        w.form.ExtraData.dateStyle = v;
        w.form.ConfigData.colorRangeLevel = v;
        w.form.ConfigData.jpegQuality = v;
        w.form.ConfigData.speedChoice = v;
        // pictureSize is a u8, so the cast wraps: the minimum becomes 0, -1 and the maximum become
        // 255, and 21 and 101 stay as they are.
        w.form.ConfigData.pictureSize = static_cast<u8>(v);
        w.form.FtpConfigData.cameraOrientation = v;
        w.form.DiskManData.slideShowDelay = v;
        w.form.AutoCaptureData.correctionLevel = v;
        w.form.AutoCaptureData.correctionQuality = v;
        w.form.SettingsToControls();
        // Label47 shows a level clamped to 0..20 in steps of 5, so 21 shows "100 %" and -1 shows
        // "0 %"; Label14 shows a value clamped to 0..100.
        EXPECT_EQ(w.form.findChild<QLabel*>("Label47")->text(), QString("%1 %").arg(std::clamp(v, 0, 20) * 5)) << v;
        EXPECT_EQ(w.form.Label14->text(), QString("%1 %").arg(std::clamp(v, 0, 100))) << v;
    }
}

TEST(Pages, SetupPageTakesItsValuesOnEnterAndStoresThemOnLeave)
{
    Window w;
    w.action("MainSetup1")->trigger();
    EXPECT_EQ(w.current(), w.page("TabSheet3"));
    // Wide pages make the side panel twice as wide as Label49.
    const int wide = 2 * w.form.findChild<QLabel*>("Label49")->width();
    EXPECT_GE(wide, 156);
    EXPECT_EQ(w.form.pagecontrol1->width(), wide);
    auto* port = w.form.findChild<QComboBox*>("ComboBox2");
    // Index 4 is COM5:; picking it does not change the stored name while the page stays shown.
    port->setCurrentIndex(4);
    EXPECT_EQ(w.form.ConfigData.portName.text(), "COM2:"); // the stored default
    // Leaving by a tab runs the exit handler.
    QTabBar* tabs = w.form.pagecontrol1->tabBar();
    const int cameraTab = w.form.pagecontrol1->indexOf(w.page("TabSheet1"));
    // A real click on a tab leaves the page through the tab widget, which runs the setup page's
    // exit handler and stores COM5:.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(cameraTab).center());
    EXPECT_EQ(w.current(), w.page("TabSheet1"));
    EXPECT_EQ(w.form.ConfigData.portName.text(), "COM5:");
    // The camera page is narrow while its grid needs no scroll bar.
    EXPECT_EQ(w.form.pagecontrol1->width(), 140);

    // Showing a page from code runs no exit handler: a change is stored at close.
    w.action("MainSetup1")->trigger();
    // Index 2 is COM3:. After the page is switched by an action, the combo keeps COM3: while the
    // record still holds COM5:, until the window closes.
    port->setCurrentIndex(2);
    w.action("Thumbnails1")->trigger();
    EXPECT_EQ(w.form.ConfigData.portName.text(), "COM5:");
    EXPECT_EQ(port->currentText(), "COM3:");
    w.form.close();
    EXPECT_EQ(port->currentText(), "COM3:");
    EXPECT_EQ(w.form.ConfigData.portName.text(), "COM3:");
    // Closing also stores the picture-area page, which stays at 2.
    EXPECT_EQ(w.form.DiskManData.pictureAreaPage, 2);
}

TEST(Pages, MenusShowTheirPagesAndPopupMenu8TicksTheCurrentOne)
{
    Window w;
    struct Case {
        const char* action;
        const char* page;
        int tick; // item of PopupMenu8, -1 none
    };
    // Orientation2 and PictureSetup2 are second actions for the same pages, and they tick the same
    // items as Orientation1 and PictureSetup1.
    const Case cases[] = {
        {"Thumbnails1", "TabSheet1", 1},      {"ControlPage1", "TabSheet3", 5},
        {"PictureSetup1", "preferences", 6},  {"SavingPicturesSetup1", "TabSheet5", 7},
        {"CameraControl1", "TabSheet2", 8},   {"Lumvane1", "TabSheet6", 2},
        {"PicturesonDisk1", "TabSheet4", 0},  {"Orientation1", "TabSheet9", 4},
        {"Retouch1", "TabSheet10", 3},        {"MovieMaker1", "TabSheet13", 9},
        {"AutoCapture1", "TabSheet8", 10},    {"Correction2", "tabcorrection", 11},
        {"Orientation2", "TabSheet9", 4},     {"PictureSetup2", "preferences", 6},
    };
    for (const Case& c : cases) {
        w.action(c.action)->trigger();
        EXPECT_EQ(w.current(), w.page(c.page)) << c.action;
        // Every page but the camera page (whose grid needs no scroll bar here) is wide.
        const int wide = 2 * w.form.findChild<QLabel*>("Label49")->width();
        EXPECT_EQ(w.form.pagecontrol1->width(), std::string(c.page) == "TabSheet1" ? 140 : wide) << c.action;
        // Runs the popup handler directly, so the check marks are refreshed without the menu being
        // opened.
        w.form.PopupMenu8Popup();
        const QList<QAction*> items = w.form.PopupMenu8->actions();
        ASSERT_EQ(items.size(), 12);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(items[i]->isChecked(), i == c.tick) << c.action << " item " << i;
    }
    EXPECT_EQ(w.form.PageControl2->currentWidget(), w.form.TabSheet12); // "Disk Browser" shows Browse
    EXPECT_TRUE(w.prompts.shown().empty());

    // The hidden tabs stay hidden; the debug page is never shown.
    QTabWidget* panel = w.form.pagecontrol1;
    // The setup page's tab stays hidden even though ControlPage1 showed that page earlier in the
    // loop.
    EXPECT_FALSE(panel->isTabVisible(panel->indexOf(w.page("Debugsheet"))));
    EXPECT_FALSE(panel->isTabVisible(panel->indexOf(w.page("TabSheet3"))));
    EXPECT_TRUE(panel->isTabVisible(panel->indexOf(w.page("TabSheet10"))));
}

TEST(Menus, CaptionsShortcutsAndCommandsStillToCome)
{
    Window w;
    struct Case {
        const char* name;
        const char* caption;
        const char* shortcut;
    };
    // The captions are compared exactly, including the trailing space on the clipboard item; Exit1
    // has no shortcut, so its string is empty.
    const Case cases[] = {
        {"Open1", "&Open...", "Ctrl+O"},
        {"Other1", "Save &As...", "Ctrl+S"},
        {"Find1", "Find...", "Ctrl+F"},
        {"PictureProperties1", "Picture Properties", "Ctrl+R"},
        {"CameraThumbnails1", "Camera &Thumbnails", "Ctrl+T"},
        {"CopyPicturetoClipboard1", "Copy Picture to Clipboard ", "Ctrl+C"},
        {"CopyPictureFilenametoClipboard1", "Copy Picture Filename to Clipboard", "Ctrl+D"},
        {"AddKeywords1", "Add &Keywords to Selected Disk Pictures...", "Ctrl+K"},
        {"Contents1", "&Contents", "F1"},
        {"Exit1", "E&xit", ""},
    };
    for (const Case& c : cases) {
        QAction* a = w.action(c.name);
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->text(), c.caption);
        EXPECT_EQ(a->shortcut().toString(), c.shortcut) << c.name;
    }
    QStringList titles;
    for (QAction* a : w.form.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Show", "&View", "S&elect", "&Camera", "Se&tup", "Con&tacts", "Help"}));

    // AutoCapture runs; no camera answers, as the port's device is not there.
    test::writeFile(ports::mapFile(), "COM2:=/nonexistent/ttyS1\n");
    // The map points COM2: at a device that does not exist, so the run ends with one prompt naming
    // the map file and asks the camera nothing.
    w.action("RunAutoCapture1")->trigger();
    EXPECT_EQ(w.prompts.texts(),
              QStringList({"COM2: is mapped to /nonexistent/ttyS1, which does not exist - map it in " + ports::mapFile()}));
    // The map file is removed so that later tests do not see this mapping.
    QFile::remove(ports::mapFile());
}

TEST(ToolBar, PlainClickRunsTheFirstItemRightPressAndShiftClickOpenTheMenu)
{
    Window w;
    auto* save = w.form.findChild<QToolButton*>("BitBtn_13");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), "Save");
    EXPECT_EQ(save->toolTip(), "Save Current Picture  (right-click for more)");
    QMenu* menu = save->findChild<QMenu*>("BitBtn_13Menu");
    ASSERT_NE(menu, nullptr);

    // With this picture page current and nothing shown, the first menu item answers "Nothing to
    // save".
    w.form.PageControl2->setCurrentWidget(w.form.TabSheet11);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(w.prompts.texts(), QStringList({"Nothing to save"}));
    EXPECT_FALSE(menu->isVisible());

    // A right press opens the menu at the button's bottom-left corner, without running the first
    // item.
    QTest::mousePress(save, Qt::RightButton);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), save->mapToGlobal(QPoint(0, save->height())));
    menu->hide();

    QTest::mouseClick(save, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    // Opening the menu twice added no prompt: only the plain click ran the command.
    EXPECT_EQ(w.prompts.texts().size(), 1);

    const char* order[] = {"BitBtn_1", "BitBtn_2", "BitBtn_3", "BitBtn_4", "BitBtn_11",
                           "BitBtn_12", "BitBtn_13", "BitBtn_14", "BitBtn1", "BitBtn_15"};
    // Starting at -1 lets the first button sit at x = 0; each later button must lie strictly to
    // the right of the one before it.
    int x = -1;
    for (const char* name : order) {
        auto* b = w.form.findChild<QWidget*>(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_GT(b->mapTo(&w.form, QPoint(0, 0)).x(), x) << name;
        x = b->mapTo(&w.form, QPoint(0, 0)).x();
    }
}

TEST(Resize, RepeatedResizesReLayThePictureOnceWhenTheTimerFires)
{
    TestClock clock(QDateTime::currentDateTime());
    Window w;
    JpegImage picture;
    picture.setBitmap(test::quarters(640, 480));
    // Zoom -2 stretches the picture to the box, so its displayed size depends on the window size.
    w.form.SetZoom(-2);
    w.form.ShowPicture(picture, 2, false, false);
    auto* image = w.form.findChild<QLabel*>("Image1");
    QTimer* timer = w.form.findChild<QTimer*>("resizetimer");
    ASSERT_NE(timer, nullptr);
    // Showing the window was its first resize.
    EXPECT_TRUE(timer->isActive());
    // Calling the tick handler directly stops the timer, so the next check shows whether a resize
    // starts it again.
    w.form.resizetimerTimer();
    EXPECT_FALSE(timer->isActive());
    const QSize before = image->size();
    w.form.resize(900, 700);
    EXPECT_TRUE(timer->isActive());
    // The same timer id after the second resize shows that a burst of resizes leads to only one
    // re-layout, at the single tick.
    const int id = timer->timerId();
    w.form.resize(800, 650);
    EXPECT_EQ(timer->timerId(), id); // not restarted
    // Between the resizes and the tick the picture keeps its old size.
    EXPECT_EQ(image->size(), before);
    w.form.resizetimerTimer();
    EXPECT_FALSE(timer->isActive()) << w.prompts.texts().join("|").toStdString();
    EXPECT_GT(image->width(), before.width());
}

TEST(Resize, SidePanelWidthChangeReLaysThePicture)
{
    TestClock clock(QDateTime::currentDateTime());
    Window w;
    w.form.resize(800, 600);
    JpegImage picture;
    // The picture is six times as wide as it is high, so its stretched size is bound by the width
    // left beside the side panel.
    picture.setBitmap(test::quarters(2400, 400));
    w.form.SetZoom(-2);
    w.form.SetSidePanelWidth(false);
    // Delivers the queued layout events, so the panel width is applied before the picture is
    // sized.
    QApplication::sendPostedEvents();
    w.form.ShowPicture(picture, 2, false, false);
    QTimer* timer = w.form.findChild<QTimer*>("resizetimer");
    auto* image = w.form.findChild<QLabel*>("Image1");
    // Stopped so that the activity check below can only come from the panel width change.
    timer->stop();
    const QSize before = image->size();
    // A wider side panel leaves less room: the (wide) picture follows at the tick.
    w.form.SetSidePanelWidth(true);
    // Without this flush the new panel width would not reach the layout, and the timer would not
    // start.
    QApplication::sendPostedEvents();
    EXPECT_TRUE(timer->isActive());
    w.form.resizetimerTimer();
    EXPECT_LT(image->width(), before.width());
}

TEST(Resize, SidePanelWidthChangeReFlowsTheBrowserColumns)
{
    TestClock clock(QDateTime::currentDateTime());
    Window w;
    w.form.resize(900, 600);
    w.form.PageControl2->setCurrentWidget(w.form.TabSheet12);
    w.form.SetSidePanelWidth(false);
    QApplication::sendPostedEvents();
    QTimer* timer = w.form.findChild<QTimer*>("resizetimer");
    TDrawGrid1* grid = w.form.DrawGrid12;
    // A window where the grid is 10 pixels wider than whole columns: a
    // wider side panel takes one of them.
    w.form.resize(w.form.width() - grid->width() % 80 + 10, 600);
    QApplication::sendPostedEvents();
    // The grid follows the window width pixel for pixel, so after this resize its width leaves
    // exactly 10 pixels over whole 80-pixel columns; for example, 650 gives 8 columns.
    ASSERT_EQ(grid->width() % 80, 10);
    // Lays out the columns directly for the narrow panel, then stops the timer this resize
    // started.
    w.form.DiskManager->Resize();
    timer->stop();
    const int narrowPanelColumns = grid->ColCount();
    ASSERT_EQ(narrowPanelColumns, grid->width() / 80);
    // A wider side panel leaves the grid less room: at the tick its columns
    // flow again, as after a window resize, and the last one is not cut.
    w.form.SetSidePanelWidth(true);
    // Only 10 spare pixels are left, so any panel widening of more than 10 pixels must cost a
    // column; matching width / 80 shows the last column is whole, not cut.
    QApplication::sendPostedEvents();
    EXPECT_TRUE(timer->isActive());
    w.form.resizetimerTimer();
    EXPECT_EQ(grid->ColCount(), grid->width() / 80);
    EXPECT_LT(grid->ColCount(), narrowPanelColumns);
}

TEST(Lamps, TenLampsOnTheirPagesWithTheirColours)
{
    Window w(false);
    struct Case {
        int number;
        const char* page;
        TLedOnColors on;
        TLedOffColors off;
    };
    // Six of the ten lamps are checked for page, colours and size; the count below covers all ten.
    const Case cases[] = {
        {1, "TabSheet6", TLedOnColors::lcRed, TLedOffColors::lcMaroon},
        {6, "TabSheet6", TLedOnColors::lcRed, TLedOffColors::lcMaroon},
        {10, "TabSheet8", TLedOnColors::lcYellow, TLedOffColors::lcOlive},
        {7, "TabSheet8", TLedOnColors::lcLime, TLedOffColors::lcGreen},
        {8, "TabSheet8", TLedOnColors::lcAqua, TLedOffColors::lcTeal},
        {9, "TabSheet8", TLedOnColors::lcLime, TLedOffColors::lcGreen},
    };
    for (const Case& c : cases) {
        auto* led = w.page(c.page)->findChild<TRoundLed*>(QStringLiteral("RoundLed%1").arg(c.number));
        ASSERT_NE(led, nullptr) << c.number;
        EXPECT_EQ(led->LedOnColor(), c.on) << c.number;
        EXPECT_EQ(led->LedOffColor(), c.off) << c.number;
        EXPECT_EQ(led->size(), QSize(15, 15));
    }
    EXPECT_EQ(w.form.findChildren<TRoundLed*>().size(), 10);

    TRoundLed* led = w.form.RoundLeds[8];
    // Blinking creates a timer, and each tick flips the lit state; turning the lamp steadily on
    // removes that timer and leaves it lit.
    led->SetLedStatus(TLedStatus::lsBlink);
    ASSERT_NE(led->BlinkTimer(), nullptr);
    const bool lit = led->IsLit();
    led->BlinkTimerTick();
    EXPECT_NE(led->IsLit(), lit);
    led->SetLedStatus(TLedStatus::lsOn);
    EXPECT_EQ(led->BlinkTimer(), nullptr);
    EXPECT_TRUE(led->IsLit());
}

TEST(Pages, SavingFolderListStoresAFolderMadeAfterItsParentWasListed)
{
    Window w;
    const QString base = test::freshDir("saving");
    w.form.ConfigData.outputFolder.set(base);
    // The list opens on the output folder set just above.
    w.action("SavingPictures1")->trigger();
    auto* list = w.form.DirectoryListBox2;
    ASSERT_EQ(list->Folder(), base);
    auto* model = qobject_cast<QFileSystemModel*>(list->model());
    // The folder "new" is made only after the list has read base, so the model must find a folder
    // it did not see in its first listing.
    QTest::qWait(300); // the list has read the folder
    ASSERT_TRUE(QDir(base).mkdir("new"));
    list->setCurrentIndex(model->index(base + "/new"));
    // The label follows the selection at once, before the model reads the folder again.
    EXPECT_EQ(w.form.findChild<QLabel*>("Label5")->text(), base + "/new");
    QTest::qWait(300); // the model reads the folder again after the change
    // Reads the selected folder back from the controls into outputFolder.
    w.form.ControlsToSettings();
    EXPECT_EQ(w.form.ConfigData.outputFolder.text(), base + "/new");
}
