// The picture view of the main window: opening, zooming, turning, stepping
// and the keys, driven through the widgets found by their component names.

#include "app/plumvane.h"
#include "library/catalogue/pictureproperties.h"
#include "library/ui/dialogs/dialogkit.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/guard.h"
#include "platform/prompt.h"
#include "tests/mainpages/fixtures.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QAbstractScrollArea>
#include "library/ui/drawgrid1.h"
#include <gtest/gtest.h>

using namespace lumvane;

namespace {

// Extends the shown main window fixture with lookups by object name and a summary of the displayed
// bitmap's corners; each test builds its own Window, so tests share no form state.
struct Window : test::ShownMainWindow {
    template <class T>
    T* find(const char* name) const
    {
        // findChild searches every descendant of form and returns nullptr when no child of type T
        // has that name, so a renamed widget makes the later dereference crash rather than fail an
        // expectation.
        return form.findChild<T*>(QString::fromLatin1(name));
    }
    // Opens under the handler guard, as a menu command does.
    void open(const QString& file) { guarded([&] { form.OpenPictureFile(file, true); }); }
    // Builds one letter per corner, in corner index order 0 to 3, from the bitmap on display. The
    // unturned quarters picture reads "RGBW", and a turn only reorders the letters: two quarter
    // turns give "WBGR".
    QString corners() const
    {
        // Taken by reference at the moment of the call, so the letters always describe what is
        // displayed now, after any turn or redisplay.
        const QImage& bitmap = form.CurrentJpeg.bitmap();
        QString s;
        for (int c = 0; c < 4; ++c)
            s += QLatin1Char(test::colourName(test::cornerColour(bitmap, c)));
        return s;
    }
};

} // namespace

// PictureKind is 2 for the JPEG and for the .rcd file, and 3 for the CAM file. After the first
// open, the status line and progress bar are also back at rest.
TEST(PictureView, OpensJpegCamAndCacheFiles)
{
    const QString dir = test::freshDir("open");
    const QString jpg = test::writeJpeg(dir + "/One.JPG", 64, 48);
    const QString cam = test::writeCam(dir + "/two.cam", 64, 48);
    // The .rcd file is a 32 x 24 JPEG followed by one extra byte; the size check below shows that
    // the trailing byte does not stop it being shown as kind 2.
    const QString rcd = test::writeBytes(dir + "/3.rcd", test::jpegBytes(test::quarters(32, 24)) + QByteArray(1, 5));
    Window w;
    w.form.ConfigData.pictureSize = 0;

    w.open(jpg);
    EXPECT_EQ(w.form.PictureKind(), 2);
    EXPECT_EQ(w.form.PageControl2->currentWidget(), w.form.TabSheet11);
    EXPECT_EQ(w.form.ShownFileName, jpg);
    // The comparison is exact, so the trailing space in the caption is part of what is checked.
    EXPECT_EQ(w.find<QLabel>("Label43")->text(), "Image size 64 x 48 ");
    EXPECT_TRUE(w.find<QLabel>("Label9")->text().startsWith("Showing "));
    // A successful open ends with the status line at " Ready", leading space included, and the
    // progress bar back at 0.
    EXPECT_EQ(w.find<QLabel>("Label1")->text(), " Ready");
    EXPECT_EQ(w.find<QProgressBar>("ProgressBar1")->value(), 0);
    EXPECT_TRUE(w.find<QPushButton>("BitBtn5")->isEnabled());
    EXPECT_EQ(w.corners(), "RGBW");

    // A CAM picture with a stored orientation is shown turned.
    tpictureproperties props;
    // The properties are saved before the open, for the picture's own file name. Orientation 1
    // turns the 64 x 48 picture into 48 x 64, and its corners into "BRWG".
    props.SetPictureFile(cam);
    props.SetOrientation(1);
    props.Save();
    // Set to a non-zero value so the check below shows that opening a CAM file from disk resets it
    // to 0.
    w.form.CurrentCameraPicture = 7;
    w.open(cam);
    EXPECT_EQ(w.form.PictureKind(), 3);
    EXPECT_EQ(w.form.CurrentJpeg.size(), QSize(48, 64));
    EXPECT_EQ(w.corners(), "BRWG");
    EXPECT_EQ(w.form.CurrentCameraPicture, 0);

    w.open(rcd);
    EXPECT_EQ(w.form.PictureKind(), 2);
    EXPECT_EQ(w.form.CurrentJpeg.size(), QSize(32, 24));
    // On failure, the texts of any unexpected prompts are printed, joined by "|", so their wording
    // shows in the test output.
    EXPECT_TRUE(w.prompts.shown().empty()) << w.prompts.texts().join("|").toStdString();
}

