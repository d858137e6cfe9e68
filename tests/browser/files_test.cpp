// Delete, copy, move and rename of the selected disk pictures from the main
// window, with their properties files and the Confirm dialog's answers.

#include "library/catalogue/pictureproperties.h"
#include "library/ui/dialogs/overdeldlg.h"
#include "library/ui/dialogs/renamedlg.h"
#include "tests/browser/fixture.h"
#include "tests/support/test_env.h"
#include "platform/edition.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <memory>

using namespace lumvane;
using test::BrowserWindow;

namespace {

bool exists(const QString& path) { return QFileInfo::exists(path); }

} // namespace

TEST(DiskFiles, DeleteAsksForEachPictureAndKeepsSelectedFolders)
{
    BrowserWindow w;
    w.form.ConfigData.confirmFileDelete = 1;
    w.form.SettingsToControls();
    w.select({"a.jpg", "c.cam", "empty"});
    // The real Confirm dialog: "Yes" for both pictures.
    test::ModalAnswers answers({test::press("OKBtn"), test::press("OKBtn")});
    w.form.ConfirmQuestion = nullptr;
    w.commands().DeleteSelectedDiskPictures1Click();
    EXPECT_EQ(answers.answered(), 2u);
    EXPECT_FALSE(exists(w.root + "/a.jpg"));
    EXPECT_FALSE(exists(w.root + "/a.KXJ")) << "the properties go with the picture";
    EXPECT_FALSE(exists(w.root + "/c.cam"));
    EXPECT_FALSE(exists(w.root + "/c.KXC"));
    EXPECT_TRUE(exists(w.root + "/empty")) << "folders are deleted only when no picture is selected";
    EXPECT_EQ(w.listed(), (QStringList{"..", "empty", "full", "b.jpg", "d.jpg"}));

    // The folders alone: the empty one goes, a full one is reported.
    w.select({"empty", "full"});
    w.commands().DeleteSelectedDiskPictures1Click();
    EXPECT_FALSE(exists(w.root + "/empty"));
    EXPECT_TRUE(exists(w.root + "/full/x.jpg"));
    EXPECT_EQ(w.prompts.texts(),
              QStringList{"Cannot delete " + w.root + "/full -- folder is not empty"});
    EXPECT_EQ(w.listed(), (QStringList{"..", "full", "b.jpg", "d.jpg"}));
}

TEST(DiskFiles, YesToAllEndsTheQuestionsOfOneCommandOnly)
{
    BrowserWindow w;
    w.form.ConfigData.confirmFileDelete = 1;
    w.form.SettingsToControls();
    w.select({"a.jpg", "b.jpg", "c.cam"});
    w.confirmAnswers = "na";  // No for a.jpg, Yes to All for b.jpg and what follows
    w.commands().DeleteSelectedDiskPictures1Click();
    EXPECT_EQ(w.questions, (QStringList{"Do you want to delete |" + w.root + "/a.jpg",
                                        "Do you want to delete |" + w.root + "/b.jpg"}));
    EXPECT_TRUE(exists(w.root + "/a.jpg"));
    EXPECT_TRUE(exists(w.root + "/a.KXJ"));
    EXPECT_FALSE(exists(w.root + "/b.jpg"));
    EXPECT_FALSE(exists(w.root + "/c.cam"));

    // The next command asks again.
    w.questions.clear();
    w.select({"a.jpg", "d.jpg"});
    w.confirmAnswers = "yy";
    w.commands().DeleteSelectedDiskPictures1Click();
    EXPECT_EQ(w.questions.size(), 2);
    EXPECT_EQ(w.listed(), (QStringList{"..", "empty", "full"}));

    // With "Deleting file" off nothing is asked.
    test::writeFile(w.root + "/e.jpg", test::readFile(w.root + "/full/x.jpg"));
    w.form.CheckBoxDeleteFile->setChecked(false);
    w.form.ControlsToSettings();
    w.browser().Refresh();
    w.questions.clear();
    w.select({"e.jpg"});
    w.commands().DeleteSelectedDiskPictures1Click();
    EXPECT_TRUE(w.questions.isEmpty());
    EXPECT_FALSE(exists(w.root + "/e.jpg"));
}

TEST(DiskFiles, CopyOntoItselfIsRefusedAndTheSourceStays)
{
    BrowserWindow w;
    w.form.ConfigData.confirmFileDelete = 1;
    w.form.SettingsToControls();
    const QByteArray picture = test::readFile(w.root + "/a.jpg");
    const QByteArray properties = test::readFile(w.root + "/a.KXJ");
    w.commands().ChooseTargetFolder = [&] { return w.root + "/"; };
    for (bool move : {false, true}) {
        w.prompts.clear();
        w.select({"a.jpg"});
        w.commands().CopyOrMoveDiskPictures(move);
        EXPECT_EQ(w.prompts.texts(), QStringList{"Error copying file " + w.root + "/a.jpg"}) << move;
        EXPECT_TRUE(w.questions.isEmpty()) << "no question about overwriting a file with itself";
        EXPECT_EQ(test::readFile(w.root + "/a.jpg"), picture);
        EXPECT_EQ(test::readFile(w.root + "/a.KXJ"), properties);
    }
}

