// The Browse page of the main window: the folder tree and the browser follow
// each other, the filter boxes, Refresh and Today, Find's search results,
// the grid's menu, the catalogue commands' refusals and the edition table.

#include "app/browser/diskcommandtable.h"
#include "library/catalogue/imagecollection.h"
#include "library/ui/dialogs/findpics.h"
#include "library/ui/drawgrid1.h"
#include "library/ui/foldertree.h"
#include "platform/fs.h"
#include "tests/browser/fixture.h"
#include "tests/mainpages/fixtures.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

using namespace lumvane;
using test::BrowserWindow;

namespace {

// The folder line's folder, without the two blanks and a trailing "/".
QString folderLine(const BrowserWindow& w)
{
    // The label puts two blanks before the folder; the search-results text has only one, so this
    // helper fits folder views only.
    QString text = w.form.Label27->text();
    EXPECT_TRUE(text.startsWith("  ")) << text.toStdString();
    text = text.mid(2);
    // The trailing slash is dropped so the result compares equal to w.root and the paths built
    // from it, which have none.
    if (text.endsWith('/'))
        text.chop(1);
    return text;
}

} // namespace

TEST(BrowsePage, TreeAndBrowserFollowEachOther)
{
    BrowserWindow w;
    EXPECT_EQ(QDir(w.browser().Folder()), QDir(w.root));
    EXPECT_EQ(folderLine(w), w.root);
    // Listing order is "..", then folders, then JPG files, then the CAM file, not one alphabetical
    // sort.
    EXPECT_EQ(w.listed(), (QStringList{"..", "empty", "full", "a.jpg", "b.jpg", "d.jpg", "c.cam"}));

    // The tree chooses a folder: the browser lists it.
    w.showInTree(w.root + "/full");
    EXPECT_EQ(QDir(w.browser().Folder()), QDir(w.root + "/full"));
    EXPECT_EQ(w.listed(), (QStringList{"..", "x.jpg"}));

    // The browser enters a folder: the tree follows, without listing it twice.
    const QTreeView* tree = w.form.directoryoutline1;
    // From root/full, selecting ".." and opening it goes back up to root, and the tree follows.
    w.click("..");
    w.browser().OpenCurrent();
    EXPECT_EQ(QDir(w.treeFolder()), QDir(w.root));
    EXPECT_EQ(QDir(w.browser().Folder()), QDir(w.root));
    w.click("empty");
    w.browser().OpenCurrent();
    // Entering a folder from the browser moves the tree's selection there and updates the folder
    // line.
    EXPECT_EQ(QDir(w.treeFolder()), QDir(w.root + "/empty"));
    EXPECT_EQ(folderLine(w), w.root + "/empty");
    EXPECT_TRUE(tree->currentIndex().isValid());

    // A double click on a picture opens it on the Picture page.
    w.showInTree(w.root);
    // Turns a list position into a grid cell: position minus one, split by ColCount into column
    // and row; with 4 columns, position 6 gives column 1, row 1.
    const QRect cell = w.form.DrawGrid12->CellRect((w.indexOf("a.jpg") - 1) % w.form.DrawGrid12->ColCount(),
                                                   (w.indexOf("a.jpg") - 1) / w.form.DrawGrid12->ColCount());
    // A real double click at the cell's centre goes through the grid's own mouse handling.
    QTest::mouseDClick(w.form.DrawGrid12->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    // The double click switches PageControl2 to TabSheet11 and sets ShownFileName to the picture's
    // full path.
    EXPECT_EQ(w.form.PageControl2->currentWidget(), w.form.TabSheet11);
    EXPECT_EQ(w.form.ShownFileName, w.root + "/a.jpg");
    // No prompt may appear along the way; the failure message lists any that did.
    EXPECT_TRUE(w.prompts.texts().isEmpty()) << w.prompts.texts().join("|");
}

TEST(BrowsePage, FilterBoxesGiveTheBrowsersFilter)
{
    BrowserWindow w;
    // Bits: CAM 1, JPG 2, Folders 4, and AVI 16 always.
    struct Case {
        bool folders, jpg, cam;
        int filter;
        QStringList listed;
    };
    // Each filter is 16 plus the bits of the checked boxes; folders and CAM give 16 + 4 + 1 = 21,
    // and the listing keeps its usual order.
    const Case cases[] = {
        {false, false, false, 16, {}},
        {false, false, true, 17, {"c.cam"}},
        {false, true, false, 18, {"a.jpg", "b.jpg", "d.jpg"}},
        {false, true, true, 19, {"a.jpg", "b.jpg", "d.jpg", "c.cam"}},
        {true, false, false, 20, {"..", "empty", "full"}},
        {true, false, true, 21, {"..", "empty", "full", "c.cam"}},
        {true, true, false, 22, {"..", "empty", "full", "a.jpg", "b.jpg", "d.jpg"}},
        {true, true, true, 23, {"..", "empty", "full", "a.jpg", "b.jpg", "d.jpg", "c.cam"}},
    };
    // Only boxes whose state differs are clicked, so each change goes through the click handler;
    // the cases run in sequence on one window.
    for (const Case& c : cases) {
        // Each box as the user clicks it.
        for (auto [box, on] : {std::pair{w.form.CheckBoxFolders, c.folders}, std::pair{w.form.CheckBoxJpg, c.jpg},
                               std::pair{w.form.CheckBoxCam, c.cam}})
            if (box->isChecked() != on)
                box->click();
        EXPECT_EQ(w.browser().Filter(), c.filter) << c.folders << c.jpg << c.cam;
        EXPECT_EQ(w.listed(), c.listed) << c.filter;
    }
    // After the last case all three boxes are checked; ControlsToSettings copies them into
    // DiskManData, whose three flags must add up to 3.
    w.form.ControlsToSettings();
    EXPECT_EQ(w.form.DiskManData.filterFolders + w.form.DiskManData.filterJpg + w.form.DiskManData.filterCam, 3);
}

TEST(BrowsePage, RefreshAndTodayWithDailyFoldersOff)
{
    BrowserWindow w;
    const QString output = test::freshDir("output");
    test::writeFile(output + "/out.jpg", test::jpegBytes(test::quarters(16, 16)));
    w.form.ConfigData.outputFolder.set(output);
    // With dailyFolder 0, BitBtn7 goes to the output folder itself instead of a dated subfolder.
    w.form.ConfigData.dailyFolder = 0;
    w.form.SettingsToControls();

    // BitBtn7 moves the browser, the tree and the folder line to the output folder together.
    w.form.BitBtn7->click();
    EXPECT_EQ(QDir(w.browser().Folder()), QDir(output));
    EXPECT_EQ(QDir(w.treeFolder()), QDir(output));
    EXPECT_EQ(folderLine(w), output);
    EXPECT_EQ(w.listed(), (QStringList{"..", "out.jpg"}));
    EXPECT_TRUE(QDir(output).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty()) << "no daily folder";

    // Refresh lists the folder again.
    test::writeFile(output + "/new.jpg", test::jpegBytes(test::quarters(16, 16)));
    // BitBtn19 lists the folder anew; new.jpg, written after the first listing, now appears before
    // out.jpg.
    w.form.BitBtn19->click();
    EXPECT_EQ(w.listed(), (QStringList{"..", "new.jpg", "out.jpg"}));
    // Outside search results the button keeps its Refresh caption.
    EXPECT_EQ(w.form.BitBtn19->text(), "Refresh");
    EXPECT_TRUE(w.prompts.texts().isEmpty()) << w.prompts.texts().join("|");
}

TEST(BrowsePage, FindShowsResultsAndDiskGoesBack)
{
    BrowserWindow w;
    // Handles the Find dialog when it opens: searches for "sunset" below w.root, then closes it.
    test::ModalAnswers answers({[&](QWidget* d) {
        auto* find = static_cast<Tfindpics*>(d);
        find->Edit1->setText("sunset");
        find->DirectoryListBox1->SetRoot("/");
        find->DirectoryListBox1->SetDirectory(w.root);
        find->Button1Click();
        find->Button2Click();  // Close
    }});
    w.commands().Find1Click();
    EXPECT_EQ(answers.answered(), 1u);
    // Only a.jpg matches the search.
    EXPECT_EQ(w.listed(), QStringList{"a.jpg"});
    // With results shown, BitBtn19 reads <Disk> and the folder line reads Search Results after a
    // single blank, so folderLine is not used here.
    EXPECT_EQ(w.form.BitBtn19->text(), "<Disk>");
    EXPECT_EQ(w.form.Label27->text(), " Search Results");

    // Pressing <Disk> returns to w.root, restores the Refresh caption and lists all seven entries
    // again.
    w.form.BitBtn19->click();
    EXPECT_EQ(w.form.BitBtn19->text(), "Refresh");
    EXPECT_EQ(QDir(w.browser().Folder()), QDir(w.root));
    EXPECT_EQ(folderLine(w), w.root);
    EXPECT_EQ(w.listed().size(), 7);
}

TEST(BrowsePage, GridMenuInItsOrder)
{
    BrowserWindow w;
    QMenu* menu = w.form.DrawGrid12->PopupMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->objectName(), "PopupMenu7");
    QStringList captions;
    // Separators are written as "-" so their positions are part of the compared list.
    for (QAction* a : menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, (QStringList{"Picture Properties...", "Add Keywords to Selected Pictures...",
                                     "Define Orientation for Selected CAM files...", "-", "Find...", "Copy Selected...",
                                     "Move Selected...", "Rename Selected...", "-",
                                     "Send Selected Files using FTP..."}));
}

