// Delete Empty Folders: one level of empty folders inside the chosen folder
// goes, everything else stays; a drive's root and an empty box are refused.

#include "app/browser/deleteempty.h"
#include "tests/browser/fixture.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

using namespace lumvane;
using test::BrowserWindow;

TEST(DeleteEmptyFolders, RemovesOneLevelOfEmptyFoldersOfTheOutputFolder)
{
    BrowserWindow w;
    const QString output = test::freshDir("output-empty");
    // Makes three empty folders, one holding a file, one holding only an empty folder, and one
    // hidden empty folder.
    for (const char* name : {"e1", "e2", "e3", "withfile", "nested/inner", ".hidden"})
        QDir().mkpath(output + "/" + name);
    test::writeFile(output + "/withfile/x.jpg", "x");
    w.form.ConfigData.outputFolder.set(output);
    w.form.SettingsToControls();
    w.showInTree(output);
    // Six entries: "..", e1, e2, e3, nested and withfile; .hidden is not listed.
    ASSERT_EQ(w.listed().size(), 6);

    QString shownFolder, result;
    // Answers the dialog: records the folder it shows, presses Remove, records the result line and
    // closes.
    test::ModalAnswers answers({[&](QWidget* d) {
        auto* dialog = static_cast<Tdeleteempty*>(d);
        shownFolder = dialog->Edit1->text();
        dialog->Button1->click();  // Remove
        result = dialog->Label1->text();
        dialog->Button2->click();  // Close
    }});
    QAction* item = nullptr;
    for (QAction* a : w.form.findChildren<QAction*>())
        if (a->text() == "Delete Empty Folders")
            item = a;
    ASSERT_TRUE(item);
    item->trigger();
    EXPECT_EQ(answers.answered(), 1u);
    // The dialog starts with the output folder, with a trailing slash.
    EXPECT_EQ(shownFolder, output + "/");
    // e1, e2 and e3 are deleted and withfile and nested are skipped; 3 + 2 = 5, so .hidden is
    // neither deleted nor counted.
    EXPECT_EQ(result, "3 empty folders deleted. 2 folders skipped");
    const QStringList left = QDir(output).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, (QStringList{".hidden", "nested", "withfile"}));
    EXPECT_TRUE(QFileInfo::exists(output + "/nested/inner")) << "nothing below the first level is touched";
    // The browser lists the folder again after the command.
    EXPECT_EQ(w.listed(), (QStringList{"..", "nested", "withfile"})) << "the browser lists the folder again";
    EXPECT_TRUE(w.prompts.texts().isEmpty()) << w.prompts.texts().join("|");
}

TEST(DeleteEmptyFolders, RefusesTheRootAnEmptyBoxAndAMissingFolder)
{
    ScriptedPrompts prompts;
    // The dialog is used alone, without the main window; ScriptedPrompts captures its messages.
    Tdeleteempty dialog;
    const QString missing = test::tempRoot() + "/no-such-folder/";
    struct Case {
        QString box;
        QString message;
    };
    // Both / and // count as a drive root, and a missing folder is named in its message as typed.
    const Case cases[] = {
        {"", "Please enter the folder whose empty folders are to be removed"},
        {"/", "/ is the root of a drive -- please choose a folder inside it"},
        {"//", "// is the root of a drive -- please choose a folder inside it"},
        {missing, missing + " does not exist"},
    };
    const QString intro = "This will remove all empty folders in the folder shown below";
    for (const Case& c : cases) {
        prompts.clear();
        dialog.Edit1->setText(c.box);
        // Label1 is reset before each run and must read the same afterwards, so a refused run
        // writes no result.
        dialog.Label1->setText(intro);
        dialog.Button1Click();
        EXPECT_EQ(prompts.texts(), QStringList{c.message}) << c.box.toStdString();
        EXPECT_EQ(dialog.Label1->text(), intro);
    }

    // A mapped drive's root is refused as well; a folder inside it is not.
    const QString drive = test::freshDir("drive-root");
    QDir(drive).mkdir("empty");
    // Mapping the folder as a drive makes it a root, so it is refused and its empty subfolder
    // survives.
    test::mapTestDrive(drive);
    prompts.clear();
    dialog.Edit1->setText(drive);
    dialog.Button1Click();
    EXPECT_EQ(prompts.texts(), QStringList{drive + " is the root of a drive -- please choose a folder inside it"});
    EXPECT_TRUE(QFileInfo::exists(drive + "/empty"));

    // ">" puts the chosen folder into the box with a trailing "/".
    dialog.ChooseFolder = [&](const QString&) { return drive + "/empty"; };
    // SpeedButton1 takes the chosen folder and adds a trailing slash.
    dialog.SpeedButton1Click();
    EXPECT_EQ(dialog.Edit1->text(), drive + "/empty/");
}