TEST(PictureView, ClipboardTakesThePictureAndItsFileName)
{
    const QString jpg = test::writeJpeg(test::freshDir("clip") + "/c.jpg", 64, 48);
    Window w;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Cleared first, so that leftover clipboard content cannot satisfy the null and empty checks
    // made before a picture is open.
    clipboard->clear();
    w.form.findChild<QAction*>("CopyPicturetoClipboard1")->trigger();
    w.form.findChild<QAction*>("CopyPictureFilenametoClipboard1")->trigger();
    // Both actions are triggered with nothing on display; they must leave the clipboard as it was,
    // not put an empty image or an empty name on it.
    EXPECT_TRUE(clipboard->image().isNull()); // nothing on display yet
    EXPECT_TRUE(clipboard->text().isEmpty());
    w.open(jpg);
    w.form.findChild<QAction*>("CopyPicturetoClipboard1")->trigger();
    EXPECT_EQ(clipboard->image().size(), QSize(64, 48));
    w.form.findChild<QAction*>("CopyPictureFilenametoClipboard1")->trigger();
    EXPECT_EQ(clipboard->text(), jpg);
}

// The last four characters of "long.jpeg" are "jpeg", not ".jpg", so the file is not opened at
// all: kind 0, no bitmap and no prompt.
TEST(PictureView, OnlyTheLastFourCharactersChooseTheKind)
{
    const QString dir = test::freshDir("jpeg");
    const QString jpeg = test::writeJpeg(dir + "/long.jpeg", 64, 48);
    Window w;
    w.open(jpeg);
    EXPECT_EQ(w.form.PictureKind(), 0);
    EXPECT_TRUE(w.form.CurrentJpeg.isEmpty());
    EXPECT_TRUE(w.prompts.shown().empty());
}

TEST(PictureView, ACorruptJpegIsBlamedOnItsDataAFileThatCannotBeReadIsNot)
{
    const QString dir = test::freshDir("bad");
    QByteArray bytes = test::jpegBytes(test::quarters(64, 48));
    // Keeps only the first 200 bytes of the encoded picture, so the file exists and can be read
    // but cannot be decoded.
    bytes.truncate(200);
    const QString bad = test::writeBytes(dir + "/bad.jpg", bytes);
    const QString missing = dir + "/gone.cam";
    const QString folder = dir + "/folder.jpg";
    // A directory whose name ends in ".jpg" passes the name check and fails only when it is read.
    QDir().mkpath(folder);
    Window w;
    w.open(bad);
    w.open(missing);
    w.open(folder);
    // Each failure gives exactly one prompt, in the order of the opens. The two read failures
    // carry the system's error text after the quoted path.
    EXPECT_EQ(w.prompts.texts(), QStringList({"Unable to parse the JPEG data",
                                              "Cannot open file \"" + missing + "\". No such file or directory",
                                              "Cannot open file \"" + folder + "\". Is a directory"}));
    // After all three failures, the status line and progress bar are back at rest and no picture
    // is on display.
    EXPECT_EQ(w.find<QLabel>("Label1")->text(), " Ready");
    EXPECT_EQ(w.find<QProgressBar>("ProgressBar1")->value(), 0);
    EXPECT_EQ(w.form.PictureKind(), 0);
}