TEST(BrowsePage, CommandsWithNothingToWorkOn)
{
    BrowserWindow w;
    // The empty folder lists only "..", and SelectNone leaves nothing selected, so every command
    // has nothing to act on.
    w.showInTree(w.root + "/empty");  // only ".."
    w.browser().SelectNone();
    struct Case {
        const char* caption;
        const char* message;
    };
    const Case cases[] = {
        {"Delete Selected D&isk Pictures", "No Pictures are Selected"},
        {"Copy Se&lected Disk Pictures...", "No disk pictures are selected"},
        {"Mo&ve Selected Disk Pictures...", "No disk pictures are selected"},
        {"&Rename Selected Disk Pictures...", "No disk pictures are selected"},
        {"Save Selected CAM files as &JPEGs", "No Pictures are Selected"},
        {"Add &Keywords to Selected Disk Pictures...", "Please select a picture"},
        {"Define &Orientation for Selected CAM Files...", "Please select one or more CAM files"},
        {"Picture Properties", "Please select a picture"},
    };
    for (const Case& c : cases) {
        // Prompts are cleared for each case, so each command must give exactly its one message.
        w.prompts.clear();
        QAction* item = nullptr;
        // Menu items are found by caption, mnemonic ampersands included; if two share a caption,
        // the last one found is used.
        for (QAction* a : w.form.findChildren<QAction*>())
            if (a->text() == QLatin1String(c.caption))
                item = a;
        ASSERT_TRUE(item) << c.caption;
        item->trigger();
        EXPECT_EQ(w.prompts.texts(), QStringList{c.message}) << c.caption;
    }
    // The picture page without a disk picture.
    w.prompts.clear();
    // On TabSheet11, with no disk picture chosen, Picture Properties asks for a picture chosen in
    // the Browser.
    w.form.PageControl2->setCurrentWidget(w.form.TabSheet11);
    w.commands().PictureProperties1Click();
    EXPECT_EQ(w.prompts.texts(), QStringList{"Please select a picture on disk using the Browser"});
    w.prompts.clear();
    // Button11 refuses because no CAM file is shown.
    w.commands().Button11Click();
    EXPECT_EQ(w.prompts.texts(), QStringList{"You can only define the orientation of a CAM file"});
}

