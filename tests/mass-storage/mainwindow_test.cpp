// MD-Lumvane's main window: start-up with its seven records and its start
// switches, the close, the listing of pictures and movies, "Save As" of a
// contact sheet, resizing from the file, Preferences and the picture keys.

#include "editions/mass-storage/main/mdform.h"

#include "app/menucommands.h"
#include "app/printing/printcommands.h"
#include "app/retouch/retouchpanels.h"
#include "library/pixel/retoucher.h"
#include "library/catalogue/imagecollection.h"
#include "library/print/conman.h"
#include "library/print/pringraf.h"
#include "library/print/recordingprinter.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/clock.h"
#include "platform/edition.h"
#include "platform/fs_names.h"
#include "platform/prompt.h"
#include "platform/xdg.h"
#include "library/ui/dialogs/addkeywords.h"
#include "library/ui/dialogs/dialogkit.h"
#include "library/ui/dialogs/renamedlg.h"
#include "tests/catdialogs/support.h"
#include "tests/mainpages/fixtures.h"
#include "tests/support/helpers.h"
#include "tests/support/test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace lumvane;
using lumvane::test::writeFile;

namespace {

// The folder the window's record files live in; the tests write and read the .bin files here
// directly.
QString keyFolder() { return xdg::configDir() + "/USBLumvane"; }

// The edition is chosen before the window is made.
struct MdEdition {
    // Because it is a base class of MdWindow, this constructor runs before any MdWindow member,
    // form included, is built.
    MdEdition() { Edition::setCurrent(EditionId::MD); }
};

// A window started in a fresh working folder, its message boxes scripted.
struct MdWindow : MdEdition {
    ScriptedPrompts prompts;
    TestClock clock{QDateTime(QDate(2002, 1, 1), QTime(10, 0))};
    // A new empty folder for each window; pictures below it is only a path and is not created
    // here.
    QString work = test::freshDir("mdwork");
    QString pictures = work + "/pics";
    md::TForm1 form;
    // Counts calls to ImportStartStop, which the constructor replaces so that a start-up import
    // only bumps this counter.
    int imports = 0;

    explicit MdWindow(const QStringList& arguments = {})
    {
        // The working folder is set before InitMainWindow, so the browser starts on work, as the
        // first test expects.
        QDir::setCurrent(work);
        form.ImportStartStop = [this] { ++imports; };
        form.InitMainWindow(arguments);
        form.show();
    }
    // Stops Timer3 while form is still alive; the tests call Timer3Timer by hand instead of
    // waiting for it.
    ~MdWindow() { form.Timer3->stop(); }

    // Pictures in a folder of their own, shown by the browser.
    void browse(const QString& folder)
    {
        // Sets the browser's folder and then runs the window's folder-changed handler, as a change
        // made by the user would.
        form.DiskManager->SetDirectory(folder);
        form.DiskFolderChanged();
    }
    QStringList listed() const
    {
        QStringList out;
        const timagecollection& c = form.DiskManager->Collection();
        // The collection counts from 1 to Count inclusive; in a subfolder the first entry is "..".
        for (int i = 1; i <= c.Count(); ++i)
            out << c.DisplayName(i);
        return out;
    }
};

void storeAutoCapture(bool runAtStart)
{
    // Default auto-capture data with only runAtStart changed, written to the record file before a
    // window is built, so the next window reads it at start.
    md::tautocapturedata r = md::defaultAutoCaptureData();
    r.runAtStart = runAtStart;
    writeFile(keyFolder() + "/AUTOCAPTURE.bin", recordBytes(r));
}

} // namespace

