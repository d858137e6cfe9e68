/*
 * Tests the Define Orientation dialog (Tdefineor) and the Compress Properties Database dialog
 * (Ttidydb). choose() builds a WhenModal that records the dialog's first label and its starting
 * combo index, picks an orientation and presses a button. Each orientation test then reads the
 * properties files back with readProps, or compares raw bytes to prove a file was not rewritten.
 * The tidy test builds a tree of properties files and checks which ones a run removes and how the
 * run reports the count.
 */
#include "library/ui/dialogs/defineor.h"
#include "library/ui/dialogs/tidydb.h"
#include "platform/prompt.h"
#include "tests/catdialogs/support.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>

#include <unistd.h>

using namespace lumvane;
using test::child;
using test::WhenModal;

namespace {

// Chooses orientation in the open Define Orientation dialog and presses button.
WhenModal choose(int orientation, const char* button, QString* line = nullptr, int* shown = nullptr)
{
    // The lambda copies the pointers, so line and shown must stay valid until the dialog opens.
    // The tests keep each returned object in a block around a single Execute call.
    return WhenModal([=](QWidget* d) {
        if (line)
            *line = child<QLabel>(d, "Label1")->text();
        auto* list = child<QComboBox>(d, "ComboBox1");
        if (shown)
            *shown = list->currentIndex();
        // The combo index is used as the orientation value, so poUpsideDown selects that entry
        // directly.
        list->setCurrentIndex(orientation);
        child<QPushButton>(d, button)->click();
    });
}

} // namespace

TEST(DefineOrientation, SelectionGetsOneOrientationOnOkOnly)
{
    Tdefineor dlg;
    EXPECT_EQ(dlg.windowTitle(), "Define Orientation");
    EXPECT_EQ(dlg.size(), QSize(313, 176));
    EXPECT_EQ(child<QLabel>(&dlg, "Label2")->text(), "Select the correct orientation :");
    const QString dir = test::freshDir("orient-sel");
    const QStringList cams{dir + "/a.CAM", dir + "/b.cam"};
    // Only a.CAM starts with stored properties, with orientation 1, and b.cam has none.
    test::writeProps(cams[0], {"Kept title", {}, {}, 1});

    QString line;
    int shown = -1;
    {
        auto cancel = choose(poUpsideDown, "CancelBtn", &line, &shown);
        dlg.ExecuteForSelection(cams);
    }
    EXPECT_EQ(line, "You have selected 2 CAM files");
    // For a selection the combo opens at poNormal whatever is stored, and Cancel leaves a.CAM at 1
    // and creates no file for b.cam.
    EXPECT_EQ(shown, poNormal);
    EXPECT_EQ(test::readProps(cams[0]).orientation, 1);
    EXPECT_FALSE(QFile::exists(dir + "/b.KXC"));

    {
        auto ok = choose(poUpsideDown, "OKBtn");
        dlg.ExecuteForSelection(cams);
    }
    EXPECT_EQ(test::readProps(cams[0]).orientation, poUpsideDown);
    EXPECT_EQ(test::readProps(cams[0]).title, "Kept title");
    // OK writes the chosen orientation to every selected file. It keeps the other stored fields
    // such as the title and creates b.cam's properties file.
    EXPECT_EQ(test::readProps(cams[1]).orientation, poUpsideDown);

    // One file, chosen "Normal": with nothing else stored its file goes.
    {
        auto ok = choose(poNormal, "OKBtn", &line);
        dlg.ExecuteForSelection({cams[1]});
    }
    // A single file gets the singular "file" in the count line.
    EXPECT_EQ(line, "You have selected 1 CAM file");
    EXPECT_FALSE(QFile::exists(dir + "/b.KXC"));
}

// An empty selection only raises a warning through ScriptedPrompts, and the dialog never opens. If
// it did open, the WhenModal would close it, so the test cannot hang, and ran would be true.
TEST(DefineOrientation, EmptySelectionOnlyWarns)
{
    ScriptedPrompts prompts;
    Tdefineor dlg;
    WhenModal never([](QWidget* d) { d->close(); });
    dlg.ExecuteForSelection(QStringList{});
    EXPECT_FALSE(never.ran);
    EXPECT_EQ(prompts.texts(), QStringList{"Please select one or more CAM files"});
    EXPECT_EQ(prompts.shown().front().kind, PromptKind::Warning);
}

