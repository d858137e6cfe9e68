/*
 * Tests the Find Pictures dialog (Tfindpics) on the fixed tree that makeTree builds. setUp fills
 * the dialog's controls directly and Button1Click runs a search without showing the dialog. Hits()
 * returns full paths, which relative() cuts down to sorted paths under the root. Execute is driven
 * through WhenModal to check when the hits reach the callback it is given. One test covers the
 * static TextMatches rule, and the others cover the search modes, the editions without kind boxes,
 * the refusal when no kind is ticked, and Stop.
 */
#include "library/ui/dialogs/findpics.h"
#include "platform/edition.h"
#include "platform/prompt.h"
#include "tests/catdialogs/support.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QMetaObject>

using namespace lumvane;
using test::child;
using test::WhenModal;

namespace {

// root/a.jpg        keyword sun, title Holiday, description hello / world
// root/b.CAM        keyword beach
// root/dsc0001.jpg  no properties
// root/sub/c.jpg    description "Walk" / "on the Beach today", no keywords
// root/sub/m.AVI    keyword sun
// root/sub/DSC0002.CAM, root/sub/notes.txt
// root/sub/IMG01.JPG with IMG01.KXJ (keyword sunday)
// root/third/t.jpg  keyword sun
QString makeTree()
{
    const QString root = test::freshDir("find");
    QDir().mkpath(root + "/sub");
    QDir().mkpath(root + "/third");
    for (const char* name : {"a.jpg", "b.CAM", "dsc0001.jpg", "sub/c.jpg", "sub/m.AVI", "sub/DSC0002.CAM",
                             "sub/notes.txt", "sub/IMG01.JPG", "third/t.jpg"})
        test::touch(root + "/" + name);
    test::writeProps(root + "/a.jpg", {"Holiday", {"hello", "world"}, {"sun"}, 0});
    test::writeProps(root + "/b.CAM", {"", {}, {"beach"}, 0});
    test::writeProps(root + "/sub/c.jpg", {"", {"Walk", "on the Beach today"}, {}, 0});
    test::writeProps(root + "/sub/m.AVI", {"", {}, {"sun"}, 0});
    test::writeProps(root + "/sub/IMG01.JPG", {"", {}, {"sunday"}, 0});
    test::writeProps(root + "/third/t.jpg", {"", {}, {"sun"}, 0});
    return root;
}

void setUp(Tfindpics& dlg, const QString& folder, const QString& text, int mode, bool jpg = true, bool cam = true,
           bool subfolders = true)
{
    dlg.DirectoryListBox1->SetRoot(folder);
    dlg.Edit1->setText(text);
    dlg.ComboBox1->setCurrentIndex(mode);
    dlg.CheckBox1->setChecked(jpg);
    dlg.CheckBox2->setChecked(cam);
    dlg.CheckBox3->setChecked(subfolders);
}

// Assumes every path starts with root and a slash. The list is sorted so the comparison does not
// depend on the order the search found the files in.
QStringList relative(const QString& root, QStringList paths)
{
    for (QString& p : paths)
        p = p.mid(root.size() + 1);
    paths.sort();
    return paths;
}

} // namespace