TEST(MdStart, FirstStartShowsTheResizePageWithTheBrowserOnTheCurrentFolder)
{
    MdWindow w;
    EXPECT_EQ(w.form.windowTitle(), "MD-Lumvane");
    EXPECT_EQ(w.form.pagecontrol1->currentWidget(), w.form.tabcorrection);
    EXPECT_EQ(w.form.ComboBox6->currentText(), "Original") << "the page's enter handler ran";
    EXPECT_EQ(w.form.Label39->text(), "JPEG Quality 80 %");
    EXPECT_EQ(w.form.Splitter1->sizes().value(1), 164);
    EXPECT_EQ(QDir::cleanPath(w.form.DiskManager->Folder()), w.work);
    EXPECT_EQ(w.form.BrowserFolder, w.work + "/");
    EXPECT_EQ(w.form.PageControl2->currentWidget(), w.form.TabSheet12);
    // The start-up import is decided in Timer3Timer, not in the constructor; with default records
    // it checks CheckBoxAutoload and leaves imports at 0.
    w.form.Timer3Timer();
    EXPECT_TRUE(w.form.CheckBoxAutoload->isChecked());
    EXPECT_EQ(w.imports, 0);
    EXPECT_TRUE(w.prompts.shown().empty()) << w.prompts.texts().join("|").toStdString();

    // The side panel's tabs and the stored page numbers of its pages.
    QStringList tabs;
    // Only visible tabs are collected; pages hidden for this edition stay in the control but are
    // left out.
    for (int i = 0; i < w.form.pagecontrol1->count(); ++i)
        if (w.form.pagecontrol1->isTabVisible(i))
            tabs << w.form.pagecontrol1->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Disk", "Capture", "Retouch", "Resize"}));
    // The stored page numbers 0 to 3 map to pages and back unchanged.
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(w.form.StoredPageNumber(w.form.PageOfStoredNumber(n)), n);
}

TEST(MdStart, StoredStartUpImportAndTheSwitches)
{
    struct Case { bool stored; QStringList arguments; int imports; };
    // A stored run-at-start imports unless -NOAUTO is given. Either -AUTOCAP or -autocapture
    // imports even when the record says not to, and with neither stored nor switch nothing is
    // imported.
    const Case cases[] = {
        {true, {}, 1},
        {true, {"-NOAUTO"}, 0},
        {false, {"-AUTOCAP"}, 1},
        {false, {"-autocapture"}, 1},
        {false, {}, 0},
    };
    for (const Case& c : cases) {
        // Rewritten before each new window, because the window reads the record only when it
        // starts.
        storeAutoCapture(c.stored);
        MdWindow w(c.arguments);
        w.form.Timer3Timer();
        EXPECT_EQ(w.imports, c.imports) << c.stored << " " << c.arguments.join(" ").toStdString();
        if (c.imports) {
            // A start-up import also brings TabSheet8 forward in the side panel.
            EXPECT_EQ(w.form.pagecontrol1->currentWidget(), w.form.TabSheet8);
        }
    }
}

TEST(MdMenus, EveryShownItemHasItsCommand)
{
    MdWindow w;
    // CommandsNotAvailable lists shown menu items with no command; joined, that list must be
    // empty.
    EXPECT_EQ(CommandsNotAvailable(&w.form).join(", ").toStdString(), "");
}

TEST(MdClose, WritesTheSevenRecordsRemovesOnlyTheEmptyDayFolderAndAsksAboutThePrintBuffer)
{
    MdWindow w;
    w.form.Records.CardCaptureData.pictureRoot.set(w.pictures);
    // Creates the day folder below the picture root; it stays empty, so the close is allowed to
    // remove it.
    w.form.MakeDailyFolder();
    const QString day = w.form.DestinationFolder();
    ASSERT_TRUE(day.startsWith(w.pictures + "/")) << day.toStdString();
    ASSERT_TRUE(QDir(day).exists());

    // One picture waits on a page of two.
    auto device = std::make_unique<print::RecordingPrintDevice>();
    print::RecordingPrintDevice* printer = device.get();
    w.form.PrintCommands->UsePrinter(std::move(device));
    // Two rows per print page means the single queued picture leaves the page unfinished, so it
    // waits in the buffer.
    w.form.Records.ConfigData.printRows = 2;
    w.form.PrintCommands->ApplyPrintSettings();
    JpegImage picture;
    picture.setBitmap(test::quarters(64, 48));
    w.form.PrintQueue->PrintJPEG(picture, 24, QString());
    ASSERT_EQ(w.form.PrintQueue->Count(), 1);

    // The window closes on the Retouch page, which CONFIG later stores as 2 at byte 280.
    w.form.ShowSidePageEnter(w.form.TabSheet10);
    // Yes to the print-buffer question prints the waiting picture as one titled job before the
    // window closes.
    w.prompts.queue(YesButton);
    EXPECT_TRUE(w.form.close());
    EXPECT_EQ(w.prompts.texts(),
              QStringList{"You have some pictures in the printer buffer. Do you want to print these now?"});
    EXPECT_EQ(printer->printedTitles().size(), 1);
    EXPECT_FALSE(QDir(day).exists());
    EXPECT_TRUE(QDir(w.pictures).exists()) << "the picture root stays";

    // The seven record files and their byte sizes; changing the layout of any record changes these
    // numbers.
    const std::pair<const char*, int> sizes[] = {{"CONFIG", 360}, {"AUTOCAPTURE", 280}, {"CAPDATA", 312},
                                                 {"EXTRA", 788},  {"mdl", 800},         {"DISKMAN", 328},
                                                 {"CONTACT", 80}};
    for (const auto& [name, size] : sizes)
        EXPECT_EQ(QFile(keyFolder() + "/" + name + ".bin").size(), size) << name;
    const QByteArray config = test::readFile(keyFolder() + "/CONFIG.bin");
    EXPECT_EQ(config.at(280), 2) << "the Retouch page";
    const QByteArray extra = test::readFile(keyFolder() + "/EXTRA.bin");
    // EXTRA begins with a one-byte length followed by that many bytes of the browser folder in
    // UTF-8, here work plus a trailing slash.
    EXPECT_EQ(extra.mid(1, static_cast<uchar>(extra.at(0))), (w.work + "/").toUtf8());
}

