/*
 * Drives a tdiskthumbmanager attached to a TDrawGrid1 and checks folder listing, selection by
 * mouse and keyboard, the thumbnail pass and its callbacks, refresh, search-result lists and cell
 * drawing. Browser builds a 400 x 300 grid with its manager and logs every callback into events,
 * so most checks compare event sequences. Items are numbered from 1 and laid out in 80-pixel
 * cells, five to a row. Each test writes fresh folders of small JPEGs. The logged order is
 * "start", a "thumb" for each thumbnail made, "done", and then any folder change.
 */
#include "library/camerapic/camfile.h"
#include "library/catalogue/thumbnails.h"
#include "library/pixel/jpeg.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "tests/catalogue/helpers.h"
#include "tests/support/test_env.h"
#include "tools/camgen/camgen.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace lumvane;

namespace {

QByteArray smallJpeg(QColor c)
{
    // Makes a 64 x 48 solid-colour picture; the width and height checks in the pass test rely on
    // this size.
    QImage img(64, 48, QImage::Format_BGR888);
    img.fill(c);
    return jpeg::encode(img, {80, false});
}

// A folder of JPEG pictures p1.jpg .. pN.jpg.
QString pictureFolder(const QString& name, int count)
{
    const QString dir = test::freshDir(name);
    for (int i = 1; i <= count; ++i)
        test::writeBytes(dir + QStringLiteral("/p%1.jpg").arg(i), smallJpeg(QColor(10 * i, 100, 200)));
    return dir;
}

// A grid of five columns with its browser, recording every callback.
struct Browser {
    TDrawGrid1 grid;
    std::unique_ptr<tdiskthumbmanager> man;
    QStringList events;

    Browser()
    {
        grid.resize(400, 300);
        // The manager is created on the grid, and the callbacks below are installed before any
        // listing.
        man = std::make_unique<tdiskthumbmanager>(&grid);
        man->OnLoadStart = [this](tdiskthumbmanager*) { events << "start"; };
        man->OnLoadDone = [this](tdiskthumbmanager*) { events << "done"; };
        man->OnThumbLoaded = [this](tdiskthumbmanager*, int i) { events << QStringLiteral("thumb %1").arg(i); };
        man->OnOpen = [this](tdiskthumbmanager* m) { events << "open " + QFileInfo(m->CurrentFile()).fileName(); };
        man->OnDelete = [this](tdiskthumbmanager*) { events << "delete"; };
        man->OnFolderChange = [this](tdiskthumbmanager* m) { events << "folder " + QFileInfo(m->Folder()).fileName(); };
        // Mouse clicks act only while Active is true; ClickRules later switches it off.
        man->Active = true;
    }
    // Destroys the manager first, while events, which its callbacks write to, still exists.
    // Members are destroyed in reverse order of declaration, so events would otherwise go before
    // man.
    ~Browser() { man.reset(); }

    QPoint centre(int index) const
    {
        // Maps a 1-based index to the centre of its cell. Index 7 gives column 1, row 1, which is
        // the point (120, 120); index 10 gives (360, 120).
        return QPoint(((index - 1) % 5) * 80 + 40, ((index - 1) / 5) * 80 + 40);
    }
    void click(int index, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods, centre(index));
    }
    QString selection() const
    {
        // Builds one character per listed item: '1' if it is selected, '0' if not.
        QString s;
        for (int i = 1; i <= man->Collection().Count(); ++i)
            s += man->IsSelected(i) ? '1' : '0';
        return s;
    }
};

} // namespace