// A match means either text contains the other, ignoring case. "SUNSET" holds "sun" and "sun" lies
// in "Sunday", while "sun" and "son" share neither way. An empty property matches nothing.
TEST(FindPictures, TextMatchIsSymmetricAndIgnoresCase)
{
    const struct {
        const char* search;
        const char* property;
        bool match;
    } cases[] = {
        {"SUNSET", "sun", true},   {"sunset", "set", true}, {"sun", "sunset", true}, {"sun", "Sunday", true},
        {"sun", "SUN", true},      {"sun", "son", false},   {"beach", "", false},    {"seas", "sun", false},
        {"abc", "abd", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tfindpics::TextMatches(c.search, c.property), c.match) << c.search << " / " << c.property;
}

TEST(FindPictures, FindsByEachModeInTheChosenFolders)
{
    const QString root = makeTree();
    Tfindpics dlg;
    EXPECT_EQ(dlg.windowTitle(), "Find Pictures");
    EXPECT_EQ(dlg.size(), QSize(446, 282));
    const struct {
        const char* text;
        int mode;
        bool jpg, cam, subfolders;
        QStringList hits;
    } cases[] = {
        {"SUNSET", Tfindpics::mmKeywords, true, true, true, {"a.jpg", "sub/m.AVI", "third/t.jpg"}},
        {"sun", Tfindpics::mmKeywords, true, true, true, {"a.jpg", "sub/IMG01.JPG", "sub/m.AVI", "third/t.jpg"}},
        {"sun", Tfindpics::mmKeywords, true, true, false, {"a.jpg"}},
        {"sun", Tfindpics::mmKeywords, false, true, true, {}},
        {"beach", Tfindpics::mmKeywords, false, true, true, {"b.CAM"}},
        {"sun", Tfindpics::mmKeywords, true, false, true, {"a.jpg", "sub/IMG01.JPG", "third/t.jpg"}},
        {"holiday", Tfindpics::mmTitle, true, true, true, {"a.jpg"}},
        {"loworld", Tfindpics::mmDescription, true, true, true, {"a.jpg"}},
        {"helloworld", Tfindpics::mmDescription, true, true, true, {"a.jpg"}},
        {"hello world", Tfindpics::mmDescription, true, true, true, {}},
        {"beach", Tfindpics::mmAnyProperty, true, true, true, {"b.CAM", "sub/c.jpg"}},
        {"dsc0", Tfindpics::mmFilename, true, true, true, {"dsc0001.jpg", "sub/DSC0002.CAM"}},
        {"dsc0", Tfindpics::mmFilename, true, true, false, {"dsc0001.jpg"}},
        {"*.txt", Tfindpics::mmFilename, true, true, true, {"sub/notes.txt"}},
        {"*.KX?", Tfindpics::mmFilename, true, true, false, {"a.KXJ", "b.KXC"}},
        // The pattern never reaches outside the searched folders.
        {"../*.*", Tfindpics::mmFilename, true, true, true, {}},
        {"sub/c.jpg", Tfindpics::mmFilename, true, true, true, {}},
    };
    for (const auto& c : cases) {
        setUp(dlg, root, c.text, c.mode, c.jpg, c.cam, c.subfolders);
        dlg.Button1Click();
        EXPECT_EQ(relative(root, dlg.Hits()), c.hits) << c.text << " mode " << c.mode;
        // The count line always says "pictures", even for one hit, and after a search the second
        // button reads Close.
        EXPECT_EQ(child<QLabel>(&dlg, "Label1")->text(), QStringLiteral("%1 pictures found").arg(c.hits.size()));
        EXPECT_EQ(child<QListWidget>(&dlg, "ListBox1")->count(), c.hits.size());
        EXPECT_EQ(dlg.Button2->text(), "Close");
    }

    // Hits of a search below the root are found from there.
    setUp(dlg, root + "/sub", "sun", Tfindpics::mmAnyProperty);
    dlg.Button1Click();
    // A search started in sub still returns full paths, so they show under sub relative to the
    // root.
    EXPECT_EQ(relative(root, dlg.Hits()), QStringList({"sub/IMG01.JPG", "sub/m.AVI"}));
}

// In the MD and FN editions the kind boxes are hidden and their state is ignored. Only JPG
// pictures are searched, so m.AVI and b.CAM never hit and no prompt appears even with both boxes
// unticked.
TEST(FindPictures, TheOtherEditionsSearchJpgPicturesWithoutAskingForKinds)
{
    const QString root = makeTree();
    for (EditionId edition : {EditionId::MD, EditionId::FN}) {
        ScopedEdition scoped(edition);
        ScriptedPrompts prompts;
        Tfindpics dlg;
        EXPECT_TRUE(dlg.CheckBox1->isHidden());
        EXPECT_TRUE(dlg.CheckBox2->isHidden());
        // The boxes' state counts for nothing; movies' and CAM pictures'
        // properties are never searched.
        setUp(dlg, root, "sun", Tfindpics::mmKeywords, false, false);
        dlg.Button1Click();
        EXPECT_TRUE(prompts.texts().isEmpty());
        EXPECT_EQ(relative(root, dlg.Hits()), QStringList({"a.jpg", "sub/IMG01.JPG", "third/t.jpg"}));
        setUp(dlg, root, "beach", Tfindpics::mmAnyProperty);
        dlg.Button1Click();
        EXPECT_EQ(relative(root, dlg.Hits()), QStringList({"sub/c.jpg"}));
    }
}

TEST(FindPictures, NoFileKindTickedRefusesInEveryMode)
{
    const QString root = makeTree();
    ScriptedPrompts prompts;
    Tfindpics dlg;
    for (int mode : {Tfindpics::mmKeywords, Tfindpics::mmFilename}) {
        setUp(dlg, root, "sun", mode, false, false);
        dlg.Button1Click();
        EXPECT_TRUE(dlg.Hits().isEmpty());
    }
    // Each of the two searches raises the same error prompt, and no hits are kept.
    EXPECT_EQ(prompts.texts(), QStringList(2, "You have not selected any files to Look For"));
    EXPECT_EQ(prompts.shown().front().kind, PromptKind::Error);
}

// The hits go to the callback, and Execute returns true, only when the dialog is left with hits
// through Close or Enter. Escape, an emptied search and a fruitless search return false without
// calling it. Every run opens with an empty list and Button1 as default, and Hits() is empty once
// Execute returns.
TEST(FindPictures, CloseOrEnterHandsTheHitsToTheBrowser)
{
    const QString root = makeTree();
    Tfindpics dlg;
    test::chooseTestDrive(dlg.DriveComboBox1, root);

    const struct {
        const char* name;
        std::function<void(QWidget*)> act;
        bool shown;
        QStringList hits;
    } cases[] = {
        {"Close after hits",
         [](QWidget* d) {
             child<QLineEdit>(d, "Edit1")->setText("holiday");
             child<QComboBox>(d, "ComboBox1")->setCurrentIndex(Tfindpics::mmTitle);
             child<QPushButton>(d, "Button1")->click();
             child<QPushButton>(d, "Button2")->click();
         },
         true, {"a.jpg"}},
        {"Enter after an unstopped search",
         [](QWidget* d) {
             child<QLineEdit>(d, "Edit1")->setText("beach");
             child<QComboBox>(d, "ComboBox1")->setCurrentIndex(Tfindpics::mmKeywords);
             child<QPushButton>(d, "Button1")->click();
             // After a search Close becomes the default button, so Return pressed in the edit box
             // closes the dialog with the hits.
             EXPECT_TRUE(child<QPushButton>(d, "Button2")->isDefault());
             child<QLineEdit>(d, "Edit1")->setFocus();
             test::pressKey(d, Qt::Key_Return);
         },
         true, {"b.CAM"}},
        {"Escape",
         [](QWidget* d) {
             child<QLineEdit>(d, "Edit1")->setText("beach");
             child<QPushButton>(d, "Button1")->click();
             test::pressKey(d, Qt::Key_Escape);
         },
         false, {}},
        {"Empty text",
         [](QWidget* d) {
             child<QLineEdit>(d, "Edit1")->setText("beach");
             child<QPushButton>(d, "Button1")->click();
             // The earlier hits for beach must not be handed over once the text is cleared and
             // searched again.
             child<QLineEdit>(d, "Edit1")->clear();
             child<QPushButton>(d, "Button1")->click();
         },
         false, {}},
        {"Close without hits",
         [](QWidget* d) {
             child<QLineEdit>(d, "Edit1")->setText("nothing like it");
             child<QPushButton>(d, "Button1")->click();
             child<QPushButton>(d, "Button2")->click();
         },
         false, {}},
    };
    for (const auto& c : cases) {
        QStringList shown;
        bool called = false;
        QString folderShown;
        WhenModal answer([&](QWidget* d) {
            EXPECT_TRUE(child<QPushButton>(d, "Button1")->isDefault()) << c.name;
            EXPECT_EQ(child<QListWidget>(d, "ListBox1")->count(), 0) << c.name;
            // The folder is read while the dialog is up, and the tree must open at the root chosen
            // by chooseTestDrive.
            folderShown = dlg.DirectoryListBox1->Directory();
            c.act(d);
        });
        const bool result = dlg.Execute([&](const QStringList& hits) {
            called = true;
            shown = hits;
        });
        EXPECT_TRUE(answer.ran);
        EXPECT_EQ(folderShown, root + "/") << c.name;
        EXPECT_EQ(result, c.shown) << c.name;
        EXPECT_EQ(called, c.shown) << c.name;
        EXPECT_EQ(relative(root, shown), c.hits) << c.name;
        EXPECT_TRUE(dlg.Hits().isEmpty());
    }
}

TEST(FindPictures, StopKeepsTheHitsSoFar)
{
    const QString root = makeTree();
    Tfindpics dlg;
    test::chooseTestDrive(dlg.DriveComboBox1, root);
    QStringList shown;
    QString captionWhileSearching;
    WhenModal answer([&](QWidget* d) {
        auto* stop = child<QPushButton>(d, "Button2");
        child<QLineEdit>(d, "Edit1")->setText("sun");
        child<QComboBox>(d, "ComboBox1")->setCurrentIndex(Tfindpics::mmKeywords);
        // Pressed while the first folder's waiting events run.
        QMetaObject::invokeMethod(d, [&captionWhileSearching, stop] {
            captionWhileSearching = stop->text();
            stop->click();
        }, Qt::QueuedConnection);
        // The queued click arrives during the search, while the button reads Stop, and ends it
        // after the root folder with only a.jpg found. The button then reads Close and is not
        // default, and a second click closes the dialog with that one hit.
        child<QPushButton>(d, "Button1")->click();
        EXPECT_EQ(stop->text(), "Close");
        EXPECT_FALSE(stop->isDefault());
        EXPECT_EQ(child<QLabel>(d, "Label1")->text(), "1 pictures found");
        stop->click();
    });
    EXPECT_TRUE(dlg.Execute([&](const QStringList& hits) { shown = hits; }));
    EXPECT_EQ(captionWhileSearching, "Stop");
    EXPECT_EQ(relative(root, shown), QStringList{"a.jpg"});
}