TEST(MdBrowser, ListsFoldersThenPicturesThenAviThenMovAndNothingElse)
{
    MdWindow w;
    const QString dir = test::freshDir("mdlist");
    QDir().mkpath(dir + "/sub");
    for (const char* name : {"a.jpg", "b.mov", "c.avi", "d.txt"})
        writeFile(dir + "/" + name, "x");
    w.browse(dir);
    // ".." first, then folders, then pictures, then AVI before MOV whatever the names: b.mov sorts
    // before c.avi by name but is listed after it. d.txt is not listed.
    EXPECT_EQ(w.listed(), (QStringList{"..", "sub", "a.jpg", "c.avi", "b.mov"}));
}

TEST(MdDelete, FoldersFirstThenPicturesAndMoviesWithTheirProperties)
{
    MdWindow w;
    const QString dir = test::freshDir("mddelete");
    QDir().mkpath(dir + "/empty");
    writeFile(dir + "/full/x.txt", "x");
    writeFile(dir + "/m.mov", "movie");
    writeFile(dir + "/notes.txt", "kept");
    // "café.jpg" in Latin-1, as an older card leaves it, with its properties.
    const QString latin1 = fs::decodeName(QFile::encodeName(dir) + "/caf\xe9.jpg");
    {
        QFile out;
        ASSERT_TRUE(fs::openFile(out, latin1, QIODevice::WriteOnly));
        out.write(test::jpegBytes(test::quarters(16, 16)));
    }
    test::writeProps(latin1, {"Caf", {}, {}, 0});
    // The picture is opened and shown before the delete, with its size and file size read through
    // the decoded name.
    w.form.OpenPictureFile(latin1, true);
    EXPECT_EQ(w.form.CurrentJpeg.size(), QSize(16, 16));
    EXPECT_EQ(w.form.ShownFileSize, fs::fileSize(latin1));
    w.browse(dir);
    w.form.Records.ConfigData.confirmFileDelete = 1;
    QStringList asked;
    // Called for each item while confirmFileDelete is 1. Setting yesToAll on the first answer
    // stops all further questions, so only the first folder is asked about and the rest are
    // deleted without asking.
    w.form.ConfirmQuestion = [&](const QString& first, const QString& second, bool& yesToAll) {
        asked << first + second;
        yesToAll = true;
        return true;
    };
    w.form.DiskManager->SelectAll();
    w.form.DeleteSelectedDiskPictures1Click();

    EXPECT_EQ(asked, QStringList{"Do you want to delete " + dir + "/empty"}) << "Yes to All ends the asking";
    // The non-empty folder fails with one prompt and stays. notes.txt stays because text files are
    // never listed, so they are never selected; the movie, the picture and its properties all go.
    EXPECT_EQ(w.prompts.texts(), QStringList{"Cannot delete " + dir + "/full - Folder is not empty or in use"});
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"full", "notes.txt"}));
    EXPECT_EQ(w.listed(), (QStringList{"..", "full"})) << "the browser rescanned its folder";

    w.prompts.clear();
    // With nothing selected the delete stops at a prompt and removes nothing.
    w.form.DiskManager->SelectNone();
    w.form.DeleteSelectedDiskPictures1Click();
    EXPECT_EQ(w.prompts.texts(), QStringList{"No Pictures are Selected"});
}