TEST(Browser, ClickRules)
{
    const QString dir = pictureFolder("browse-click", 7);
    Browser b;
    b.man->SetFilter(2);  // pictures only: items 1..7
    b.man->SetDirectory(dir);
    ASSERT_EQ(b.man->Collection().Count(), 7);
    EXPECT_EQ(b.grid.ColCount(), 5);
    // Seven items at five per row need two rows.
    EXPECT_EQ(b.grid.RowCount(), 2);
    // A new listing makes item 1 current and selected.
    EXPECT_EQ(b.selection(), "1000000");
    EXPECT_EQ(b.man->CurrentIndex(), 1);
    EXPECT_EQ(b.man->CurrentFile(), dir + "/p1.jpg");

    struct Step { int index; Qt::KeyboardModifiers mods; const char* selection; int current; };
    // The anchor is the current item, 3. Shift-clicking 6 selects items 3 to 6, and shift-clicking
    // 1 selects items 1 to 3. Cell 9 lies past the seventh item, so that click deselects only the
    // current item.
    const Step steps[] = {
        {3, {}, "0010000", 3},                       // plain click
        {3, {}, "0000000", 3},                       // plain click on the only selected item
        {5, Qt::ControlModifier, "0000100", 3},      // Ctrl inverts, current stays
        {6, Qt::ShiftModifier, "0011110", 3},        // Shift selects from the anchor
        {1, Qt::ShiftModifier, "1110000", 3},
        {2, Qt::ControlModifier, "1010000", 3},
        {9, {}, "1000000", 3},                       // blank cell: the current item is deselected
        {7, {}, "0000001", 7},
    };
    for (const Step& s : steps) {
        b.click(s.index, s.mods);
        EXPECT_EQ(b.selection(), s.selection) << s.index;
        EXPECT_EQ(b.man->CurrentIndex(), s.current) << s.index;
        EXPECT_EQ(b.man->CurrentFile(), dir + QStringLiteral("/p%1.jpg").arg(s.current)) << s.index;
    }
    // The blank-cell click put the cursor back on the current item.
    b.click(7);
    // Clicking 7 makes it current. Clicking blank cell 10 deselects item 7 and moves the grid
    // cursor back to item 7's cell, column 1 and row 1.
    b.click(10);
    EXPECT_EQ(b.grid.Col(), 1);
    EXPECT_EQ(b.grid.Row(), 1);
    EXPECT_EQ(b.selection(), "0000000");

    // Arrow keys move the cursor and count as clicks; Shift extends from the anchor.
    b.click(2);
    QTest::keyClick(&b.grid, Qt::Key_Right);
    EXPECT_EQ(b.man->CurrentIndex(), 3);
    EXPECT_EQ(b.selection(), "0010000");
    QTest::keyClick(&b.grid, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&b.grid, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(b.selection(), "1110000");
    EXPECT_EQ(b.man->CurrentIndex(), 3);
    QTest::keyClick(&b.grid, Qt::Key_Down);  // from item 1 to item 6
    EXPECT_EQ(b.selection(), "0000010");
    QTest::keyClick(&b.grid, Qt::Key_Right);
    // The second Right lands on cell 8, which is blank. It deselects everything and puts the
    // cursor back on item 7's column.
    QTest::keyClick(&b.grid, Qt::Key_Right);  // a blank cell
    EXPECT_EQ(b.selection(), "0000000");
    EXPECT_EQ(b.man->CurrentIndex(), 7);
    EXPECT_EQ(b.grid.Col(), 1);

    // Inactive: clicks do nothing.
    b.man->Active = false;
    b.click(1);
    EXPECT_EQ(b.selection(), "0000000");
}

TEST(Browser, KeysAndOpening)
{
    const QString dir = pictureFolder("browse-keys", 3);
    // No filter is set here, so the listing also shows ".." and sub, giving five items.
    QDir().mkpath(dir + "/sub");
    test::writeBytes(dir + "/sub/inner.jpg", smallJpeg(Qt::red));
    Browser b;
    QLineEdit other;
    b.man->SetDirectory(dir);
    // "..", sub, p1, p2, p3
    ASSERT_EQ(b.man->Collection().Count(), 5);

    QTest::keyClick(&b.grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(b.selection(), "11111");

    // A Delete pressed in another widget and released on the grid fires nothing. Only a full key
    // press and release on the grid calls OnDelete.
    QTest::keyPress(&other, Qt::Key_Delete);
    QTest::keyRelease(&b.grid, Qt::Key_Delete);
    EXPECT_TRUE(b.events.isEmpty());
    QTest::keyClick(&b.grid, Qt::Key_Delete);
    EXPECT_EQ(b.events, QStringList({"delete"}));
    b.events.clear();

    // Item 4 is p2.jpg. Return opens the current item without changing it.
    b.click(4);
    QTest::keyClick(&b.grid, Qt::Key_Return);
    EXPECT_EQ(b.events, QStringList({"open p2.jpg"}));
    EXPECT_EQ(b.man->CurrentIndex(), 4);
    b.events.clear();

    // Opening a folder lists it, makes its thumbnails, then reports the change.
    b.man->SetAutoLoad(true);
    EXPECT_EQ(b.events, QStringList({"start", "thumb 3", "thumb 4", "thumb 5", "done"}));
    b.events.clear();
    // Double-clicking item 2 enters sub. Its listing is "..", then inner.jpg, so the new pass
    // makes thumbnail 2 and reports the folder change after "done".
    QTest::mouseDClick(b.grid.viewport(), Qt::LeftButton, {}, b.centre(2));
    EXPECT_EQ(b.events, QStringList({"start", "thumb 2", "done", "folder sub"}));
    EXPECT_EQ(b.man->Folder(), dir + "/sub");
    b.events.clear();
    QTest::mouseDClick(b.grid.viewport(), Qt::LeftButton, {}, b.centre(1));  // ".."
    EXPECT_EQ(b.man->Folder(), dir);
    EXPECT_EQ(b.events.last(), "folder " + QFileInfo(dir).fileName());

    // A folder that went away meanwhile: the message is shown and the listing stays.
    ScriptedPrompts prompts;
    QDir(dir + "/sub").removeRecursively();
    QTest::mouseDClick(b.grid.viewport(), Qt::LeftButton, {}, b.centre(2));
    EXPECT_EQ(prompts.texts(), QStringList({dir + "/sub : directory does not exist"}));
    EXPECT_EQ(b.man->Folder(), dir);
    EXPECT_EQ(b.man->Collection().Count(), 5);
}

TEST(Browser, PassWithACorruptPictureAndAStoppedPass)
{
    const QString dir = pictureFolder("browse-pass", 4);
    // Overwrites p2 with bytes that are not a picture. With filter 2 the items are p1 to p4.
    test::writeBytes(dir + "/p2.jpg", "broken");
    Browser b;
    b.man->SetFilter(2);
    b.man->SetDirectory(dir);
    EXPECT_TRUE(b.events.isEmpty());  // autoload off
    b.man->LoadThumbnails();
    // The broken picture gets no "thumb" event, and its thumbnail is Placeholder(5).
    EXPECT_EQ(b.events, QStringList({"start", "thumb 1", "thumb 3", "thumb 4", "done"}));
    EXPECT_EQ(b.man->PictureWidthOf(1), 64);
    EXPECT_EQ(b.man->PictureHeightOf(3), 48);
    EXPECT_EQ(b.man->ThumbnailOf(2), Placeholder(5));
    EXPECT_NE(b.man->ThumbnailOf(1), Placeholder(5));


    // A second pass has nothing to make but still brackets itself.
    b.events.clear();
    // Thumbnails already made are not made again, but the pass still reports "start" and "done".
    b.man->LoadThumbnails();
    EXPECT_EQ(b.events, QStringList({"start", "done"}));

    // Stopped after the first thumbnail.
    b.events.clear();
    // Refresh lists the folder again. Calling StopLoading inside the callback ends the pass after
    // thumbnail 1, and "done" is still reported.
    b.man->Refresh();
    b.man->OnThumbLoaded = [&](tdiskthumbmanager* m, int i) {
        b.events << QStringLiteral("thumb %1").arg(i);
        m->StopLoading();
    };
    b.man->LoadThumbnails();
    EXPECT_EQ(b.events, QStringList({"start", "thumb 1", "done"}));

    // CAM pictures record how their picture was stored.
    QImage red(64, 48, QImage::Format_BGR888);
    red.fill(Qt::red);
    QByteArray cam;
    // Writes one CAM file from JPEG bytes with 4 and another from raw data with 1. broken.cam is
    // the first 100 bytes of the second file. The checks below read back qualities 2, 1 and 0, and
    // Placeholder(1) for the broken file.
    WriteCamFile(jpeg::encode(red, {80, false}), cam, 4);
    test::writeBytes(dir + "/fine.cam", cam);
    WriteCamFile(camgen::makeRaw(red, camgen::Layout::Standard).raw, cam, 1);
    test::writeBytes(dir + "/normal.cam", cam);
    test::writeBytes(dir + "/broken.cam", cam.left(100));
    b.man->SetFilter(3);  // items: p1..p4, then broken, fine, normal
    b.events.clear();
    // Restores a callback that does not stop the pass, so the CAM pass runs to the end.
    b.man->OnThumbLoaded = [&](tdiskthumbmanager*, int i) { b.events << QStringLiteral("thumb %1").arg(i); };
    b.man->LoadThumbnails();
    EXPECT_EQ(b.events, QStringList({"start", "thumb 1", "thumb 3", "thumb 4", "thumb 6", "thumb 7", "done"}));
    EXPECT_EQ(b.man->CamQualityOf(5), 0);
    EXPECT_EQ(b.man->CamQualityOf(6), 2);
    EXPECT_EQ(b.man->CamQualityOf(7), 1);
    EXPECT_EQ(b.man->ThumbnailOf(5), Placeholder(1));
}

TEST(Browser, ANewListingInTheMiddleOfAPass)
{
    const QString first = pictureFolder("browse-nest-a", 6);
    const QString second = pictureFolder("browse-nest-b", 2);
    Browser b;
    b.man->SetFilter(2);
    b.man->SetDirectory(first);
    b.man->OnThumbLoaded = [&](tdiskthumbmanager* m, int i) {
        b.events << QStringLiteral("thumb %1").arg(i);
        // Queues a new listing when the first folder's second thumbnail is made. The expected
        // events show the new pass running inside the first one, and the first pass making no more
        // thumbnails before both report "done".
        if (m->Folder() == first && i == 2)  // a click that arrives while the pass runs
            QTimer::singleShot(0, [&] { b.man->SetDirectory(second); });
    };
    b.man->SetAutoLoad(true);
    EXPECT_EQ(b.events, QStringList({"start", "thumb 1", "thumb 2", "start", "thumb 1", "thumb 2", "done", "done"}));
    EXPECT_EQ(b.man->Folder(), second);
    EXPECT_EQ(b.man->Collection().Count(), 2);
}

TEST(Browser, ARefreshInterruptedByANewListingLeavesThatListingAlone)
{
    const QString first = pictureFolder("browse-refresh-a", 4);
    const QString second = pictureFolder("browse-refresh-b", 4);
    Browser b;
    b.man->SetFilter(2);
    b.man->SetDirectory(first);
    b.man->SetAutoLoad(true);
    // Item 3 is current before the refresh. The refresh would try to restore it in the first
    // folder's listing.
    b.click(3);
    ASSERT_EQ(b.man->CurrentIndex(), 3);
    bool clicked = false;
    // clicked lets the folder switch happen only once, on the first thumbnail of the refresh.
    b.man->OnThumbLoaded = [&](tdiskthumbmanager* m, int) {
        if (m->Folder() == first && !clicked) {  // the user opens another folder during the refresh
            clicked = true;
            QTimer::singleShot(0, [&] { b.man->SetDirectory(second); });
        }
    };
    b.man->Refresh();
    ASSERT_TRUE(clicked);
    EXPECT_EQ(b.man->Folder(), second);
    // The new folder keeps its own first item: the refresh's old index is not applied to it.
    EXPECT_EQ(b.man->CurrentIndex(), 1);
    EXPECT_EQ(b.man->CurrentFile(), second + "/p1.jpg");
    EXPECT_EQ(b.selection(), "1000");
}

TEST(Browser, ListingChanges)
{
    const QString dir = pictureFolder("browse-list", 3);
    Browser b;
    b.man->SetFilter(2);
    // A folder that does not exist raises an Error whose message names the path, and the listing
    // is not changed.
    try {
        b.man->SetDirectory(dir + "/none");
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), dir + "/none : directory does not exist");
    }
    b.man->SetDirectory(dir);
    b.man->SetAutoLoad(true);
    b.events.clear();
    // The same folder with a trailing slash, and the same filter again, cause no new listing or
    // pass, so no events are logged.
    b.man->SetDirectory(dir + "/");  // the shown folder: nothing at all
    b.man->SetFilter(2);
    EXPECT_TRUE(b.events.isEmpty());

    // On a case-sensitive file system another spelling is another folder.
    QDir().mkpath(dir + "/Case");
    QDir().mkpath(dir + "/case");
    test::writeBytes(dir + "/case/x.jpg", smallJpeg(Qt::green));
    b.man->SetDirectory(dir + "/Case");
    EXPECT_EQ(b.man->Collection().Count(), 0);
    b.man->SetDirectory(dir + "/case");
    EXPECT_EQ(b.man->Folder(), dir + "/case");
    EXPECT_EQ(b.man->Collection().Count(), 1);
    QDir(dir + "/Case").removeRecursively();
    b.events.clear();
    // With "Case" removed, "CASE" raises nothing and logs no event, because it is taken as the
    // shown "case" folder.
    b.man->SetDirectory(dir + "/CASE");  // names only the folder shown
    EXPECT_TRUE(b.events.isEmpty());
    b.man->SetDirectory(dir);
    b.events.clear();

    // Refresh keeps the current index while it exists.
    b.click(3);
    QFile::remove(dir + "/p3.jpg");
    b.man->Refresh();
    EXPECT_EQ(b.man->CurrentIndex(), 1);
    EXPECT_EQ(b.selection(), "10");
    b.click(2);
    QFile::remove(dir + "/p1.jpg");
    test::writeBytes(dir + "/p0.jpg", smallJpeg(Qt::green));
    // The new listing is p0, p2. Index 2 still exists, so it stays current, and it now names
    // p2.jpg.
    b.man->Refresh();
    EXPECT_EQ(b.man->CurrentIndex(), 2);
    EXPECT_EQ(b.man->CurrentFile(), dir + "/p2.jpg");
    EXPECT_EQ(b.selection(), "01");

    // GoTo: the new item is the only one selected.
    b.man->SelectAll();
    // GoPrevious moves from item 2 to item 1 and leaves only item 1 selected, although everything
    // was selected. GoTo(5) is past the last of the two items and changes nothing.
    b.man->GoPrevious();
    EXPECT_EQ(b.man->CurrentIndex(), 1);
    EXPECT_EQ(b.selection(), "10");
    b.man->GoTo(5);
    EXPECT_EQ(b.man->CurrentIndex(), 1);

    // Search results: the files before a missing one are shown.
    b.events.clear();
    try {
        // The list stops at the missing file. Only p2 is shown, the folder becomes empty, and the
        // error names the missing path.
        b.man->ShowFileList({dir + "/p2.jpg", dir + "/gone.jpg", dir + "/p0.jpg"});
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), dir + "/gone.jpg does not exist");
    }
    EXPECT_EQ(b.man->Collection().Count(), 1);
    EXPECT_EQ(b.man->Folder(), QString());
    EXPECT_EQ(b.man->CurrentFile(), dir + "/p2.jpg");
    // A complete list starts a thumbnail pass like a folder listing does.
    b.man->ShowFileList({dir + "/p2.jpg", dir + "/p0.jpg"});
    EXPECT_EQ(b.events, QStringList({"start", "thumb 1", "thumb 2", "done"}));
    QStringList selected;
    // Collects selected files of the JPEG kind. Only the current item, p2, is selected.
    b.man->GetSelectedFiles(selected, diskkind::Bit(diskkind::Jpg()));
    EXPECT_EQ(selected, QStringList({dir + "/p2.jpg"}));
    EXPECT_EQ(b.man->SelectedCount(), 1);

    // An empty folder: nothing current, clicks do nothing.
    const QString empty = test::freshDir("browse-empty");
    // An empty folder has no current item: the index is 0 and the file name is empty.
    b.man->SetDirectory(empty);
    EXPECT_EQ(b.man->CurrentIndex(), 0);
    EXPECT_EQ(b.man->CurrentFile(), QString());
    b.click(1);
    EXPECT_EQ(b.man->CurrentIndex(), 0);
}