TEST(DefineOrientation, OneFileChangesOnlyWhenAnotherOrientationIsChosen)
{
    ScriptedPrompts prompts;
    Tdefineor dlg;
    const QString dir = test::freshDir("orient-file");
    const QString cam = dir + "/p.CAM";
    test::writeProps(cam, {"T", {}, {}, poRotateClockwise});
    const QByteArray before = test::bytesOf(dir + "/p.KXC");

    // A path that is not a CAM file is refused with a message and the call returns false.
    EXPECT_FALSE(dlg.ExecuteForFile(dir + "/p.jpg"));
    EXPECT_EQ(prompts.texts(), QStringList{"You can only define the orientation of a CAM file"});

    // Choosing the stored value again and pressing OK counts as no change, just like Cancel. Only
    // a different value with OK returns true and writes it.
    const struct {
        int choice;
        const char* button;
        bool changed;
    } cases[] = {
        {poRotateClockwise, "OKBtn", false},  // the stored one again
        {poUpsideDown, "CancelBtn", false},
        {poUpsideDown, "OKBtn", true},
    };
    for (const auto& c : cases) {
        QString line;
        int shown = -1;
        const int stored = test::readProps(cam).orientation;
        auto answer = choose(c.choice, c.button, &line, &shown);
        EXPECT_EQ(dlg.ExecuteForFile(cam), c.changed);
        // For a single file the combo opens at the stored orientation, unlike the selection case.
        EXPECT_EQ(shown, stored);
        EXPECT_EQ(line, "Current file is : " + cam);
        EXPECT_EQ(test::readProps(cam).orientation, c.changed ? c.choice : stored);
        if (!c.changed) {
            // Identical bytes show the file was not rewritten at all, not just rewritten with the
            // same value.
            EXPECT_EQ(test::bytesOf(dir + "/p.KXC"), before);
        }
    }
}

namespace {

// A buffer of zero bytes, one properties record long, used as the content of a properties file.
QByteArray propertiesBytes() { return QByteArray(kPicPropRecordSize, '\0'); }

void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // An ASSERT failing in a void helper returns from the helper only, so the test goes on without
    // that file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(CompressProperties, RemovesOnlyOrphanedPropertiesFiles)
{
    const QString root = test::freshDir("tidy");
    QDir().mkpath(root + "/sub/deeper");
    QDir().mkpath(root + "/.hidden");
    const QByteArray props = propertiesBytes();
    writeRaw(root + "/dsc1.KXJ", props);          // picture gone: removed
    writeRaw(root + "/dsc2.KXJ", props);          // kept
    test::touch(root + "/dsc2.jpg");
    writeRaw(root + "/DSC3.KXJ", props);          // kept: the picture differs in case only
    test::touch(root + "/dsc3.JPG");
    writeRaw(root + "/movie.KXV", props);         // movies' properties are left alone
    writeRaw(root + "/notes.KXJ", "not mine");    // a file of someone else's: kept
    writeRaw(root + "/sub/x.KXC", props);         // removed
    writeRaw(root + "/sub/deeper/y.kxc", props);  // removed
    writeRaw(root + "/sub/deeper/y2.KXC", props); // kept
    test::touch(root + "/sub/deeper/Y2.CAM");
    writeRaw(root + "/.hidden/z.KXJ", props);     // hidden folders are not searched
    // A link from sub/loop back to root. The folder list below does not contain it, so the search
    // neither enters it nor loops.
    ASSERT_EQ(symlink(QFile::encodeName(root).constData(), QFile::encodeName(root + "/sub/loop").constData()), 0);

    Ttidydb dlg;
    EXPECT_EQ(dlg.windowTitle(), "Compress Properties Database");
    EXPECT_EQ(dlg.size(), QSize(388, 174));
    auto* counter = child<QLabel>(&dlg, "Label4");
    EXPECT_EQ(counter->text(), "Number of files removed : 0");
    test::chooseTestDrive(dlg.DriveComboBox1, root);

    QStringList folders;
    // CollectFolders is static and returns root first, then each folder below it, each ending in a
    // slash. The hidden folder and the link are skipped.
    Ttidydb::CollectFolders(folders, root);
    EXPECT_EQ(folders, QStringList({root + "/", root + "/sub/", root + "/sub/deeper/"}));

    // Close pressed while the clean-up runs closes the dialog once it is done.
    WhenModal run([&](QWidget* d) {
        // The Close click is queued, so it is delivered only by event processing during or after
        // the OK click's clean-up. The dialog must still finish the run and then be hidden.
        QMetaObject::invokeMethod(d, [d] { child<QPushButton>(d, "CancelBtn")->click(); }, Qt::QueuedConnection);
        child<QPushButton>(d, "OKBtn")->click();
    });
    dlg.Execute();
    EXPECT_TRUE(run.ran);
    EXPECT_FALSE(dlg.isVisible());

    // Three files go: dsc1.KXJ, sub/x.KXC and sub/deeper/y.kxc, so a lower-case extension is
    // matched too.
    EXPECT_EQ(dlg.Removed(), 3);
    EXPECT_EQ(counter->text(), "Number of files removed : 3");
    EXPECT_EQ(child<QLabel>(&dlg, "Label3")->text(), "Finished Compressing");
    for (const char* gone : {"dsc1.KXJ", "sub/x.KXC", "sub/deeper/y.kxc"})
        EXPECT_FALSE(QFile::exists(root + "/" + gone)) << gone;
    for (const char* kept : {"dsc2.KXJ", "DSC3.KXJ", "movie.KXV", "notes.KXJ", "sub/deeper/y2.KXC", ".hidden/z.KXJ"})
        EXPECT_TRUE(QFile::exists(root + "/" + kept)) << kept;

    // A second run finds nothing more and says so.
    dlg.OKBtnClick();
    EXPECT_EQ(counter->text(), "Number of files removed : 0");
}