TEST(DiskFiles, MoveTakesThePropertiesFileAndListsTheFolderAgain)
{
    BrowserWindow w;
    const QString target = test::freshDir("target");
    const QByteArray properties = test::readFile(w.root + "/a.KXJ");
    w.commands().ChooseTargetFolder = [&] { return target + "/"; };
    w.select({"a.jpg", "b.jpg"});
    w.commands().MoveSelectedDiskPictures1Click();
    EXPECT_TRUE(w.prompts.texts().isEmpty()) << w.prompts.texts().join("|");
    EXPECT_TRUE(exists(target + "/a.jpg"));
    EXPECT_TRUE(exists(target + "/b.jpg"));
    EXPECT_EQ(test::readFile(target + "/a.KXJ"), properties);
    EXPECT_FALSE(exists(w.root + "/a.jpg"));
    EXPECT_FALSE(exists(w.root + "/a.KXJ"));
    EXPECT_EQ(w.listed(), (QStringList{"..", "empty", "full", "d.jpg", "c.cam"}));

    // A copy onto existing files asks (with "Deleting file" on): No keeps
    // the old file, Yes replaces it and its properties; the browser's
    // listing stays as it was.
    w.form.ConfigData.confirmFileDelete = 1;
    w.form.SettingsToControls();
    test::writeFile(target + "/c.cam", "old");
    test::writeFile(target + "/D.JPG", "old");
    w.select({"c.cam", "d.jpg"});
    w.confirmAnswers = "yn";  // in browser order: d.jpg, then c.cam
    w.commands().CopySelectedDiskPictures1Click();
    EXPECT_EQ(w.questions, (QStringList{"Do you want to overwrite |" + target + "/D.JPG",
                                        "Do you want to overwrite |" + target + "/c.cam"}));
    EXPECT_EQ(test::readFile(target + "/c.cam"), "old");
    EXPECT_FALSE(exists(target + "/c.KXC"));
    EXPECT_EQ(test::readFile(target + "/D.JPG"), test::readFile(w.root + "/d.jpg")) << "the existing name is kept";
    EXPECT_FALSE(exists(target + "/d.jpg"));
    EXPECT_TRUE(exists(w.root + "/d.jpg"));
    EXPECT_EQ(w.listed(), (QStringList{"..", "empty", "full", "d.jpg", "c.cam"}));
}

TEST(DiskFiles, MoveKeepsPropertiesThatCouldNotBeCopied)
{
    BrowserWindow w;
    const QString target = test::freshDir("target-ro");
    // A folder where the picture may be written but not its properties file.
    QDir(target).mkdir("a.KXJ");
    w.commands().ChooseTargetFolder = [&] { return target; };
    w.select({"a.jpg"});
    w.commands().MoveSelectedDiskPictures1Click();
    EXPECT_TRUE(exists(target + "/a.jpg"));
    EXPECT_FALSE(exists(w.root + "/a.jpg"));
    EXPECT_EQ(test::readProps(w.root + "/a.jpg").title, "Alpha") << "the properties file stays at the source";
}

TEST(DiskFiles, RenameWithOkSkipAndCancel)
{
    BrowserWindow w;
    w.select({"a.jpg", "b.jpg", "d.jpg"});
    auto answers = std::make_unique<test::ModalAnswers>(std::vector<std::function<void(QWidget*)>>{
        [&](QWidget* d) {
            test::child<QLineEdit>(d, "Edit1")->setText(w.root + "/alpha.jpg");
            test::child<QPushButton>(d, "OKBtn")->click();
        },
        test::press("SkipBtn"),
        test::press("CancelBtn"),
    });
    w.commands().Rename1Click();
    EXPECT_EQ(answers->answered(), 3u);
    answers.reset();
    EXPECT_TRUE(exists(w.root + "/alpha.jpg"));
    EXPECT_EQ(test::readProps(w.root + "/alpha.jpg").title, "Alpha");
    EXPECT_FALSE(exists(w.root + "/a.KXJ"));
    EXPECT_TRUE(exists(w.root + "/b.jpg"));
    EXPECT_TRUE(exists(w.root + "/d.jpg"));
    EXPECT_EQ(w.listed(), (QStringList{"..", "empty", "full", "alpha.jpg", "b.jpg", "d.jpg", "c.cam"}));

    // Cancel on the first: nothing changes and the folder is not listed again.
    w.select({"b.jpg"});
    test::ModalAnswers cancel({test::press("CancelBtn")});
    w.commands().Rename1Click();
    EXPECT_EQ(cancel.answered(), 1u);
    EXPECT_TRUE(exists(w.root + "/b.jpg"));
}

// FN-Lumvane: the Stop button ends a move before the next picture; the
// pictures moved so far stay moved and the browser lists the folder again.
TEST(DiskFiles, FnMoveStoppedWithStop)
{
    BrowserWindow w;
    const QString target = test::freshDir("target");
    w.commands().ChooseTargetFolder = [&] { return target; };
    w.form.ConfigData.confirmFileDelete = 1;
    w.form.SettingsToControls();
    test::writeFile(target + "/a.jpg", "old");
    const QByteArray a = test::readFile(w.root + "/a.jpg");
    const ScopedEdition fn(EditionId::FN);
    w.select({"a.jpg", "b.jpg", "d.jpg"});
    // Stop is pressed while the first picture's question is open.
    w.form.ConfirmQuestion = [&](const QString&, const QString&, bool&) {
        w.form.StopRequested = true;
        return true;
    };
    w.commands().MoveSelectedDiskPictures1Click();
    EXPECT_EQ(test::readFile(target + "/a.jpg"), a);
    EXPECT_FALSE(exists(w.root + "/a.jpg"));
    EXPECT_TRUE(exists(w.root + "/b.jpg"));
    EXPECT_TRUE(exists(w.root + "/d.jpg"));
    EXPECT_FALSE(exists(target + "/b.jpg"));
    // This edition lists folders and JPG files only.
    EXPECT_EQ(w.listed(), (QStringList{"..", "empty", "full", "b.jpg", "d.jpg"}));
}