TEST(BrowsePage, CamOrientationForTheCurrentPicture)
{
    BrowserWindow w;
    w.form.OpenPictureFile(w.root + "/c.cam", false);
    // The test expects PictureKind 3 for the CAM file before it tries the orientation.
    ASSERT_EQ(w.form.PictureKind(), 3);
    const QSize turned = w.form.CurrentJpeg.size();  // stored clockwise: 48 x 64
    EXPECT_EQ(turned, QSize(48, 64));
    test::ModalAnswers answers({[](QWidget* d) {
        test::child<QComboBox>(d, "ComboBox1")->setCurrentIndex(0);
        test::child<QPushButton>(d, "OKBtn")->click();
    }});
    // Button11 is looked up on SidePage(9) and clicked the way a user would.
    test::child<QPushButton>(w.form.SidePage(9), "Button11")->click();
    EXPECT_EQ(answers.answered(), 1u);
    // The choice is written to the CAM file's properties as orientation 0.
    EXPECT_EQ(test::readProps(w.root + "/c.cam").orientation, 0);
    // The picture is loaded again with the new orientation, so 48 x 64 becomes 64 x 48.
    EXPECT_EQ(w.form.CurrentJpeg.size(), QSize(64, 48)) << "opened again, now upright";
}

TEST(EditionTable, WhatTheCommandsTakeInEachEdition)
{
    // Builds the expected bit set under edition e: the kind functions are called while
    // ScopedEdition is in force, so their values match the edition being checked.
    const auto kinds = [](EditionId e, std::initializer_list<int (*)()> of) {
        const ScopedEdition as(e);
        uint8_t bits = 0;
        for (auto k : of)
            bits |= diskkind::Bit(k());
        return bits;
    };
    using namespace diskkind;
    const tdiskcommandtable kx = DiskCommandTable(EditionId::KX);
    // KX offers all three filter boxes and takes CAM, JPG and AVI for copy, move and rename, but
    // leaves AVI out of batch work.
    EXPECT_TRUE(kx.folderBox && kx.jpgBox && kx.camBox);
    EXPECT_EQ(kx.copyMoveKinds, kinds(EditionId::KX, {Cam, Jpg, Avi}));
    EXPECT_EQ(kx.renameKinds, kinds(EditionId::KX, {Cam, Jpg, Avi}));
    EXPECT_EQ(kx.batchKinds, kinds(EditionId::KX, {Cam, Jpg}));
    EXPECT_TRUE(kx.saveCamAsJpeg && kx.deleteEmptyFolders && kx.deleteFolders && kx.orientationOfCurrent);

    const tdiskcommandtable md = DiskCommandTable(EditionId::MD);
    // MD shows none of the filter boxes and adds MOV to copy, move and properties but not to
    // rename.
    EXPECT_FALSE(md.folderBox || md.jpgBox || md.camBox);
    EXPECT_EQ(md.copyMoveKinds, kinds(EditionId::MD, {Jpg, Avi, Mov}));
    EXPECT_EQ(md.propertiesKinds, kinds(EditionId::MD, {Jpg, Avi, Mov}));
    EXPECT_EQ(md.renameKinds, kinds(EditionId::MD, {Jpg, Avi}));
    EXPECT_EQ(md.batchKinds, kinds(EditionId::MD, {Jpg}));
    EXPECT_FALSE(md.saveCamAsJpeg || md.deleteEmptyFolders);

    const tdiskcommandtable fn = DiskCommandTable(EditionId::FN);
    EXPECT_TRUE(fn.folderBox && fn.jpgBox);
    EXPECT_FALSE(fn.camBox);
    const uint8_t jpg = kinds(EditionId::FN, {Jpg});
    // FN takes JPG only in all five kind sets, delete included.
    for (uint8_t k : {fn.deleteKinds, fn.copyMoveKinds, fn.renameKinds, fn.propertiesKinds, fn.batchKinds})
        EXPECT_EQ(k, jpg);
    EXPECT_FALSE(fn.deleteFolders || fn.saveCamAsJpeg || fn.deleteEmptyFolders || fn.orientationOfCurrent);
    // The tables and the ScopedEdition objects in kinds must all leave the edition at KX
    // afterwards.
    EXPECT_EQ(Edition::current(), EditionId::KX) << "the table leaves the edition as it was";
}