TEST(MdSaveAs, ContactSheetNamesFollowTheNamingScheme)
{
    struct Case { int scheme; const char* name; };
    // With a day folder and day format 0, the camera-name scheme proposes CS000.JPG. The
    // day-number scheme inserts six digits taken from the test clock's day, and the prefix scheme
    // inserts autocap.
    const Case cases[] = {{md::nsCameraName, "CS000.JPG"},
                          {md::nsDayNumber, "CS020101000.JPG"},
                          {md::nsPrefixNumber, "CSautocap000.JPG"}};
    for (const Case& c : cases) {
        MdWindow w;
        md::tcardcapturedata& s = w.form.Records.CardCaptureData;
        s.pictureRoot.set(w.pictures);
        s.dayFolder = 1;
        s.dayFormat = 0;
        s.namingScheme = c.scheme;
        JpegImage sheet;
        sheet.setBitmap(test::quarters(64, 48));
        w.form.ShowPicture(sheet, 4, false, false);
        QString proposed, title;
        // Returning an empty name cancels: nothing is saved and no prompt follows.
        w.form.SaveAsDialog = [&](const QString& t, const QString& name, int*) {
            title = t;
            proposed = name;
            return QString();
        };
        w.form.Other1Click();
        EXPECT_EQ(title, "Save Picture As");
        EXPECT_EQ(proposed, c.name) << c.scheme;
        EXPECT_TRUE(w.prompts.shown().empty());
    }
}

TEST(MdSaveAs, APictureIsSavedAsJpegWithItsPropertiesAndAnAviTypeIsRefused)
{
    MdWindow w;
    const QString dir = test::freshDir("mdsave");
    const QString source = test::writeJpeg(dir + "/a.jpg", 64, 48);
    writeFile(dir + "/a.KXJ", "props");
    w.form.OpenPictureFile(source, true);
    int type = 1;
    w.form.SaveAsDialog = [&](const QString&, const QString& name, int* filter) {
        EXPECT_EQ(name, "a.jpg");
        *filter = type;
        return dir + "/copy";
    };
    w.form.Other1Click();
    EXPECT_TRUE(QFile::exists(dir + "/copy.jpg"));
    EXPECT_EQ(test::readFile(dir + "/copy.KXJ"), "props");

    type = 2;
    w.form.SaveAsDialog = [&](const QString&, const QString&, int* filter) {
        *filter = type;
        return dir + "/movie.avi";
    };
    w.form.Other1Click();
    EXPECT_EQ(w.prompts.texts(), QStringList{"You can only save an AVI as a AVI file"});
    EXPECT_FALSE(QFile::exists(dir + "/movie.avi"));
}

// SaveAsDialog is left unset here, so a real QFileDialog opens; it offers the picture's full path
// in its own upper-case spelling. With confirmOverwrite at 0, accepting it saves over the same
// file with no question and no second file.
TEST(MdSaveAs, TheDialogOffersThePictureUnderItsOwnSpelling)
{
    MdWindow w;
    const QString dir = test::freshDir("mdsaveown");
    const QString file = test::writeJpeg(dir + "/DSC00001.JPG", 64, 48);
    w.form.OpenPictureFile(file, true);
    w.form.Records.ConfigData.confirmOverwrite = 0;
    w.form.SaveDialogFolder = dir;
    w.form.LastPictureFolder = dir;
    QStringList offered;
    test::WhenModal save([&](QWidget* d) {
        auto* dialog = qobject_cast<QFileDialog*>(d);
        ASSERT_NE(dialog, nullptr);
        offered = dialog->selectedFiles();
        QMetaObject::invokeMethod(dialog, "accept");
    });
    w.form.Other1Click();
    ASSERT_TRUE(save.ran);
    EXPECT_EQ(offered, QStringList{file});
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"DSC00001.JPG"}) << "saved over itself, no second file";
    EXPECT_TRUE(w.prompts.shown().empty()) << w.prompts.texts().join("|").toStdString();
}