TEST(Browser, CellsShowPicturesAndCaptions)
{
    const QString dir = pictureFolder("browse-draw", 1);
    // The picture is renamed with an upper-case extension; filter 2 still lists it, and its name
    // is drawn as the cell caption.
    QFile::rename(dir + "/p1.jpg", dir + "/DSC00012.JPG");
    Browser b;
    b.man->SetFilter(2);
    b.man->SetDirectory(dir);
    b.man->SetAutoLoad(true);
    b.grid.show();
    // The cell is grabbed once while selected and once after the click deselects it. Point (5, 65)
    // lies in the caption area under the thumbnail. Point (120, 40) is in the second cell, past
    // the only entry, and shows the palette's Base colour.
    QImage selected = b.grid.viewport()->grab().toImage();
    b.click(1);  // deselects
    QImage plain = b.grid.viewport()->grab().toImage();
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    EXPECT_EQ(selected.pixelColor(5, 65), highlight);
    EXPECT_EQ(plain.pixelColor(5, 65), QColor(255, 255, 255));
    EXPECT_EQ(plain.pixelColor(120, 40), QApplication::palette().color(QPalette::Base));  // past the last entry
    // The thumbnail itself, as made.
    const QImage thumb = b.man->ThumbnailOf(1);
    // The thumbnail's pixel and the viewport's pixel match at the same coordinates, so the
    // thumbnail is drawn at the cell's top left at its made size.
    EXPECT_EQ(plain.pixelColor(40, 30), thumb.pixelColor(40, 30));
    // Some caption text is drawn, in black, inside the box.
    bool dark = false;
    // Scans the caption box, rows 64 to 75 and columns 4 to 75, for any pixel with lightness below
    // 100.
    for (int y = 64; y < 76; ++y)
        for (int x = 4; x < 76; ++x)
            dark |= plain.pixelColor(x, y).lightness() < 100;
    EXPECT_TRUE(dark);
}