TEST(PictureView, ZoomButtonsLimitsAndCaptions)
{
    const QString jpg = test::writeJpeg(test::freshDir("zoom") + "/z.jpg", 64, 48);
    Window w;
    w.open(jpg);
    auto* zoomIn = w.find<QToolButton>("SpeedButton33");
    auto* zoomOut = w.find<QToolButton>("SpeedButton34");
    auto* caption = w.find<QLabel>("Label32");
    // Actual size makes the image label exactly the picture's size, 64 x 48.
    w.find<QToolButton>("SpeedButton35")->click();
    EXPECT_EQ(caption->text(), " (Actual Size)");
    EXPECT_EQ(w.find<QLabel>("Image1")->size(), QSize(64, 48));
    // Each zoom-in moves up one mode. From actual size, three clicks reach mode 7, the top mode,
    // which disables zoom-in. 300 % of 64 x 48 is 192 x 144.
    for (int i = 0; i < 3; ++i)
        zoomIn->click();
    EXPECT_EQ(w.form.ZoomMode, 7);
    EXPECT_FALSE(zoomIn->isEnabled());
    EXPECT_TRUE(zoomOut->isEnabled());
    EXPECT_EQ(caption->text(), " (Enlarged : 300%) ");
    EXPECT_EQ(w.find<QLabel>("Image1")->size(), QSize(192, 144));
    // Six zoom-outs take the mode from 7 down to 1, the bottom mode, which disables zoom-out. So
    // actual size is mode 4. 25 % of 64 x 48 is 16 x 12.
    for (int i = 0; i < 6; ++i)
        zoomOut->click();
    EXPECT_EQ(w.form.ZoomMode, 1);
    EXPECT_FALSE(zoomOut->isEnabled());
    EXPECT_EQ(caption->text(), " (Reduced : 25%)");
    EXPECT_EQ(w.find<QLabel>("Image1")->size(), QSize(16, 12));

    // From a fit mode, in goes to 150 % and out to 75 %.
    w.find<QToolButton>("SpeedButton6")->click();
    EXPECT_EQ(caption->text(), " (Fit to screen)");
    EXPECT_EQ(w.find<QLabel>("Image1")->size(), QSize(64, 48)); // small pictures are not enlarged
    EXPECT_TRUE(w.find<QFrame>("Bevel8")->isVisible());
    zoomIn->click();
    EXPECT_EQ(w.form.ZoomMode, 5);
    w.find<QToolButton>("SpeedButton36")->click();
    EXPECT_EQ(caption->text(), " (Stretch to screen)");
    // The stretched size depends on the viewport, so only its growth beyond the picture's width is
    // checked.
    const QSize stretched = w.find<QLabel>("Image1")->size();
    EXPECT_GT(stretched.width(), 64);
    zoomOut->click();
    EXPECT_EQ(w.form.ZoomMode, 3);

    // Modes outside the list are ignored.
    for (int bad : {0, 8, -3}) {
        w.form.SetZoom(bad);
        EXPECT_EQ(w.form.ZoomMode, 3);
    }
}

TEST(PictureView, RedisplayReadsTheFileAgainAndTurnsItAsBefore)
{
    const QString jpg = test::writeJpeg(test::freshDir("redisplay") + "/r.jpg", 64, 48);
    Window w;
    w.open(jpg);
    auto* clockwise = w.find<QToolButton>("SpeedButton5");
    // Two clockwise turns make 180 degrees: RotationCount is 2, the size stays 64 x 48 and the
    // corners read in reverse order.
    clockwise->click();
    clockwise->click();
    EXPECT_EQ(w.form.RotationCount, 2);
    EXPECT_EQ(w.corners(), "WBGR");
    // The file changes on disk; Redisplay reads it again and turns it by 180.
    test::writeJpeg(jpg, 80, 40);
    w.find<QPushButton>("BitBtn5")->click();
    EXPECT_EQ(w.form.CurrentJpeg.size(), QSize(80, 40));
    EXPECT_EQ(w.corners(), "WBGR");
    EXPECT_EQ(w.form.RotationCount, 2);

    // The other turn button counts down, from 2 to 1. With an odd count the 80 x 40 picture is a
    // quarter turn from its file, so it shows as 40 x 80.
    w.find<QToolButton>("SpeedButton4")->click();
    EXPECT_EQ(w.form.RotationCount, 1);
    EXPECT_EQ(w.form.CurrentJpeg.size(), QSize(40, 80));
}

TEST(PictureView, NothingToRedisplayLeavesATurnedContactSheetAsItIs)
{
    Window w;
    JpegImage sheet;
    sheet.setBitmap(test::quarters(64, 48));
    // A contact sheet is shown from memory with kind 4 and no file behind it, so a later Redisplay
    // has no file to read.
    w.form.ShowPicture(sheet, 4, false, false);
    w.find<QToolButton>("SpeedButton5")->click();
    EXPECT_EQ(w.form.CurrentJpeg.size(), QSize(48, 64));
    w.form.BitBtn5Click(); // the menu's "&Redisplay"
    // Redisplay warns and then leaves the turned bitmap and its RotationCount untouched; it does
    // not undo the turn.
    EXPECT_EQ(w.prompts.texts(), QStringList({"Nothing to redisplay"}));
    EXPECT_EQ(w.form.CurrentJpeg.size(), QSize(48, 64));
    EXPECT_EQ(w.form.RotationCount, 1);
}