TEST(MdContactSheet, AutoPrintPrintsTheWaitingPicturesFirstAndAutoSaveNeedsNoDialog)
{
    MdWindow w;
    w.form.Records.CardCaptureData.pictureRoot.set(w.pictures);
    md::tcontactdata& sheet = w.form.Records.ContactData;
    // One row by two columns: the second AddPicture fills the sheet.
    sheet.rows = 1;
    sheet.columns = 2;
    sheet.sheetWidth = 200;
    sheet.sheetHeight = 100;
    w.form.PrintCommands->ApplyContactSettings();
    QStringList dialogs;
    w.form.SaveAsDialog = [&](const QString& title, const QString& name, int*) {
        dialogs << title + "|" + name;
        return QString();
    };
    // Adds two pictures, which fills the sheet each time it is called.
    const auto fillSheet = [&] {
        for (const char* name : {"a.jpg", "b.jpg"})
            w.form.ContactSheet->AddPicture(test::quarters(64, 48), QString::fromLatin1(name),
                                            print::tcontactcaptions{});
    };

    // One picture waits on a page of two when the sheet fills up.
    auto device = std::make_unique<print::RecordingPrintDevice>();
    print::RecordingPrintDevice* printer = device.get();
    w.form.PrintCommands->UsePrinter(std::move(device));
    w.form.Records.ConfigData.printRows = 2;
    w.form.PrintCommands->ApplyPrintSettings();
    JpegImage waiting;
    waiting.setBitmap(test::quarters(64, 48));
    w.form.PrintQueue->PrintJPEG(waiting, 24, QString());
    // With auto-print on, a full sheet first prints the picture waiting in the print buffer on its
    // own page and then the sheet on another. With auto-save on, the sheet is written without
    // calling SaveAsDialog.
    w.form.Records.CardCaptureData.autoPrintFullSheet = 1;
    w.form.Records.ConfigData.autosaveContactSheet = 1;
    fillSheet();

    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(" ").toStdString();
    // Auto-save names the sheet CS000.JPG in the destination folder.
    const QString saved = w.form.DestinationFolder() + "CS000.JPG";
    EXPECT_TRUE(QFile::exists(saved)) << saved.toStdString();
    ASSERT_EQ(printer->printedPages().size(), 2u) << "the waiting picture's page, then the sheet alone";
    EXPECT_EQ(w.form.PrintQueue->Count(), 0);
    // After the sheet the print buffer is empty and back to its two-row, one-column layout.
    EXPECT_EQ(w.form.PrintQueue->Rows(), 2);
    EXPECT_EQ(w.form.PrintQueue->Columns(), 1);

    // Without AutoSave the dialog proposes the next free name; Cancel saves nothing.
    w.form.Records.CardCaptureData.autoPrintFullSheet = 0;
    w.form.Records.ConfigData.autosaveContactSheet = 0;
    // A second full sheet with both options off asks once with the next free number, CS001.JPG.
    // The empty answer saves nothing, and the printer still holds only the two pages from before.
    fillSheet();
    EXPECT_EQ(dialogs, QStringList{"Save Contact Sheet As|CS001.JPG"});
    EXPECT_EQ(QDir(w.form.DestinationFolder()).entryList(QDir::Files), QStringList{"CS000.JPG"});
    EXPECT_EQ(printer->printedPages().size(), 2u);
    EXPECT_TRUE(w.prompts.shown().empty()) << w.prompts.texts().join("|").toStdString();
}

TEST(MdResize, EachApplyStartsFromTheFile)
{
    MdWindow w;
    const QString dir = test::freshDir("mdresize");
    const QString file = test::writeJpeg(dir + "/a.jpg", 640, 480);
    // With no picture on display, resizing only raises a prompt.
    w.form.Button9Click();
    EXPECT_EQ(w.prompts.texts(), QStringList{"No picture on display"});
    w.prompts.clear();

    w.form.OpenPictureFile(file, true);
    struct Case { const char* size; QSize result; };
    // From 640 by 480, Small and Half Size both give 320 by 240 and Tiny gives 160 by 120.
    // Original gives back 640 by 480 even after Tiny, because each apply starts from the file
    // rather than from the picture on display.
    const Case cases[] = {{"Small (320 x 240)", {320, 240}},
                          {"Half Size", {320, 240}},
                          {"Tiny (160 x 120)", {160, 120}},
                          {"Original", {640, 480}}};
    // The old-size label always shows the file's byte count, however many resizes came before.
    const QString oldSize = "Old size : " + QString::number(QFileInfo(file).size()) + " bytes";
    for (const Case& c : cases) {
        w.form.ComboBox6->setCurrentText(c.size);
        w.form.Button9Click();
        EXPECT_EQ(w.form.CurrentJpeg.size(), c.result) << c.size;
        EXPECT_EQ(w.form.Label40->text(), oldSize);
        // The new size is the byte length of the current JPEG's encoded data.
        EXPECT_EQ(w.form.Label48->text(), "New size : " + QString::number(w.form.CurrentJpeg.data().size()) + " bytes");
        EXPECT_EQ(w.form.ShownFileName, file) << "the picture on display is still the file";
    }
    EXPECT_TRUE(w.prompts.shown().empty());
}

TEST(MdRetouch, TheRetoucherTakesAPictureOnlyOnItsOwnPage)
{
    MdWindow w;
    const QString dir = test::freshDir("mdretouch");
    const QString a = test::writeJpeg(dir + "/a.jpg", 64, 48);
    const QString b = test::writeJpeg(dir + "/b.jpg", 80, 60);
    tretouchpanels& panels = *w.form.RetouchPanels;
    // Sets TrackBar3 to -40, presses BitBtn17 and then Button7, and reports whether the displayed
    // bitmap changed.
    const auto apply = [&] {
        const QImage before = w.form.CurrentJpeg.bitmap();
        panels.TrackBar3->setValue(-40);
        panels.BitBtn17Click();
        panels.Button7Click();
        return w.form.CurrentJpeg.bitmap() != before;
    };

    w.form.ShowSidePageEnter(w.form.TabSheet10);
    w.form.OpenPictureFile(a, true);
    EXPECT_TRUE(apply()) << "the picture opened on the page was retouched";
    // Button6 is enabled only while the retoucher has something to undo.
    EXPECT_TRUE(panels.Button6->isEnabled());

    // Opened on another page, the picture is not the retoucher's yet: its
    // undo goes, and the page takes the picture when it is entered again.
    w.form.ShowSidePageEnter(w.form.TabSheet4);
    // Opening a picture while another page is shown drops the retoucher's undo.
    w.form.OpenPictureFile(b, true);
    EXPECT_FALSE(w.form.Retoucher->UndoAvailable());
    EXPECT_FALSE(panels.Button6->isEnabled());
    panels.Image1MouseDown(20, 20);  // an area chosen before the page is entered
    w.form.ShowSidePageEnter(w.form.TabSheet10);
    EXPECT_TRUE(apply());
    // What was retouched is b at its own 80 by 60 size, taken up when the page was entered again.
    EXPECT_EQ(w.form.CurrentJpeg.size(), QSize(80, 60));
    EXPECT_TRUE(w.prompts.shown().empty()) << w.prompts.texts().join("|").toStdString();
}

TEST(MdPicturePage, BackspaceAndSpaceStepThroughTheFolderAndAreConsumed)
{
    MdWindow w;
    const QString dir = test::freshDir("mdkeys");
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        test::writeJpeg(dir + "/" + name, 32, 24);
    w.browse(dir);
    w.form.DiskManager->GoTo(3); // after ".." and a.jpg
    w.form.OpenPictureFile(w.form.DiskManager->CurrentFile(), true);
    ASSERT_EQ(w.form.PageControl2->currentWidget(), w.form.TabSheet11);

    // Backspace steps back to the previous listed picture and space steps forward, so two spaces
    // from a.jpg land on c.jpg.
    QTest::keyClick(w.form.PageControl2, Qt::Key_Backspace);
    EXPECT_EQ(QFileInfo(w.form.ShownFileName).fileName(), "a.jpg");
    QTest::keyClick(w.form.PageControl2, Qt::Key_Space);
    QTest::keyClick(w.form.PageControl2, Qt::Key_Space);
    EXPECT_EQ(QFileInfo(w.form.ShownFileName).fileName(), "c.jpg");
    // On the "Browse" page the keys are not the picture page's.
    w.form.PageControl2->setCurrentWidget(w.form.TabSheet12);
    // PageControl2keydown returns whether it consumed the key; on the Browse page it returns
    // false, so Backspace goes to the browse page itself.
    EXPECT_FALSE(w.form.PageControl2keydown(Qt::Key_Backspace));
}