TEST(PictureView, NextPreviousKeysAndTheBrowser)
{
    const QString dir = test::freshDir("step");
    test::writeJpeg(dir + "/a.jpg", 40, 30);
    test::writeJpeg(dir + "/b.jpg", 50, 30);
    test::writeCam(dir + "/c.cam", 60, 30);
    Window w;
    w.form.DiskManager->Active = true;
    w.form.DiskManager->SetDirectory(dir);
    // Double-clicking the first picture (after the parent folder's item)
    // shows it on the Picture page.
    QTest::mouseDClick(w.form.DrawGrid12->viewport(), Qt::LeftButton, {}, QPoint(120, 40));
    EXPECT_EQ(w.form.DiskManager->CurrentIndex(), 2);
    const QString first = w.form.DiskManager->CurrentFile();
    EXPECT_EQ(w.form.PageControl2->currentWidget(), w.form.TabSheet11);
    EXPECT_EQ(w.form.ShownFileName, first);

    // Right arrow on the picture area clicks Forward, Left clicks Back.
    QTest::keyClick(w.form.PageControl2, Qt::Key_Right);
    EXPECT_EQ(w.form.DiskManager->CurrentIndex(), 3);
    EXPECT_EQ(w.form.ShownFileName, w.form.DiskManager->CurrentFile());
    QTest::keyClick(w.form.PageControl2, Qt::Key_Right);
    EXPECT_EQ(w.form.PictureKind(), 3); // KX-Lumvane opens CAM items too
    // Back goes from index 4 (c.cam, kind 3) to index 3 (b.jpg, kind 2).
    w.find<QToolButton>("BitBtn_1")->click();
    EXPECT_EQ(w.form.DiskManager->CurrentIndex(), 3);
    EXPECT_EQ(w.form.PictureKind(), 2);

    // A lone Enter key-up (its key-down went to a dialog or menu) changes
    // nothing; Enter pressed and released here goes back to the browser,
    // where Back only moves the item.
    QTest::keyRelease(w.form.PageControl2, Qt::Key_Return);
    EXPECT_EQ(w.form.PageControl2->currentWidget(), w.form.TabSheet11);
    QTest::keyClick(w.form.PageControl2, Qt::Key_Return);
    EXPECT_EQ(w.form.PageControl2->currentWidget(), w.form.TabSheet12);
    const QString shown = w.form.ShownFileName;
    // On the browser page, Back moves the item from 3 to 2 but leaves ShownFileName as it was.
    w.find<QToolButton>("BitBtn_1")->click();
    EXPECT_EQ(w.form.DiskManager->CurrentIndex(), 2);
    EXPECT_EQ(w.form.ShownFileName, shown);
    EXPECT_TRUE(w.prompts.shown().empty()) << w.prompts.texts().join("|").toStdString();
}

TEST(PictureView, LongFolderLineShowsTheFolderNameAfterAnEllipsis)
{
    Window w;
    auto* line = dynamic_cast<TPathLabel*>(w.find<QLabel>("Label27"));
    ASSERT_NE(line, nullptr);
    // A fixed width of 120 pixels is much narrower than the path, so the label has to shorten what
    // it draws.
    line->setFixedWidth(120);
    const QString folder = "  /home/someone/a-rather-long-folder-name/and-another-long-one/Holiday/";
    line->setText(folder);
    // text() keeps the full string, while shownText() is the drawn form: it starts with the
    // horizontal ellipsis character and keeps the last folder name.
    EXPECT_EQ(line->text(), folder); // the whole folder
    const QString shown = line->shownText();
    EXPECT_TRUE(shown.startsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("Holiday/")) << shown.toStdString();
}

TEST(PictureView, BrowserCallbacksReachTheStatusLineAndFolderLine)
{
    const QString dir = test::freshDir("callbacks");
    test::writeJpeg(dir + "/sub/a.jpg", 40, 30);
    test::writeJpeg(dir + "/sub/b.jpg", 40, 30);
    Window w;
    w.form.DiskManager->Active = true;
    w.form.DiskManager->SetDirectory(dir);
    // Entering a folder item in the browser (the parent's item comes first):
    // the folder line follows.
    QTest::mouseDClick(w.form.DrawGrid12->viewport(), Qt::LeftButton, {}, QPoint(120, 40));
    EXPECT_TRUE(w.form.DiskManager->Folder().endsWith("/sub"));
    EXPECT_EQ(w.find<QLabel>("Label27")->text(), "  " + w.form.DiskManager->Folder());
    EXPECT_EQ(w.form.BrowserFolder, w.form.DiskManager->Folder());
    // The count is taken inside "sub", after the move. The progress is 100 / count in integer
    // division: with 3 items, one thumb gives 33.
    const int count = w.form.DiskManager->Collection().Count();
    w.form.DiskThumbProgress(1);
    EXPECT_EQ(w.find<QLabel>("Label1")->text(), " Making thumb 1");
    EXPECT_EQ(w.find<QProgressBar>("ProgressBar1")->value(), 100 / count);
    // DiskBusyBegin and DiskBusyEnd set and clear ActivityFlags[6]. The end call also puts the
    // status line back to " Ready".
    w.form.DiskBusyBegin();
    EXPECT_TRUE(w.form.ActivityFlags[6]);
    w.form.DiskBusyEnd();
    EXPECT_FALSE(w.form.ActivityFlags[6]);
    EXPECT_EQ(w.find<QLabel>("Label1")->text(), " Ready");
}