TEST(MdFind, StartsAtThePictureRootAndRefreshLeadsBackToTheFolder)
{
    MdWindow w;
    const QString root = test::freshDir("mdfindroot");
    const QString picture = test::writeJpeg(root + "/day/a.jpg", 16, 16);
    test::writeProps(picture, {"", {}, {"sun"}, 0});
    test::writeProps(root + "/day/clip.MOV", {"", {}, {"sun"}, 0});
    w.form.Records.CardCaptureData.pictureRoot.set(root);
    // The folder shown before Find, which Refresh must lead back to.
    const QString browsed = w.form.BrowserFolder;

    QString startFolder;
    // Records the folder the dialog starts on, searches for "sun" and presses Button1 and then
    // Button2.
    test::WhenModal find([&](QWidget* d) {
        startFolder = test::child<TDirectoryListBox>(d, "DirectoryListBox1")->Directory();
        test::child<QLineEdit>(d, "Edit1")->setText("sun");
        test::child<QPushButton>(d, "Button1")->click();
        test::child<QPushButton>(d, "Button2")->click();
    });
    w.form.Find1Click();
    ASSERT_TRUE(find.ran);
    // The search starts at the picture root with a trailing slash, not at the browsed folder.
    EXPECT_EQ(startFolder, root + "/");
    EXPECT_EQ(w.listed(), QStringList{"a.jpg"}) << "pictures only: a movie's properties are not searched";
    EXPECT_NE(w.form.BitBtn19->text(), "Refresh");

    // While results are listed BitBtn19 shows another caption; clicking it restores "Refresh" and
    // returns the browser to the folder it showed before Find.
    w.form.BitBtn19->click();
    EXPECT_EQ(w.form.BitBtn19->text(), "Refresh");
    EXPECT_EQ(QDir::cleanPath(w.form.DiskManager->Folder()), QDir::cleanPath(browsed));
}

TEST(MdPreferences, CancelKeepsTheSheetInProgressAndOkStartsANewOne)
{
    MdWindow w;
    w.form.ContactSheet->AddPicture(test::quarters(64, 48), QStringLiteral("a.jpg"), print::tcontactcaptions{});
    ASSERT_EQ(w.form.ContactSheet->Count(), 1);

    bool answer = false;
    // Sets two rows and returns answer. On false the settings are treated as cancelled and the
    // sheet keeps its picture; on true the sheet is cleared and started with the new two rows.
    w.form.EditSettings = [&] {
        w.form.Records.ContactData.rows = 2;
        return answer;
    };
    w.form.BitBtn2Click();
    EXPECT_EQ(w.form.ContactSheet->Count(), 1);
    answer = true;
    w.form.BitBtn2Click();
    EXPECT_EQ(w.form.ContactSheet->Count(), 0);
    EXPECT_EQ(w.form.ContactSheet->Rows(), 2);

    // While a print page is open the print buffer refuses the new layout,
    // and the contact-sheet composer is left as it is.
    w.form.ContactSheet->AddPicture(test::quarters(64, 48), QStringLiteral("a.jpg"), print::tcontactcaptions{});
    w.form.PrintCommands->UsePrinter(std::make_unique<print::RecordingPrintDevice>());
    w.form.Records.ConfigData.printRows = 2;
    w.form.PrintCommands->ApplyPrintSettings();
    JpegImage waiting;
    waiting.setBitmap(test::quarters(64, 48));
    w.form.PrintQueue->PrintJPEG(waiting, 24, QString());
    // While a picture waits in the print buffer, the Preferences button fails with this text, and
    // the contact sheet keeps its one picture.
    EXPECT_EQ(test::errorText([&] { w.form.BitBtn2Click(); }), "Cannot change this while printing");
    EXPECT_EQ(w.form.ContactSheet->Count(), 1);
}

TEST(MdKeywords, AfterAnImportThePicturesAndMoviesGetTheTypedKeywords)
{
    // Only the edition is set and no window is built; the keywords dialog is driven on its own.
    MdEdition md;
    const QString dir = test::freshDir("mdkeywords");
    const QString jpg = dir + "/a.jpg", mov = dir + "/b.mov", avi = dir + "/c.AVI";
    test::writeProps(jpg, {"Title", {}, {"zoo"}, 0});
    Taddkeywords dlg;
    QString line, title;
    test::WhenModal answer([&](QWidget* d) {
        line = test::child<QLabel>(d, "Label1")->text();
        title = d->windowTitle();
        test::child<QPlainTextEdit>(d, "Memo1")->setPlainText("Beach\nsun");
        test::child<QPushButton>(d, "Button1")->click();
    });
    dlg.AddKeywordsToFiles({jpg, mov, avi});
    ASSERT_TRUE(answer.ran);
    // The count includes the two movies, so three files give "3 pictures".
    EXPECT_EQ(line, "You have captured 3 pictures");
    EXPECT_EQ(title, "Add Keywords to Captured Pictures");
    // Typed keywords are lower-cased and merged with the existing "zoo". The title is kept, and
    // files without properties get new ones: .KXO for the MOV and .KXV for the upper-case .AVI.
    EXPECT_EQ(test::readProps(jpg).keywords, (QStringList{"beach", "sun", "zoo"}));
    EXPECT_EQ(test::readProps(jpg).title, "Title");
    EXPECT_EQ(test::readProps(mov).keywords, (QStringList{"beach", "sun"}));
    EXPECT_TRUE(QFile::exists(dir + "/b.KXO"));
    EXPECT_TRUE(QFile::exists(dir + "/c.KXV"));
}

TEST(MdRename, AnotherExtensionIsRefusedBeforeAnythingMoves)
{
    MdEdition md;
    const QString dir = test::freshDir("mdrename");
    const QString jpg = dir + "/picture.jpg";
    test::writeJpeg(jpg, 16, 16);
    test::writeProps(jpg, {"Title", {}, {}, 0});
    struct Case { const char* to; const char* error; };
    // A .txt target is refused as not a JPG, CAM or AVI, and a .avi target for a JPEG picture
    // fails with "Unable to rename". In both cases the picture and its .KXJ properties stay where
    // they were.
    const Case cases[] = {
        {"picture.txt", "File is not a JPG, CAM or AVI"},
        {"picture.avi", "Unable to rename"},
    };
    for (const Case& c : cases) {
        const QString error = test::errorText([&] { Trenamedlg::RenameWithProperties(jpg, dir + "/" + c.to, true); });
        EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
        EXPECT_TRUE(QFile::exists(jpg)) << c.to;
        EXPECT_TRUE(QFile::exists(dir + "/picture.KXJ")) << c.to;
    }
    // A new name with the same extension in a different case is accepted, and the properties move
    // with the picture.
    Trenamedlg::RenameWithProperties(jpg, dir + "/beach.JPG", true);
    EXPECT_TRUE(QFile::exists(dir + "/beach.JPG"));
    EXPECT_EQ(test::readProps(dir + "/beach.JPG").title, "Title");
}

TEST(MdHelp, ContentsAndThePreferencesHelpSayNoHelpIsInstalled)
{
    MdWindow w;
    struct Case { const char* where; std::function<void()> open; };
    // Both entries raise exactly one Information prompt that starts "No help is installed" and
    // names the help index path.
    const Case cases[] = {
        {"Help > Contents", [&] { w.form.Contents1->trigger(); }},
        {"Preferences > Help", [&] { w.form.Preferences().Button8->click(); }},
    };
    for (const Case& c : cases) {
        w.prompts.clear();
        c.open();
        ASSERT_EQ(w.prompts.shown().size(), 1u) << c.where;
        EXPECT_EQ(w.prompts.shown()[0].kind, PromptKind::Information) << c.where;
        const QString text = w.prompts.shown()[0].text;
        EXPECT_TRUE(text.startsWith("No help is installed")) << c.where << ": " << text.toStdString();
        EXPECT_TRUE(text.contains("/help/index.htm")) << c.where << ": " << text.toStdString();
    }
}
