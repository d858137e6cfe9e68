// "Run MiniLab Using Defaults" on a simulated camera: the saving settings
// bent to the defaults and the MiniLab folder for the run only, the default
// byte sets, the busy refusal, a camera failure, and the defaults dialog.

#include "app/minilab/develop.h"
#include "library/ui/diskthumbmanager.h"
#include "tests/minilab/fixture.h"
#include "tests/support/test_env.h"
#include "tools/qvsim/qvsim.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstring>

using namespace lumvane;
using test::MiniLabWindow;

namespace {

// Caption of the menu item each run test triggers.
const QString kRun = QStringLiteral("Run MiniLab Using Defaults");

} // namespace

TEST(MiniLabRun, SavesIntoTheMiniLabFolderAndPutsTheSettingsBack)
{
    MiniLabWindow w;
    w.form->ExtraData.minilabFolder.set(w.minilab);
    // A selection flag is set before the run, so the test can check afterwards that the run leaves
    // it as it was.
    w.form->CameraSelection[0][2] = 1;
    w.trigger(kRun);
    EXPECT_TRUE(w.prompts.texts().isEmpty()) << w.prompts.texts().join("|");

    // Built-in defaults: thumbnails first, then every picture once, as JPG
    // and CAM files directly in the MiniLab folder.
    EXPECT_EQ(w.thumbnailDownloads(), 3);
    EXPECT_EQ(w.pictureDownloads(), (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}}));
    const QStringList files = MiniLabWindow::filesIn(w.minilab);
    // With the built-in defaults, three pictures each saved as CAM and as JPG give six files.
    ASSERT_EQ(files.size(), 6) << files.join("|");
    EXPECT_EQ(files.filter(QStringLiteral(".CAM")).size(), 3);
    EXPECT_EQ(files.filter(QStringLiteral(".jpg")).size(), 3);
    // Names are relative to the folder, so no '/' means every file sits directly inside it.
    EXPECT_FALSE(files.join("").contains('/')) << "no daily folder inside the MiniLab folder";
    // Nothing lands in the normal output folder, since the run sends saving to the MiniLab folder.
    EXPECT_TRUE(MiniLabWindow::filesIn(w.output).isEmpty());

    // The run's changes are gone; the browser shows the MiniLab folder.
    EXPECT_EQ(w.form->ConfigData.outputFolder.text(), w.output);
    EXPECT_EQ(w.form->ConfigData.dailyFolder, 1);
    EXPECT_EQ(w.form->ConfigData.saveJpeg, 0);
    EXPECT_EQ(w.form->ConfigData.saveCam, 0);
    EXPECT_EQ(w.form->CameraSelection[0][1], 0);
    EXPECT_EQ(w.form->CameraSelection[0][2], 1);
    EXPECT_EQ(w.form->PageControl2->currentWidget(), w.form->TabSheet12);
    EXPECT_EQ(w.form->pagecontrol1->currentWidget(), w.form->SidePage(4));
    EXPECT_EQ(QDir::cleanPath(w.form->BrowserFolder), w.minilab);
    EXPECT_EQ(w.form->Label1->text(), QStringLiteral(" Ready"));
    EXPECT_FALSE(w.form->ActivityFlags[3]);

    // ... also as stored at close, where today's empty folder goes again.
    w.form->FormClose();
    // Reads the records that FormClose stored, not the form's copy.
    const kx::tconfigdata stored = MiniLabWindow::storedConfig();
    EXPECT_EQ(stored.outputFolder.text(), w.output);
    EXPECT_EQ(stored.dailyFolder, 1);
    EXPECT_EQ(QDir(w.output).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST(MiniLabRun, ThumbnailsOnlyFetchNoPicture)
{
    MiniLabWindow w;
    // Only the first default byte is on.
    w.setDefaults({1, 0, 0, 0, 0, 0, 0, 0, 0});
    w.trigger(kRun);
    EXPECT_TRUE(w.prompts.texts().isEmpty()) << w.prompts.texts().join("|");
    EXPECT_EQ(w.thumbnailDownloads(), 3);
    EXPECT_TRUE(w.pictureDownloads().empty());
    w.sim->settle();
    // None of these commands was sent, so no picture data was requested.
    for (const QByteArray& c : w.sim->commands())
        EXPECT_FALSE(c == "MG" || c == "Mg" || c == "DL") << c.toStdString();
    EXPECT_TRUE(MiniLabWindow::filesIn(w.output).isEmpty()) << MiniLabWindow::filesIn(w.output).join("|");
    // The camera's picture count is still known from the thumbnails.
    EXPECT_EQ(w.form->CameraPictureCount, 3);
}

TEST(MiniLabRun, RefusedWhileAutoCaptureRuns)
{
    MiniLabWindow w;
    // Marks the activity during which the run must refuse to start.
    w.form->ActivityFlags[5] = true;
    w.sim->settle();
    // The transcript is cleared after settling, so commands() later holds only what the refused
    // run would send.
    w.sim->clearTranscript();
    // A copy taken before the run is compared byte for byte afterwards to show the refusal changed
    // nothing.
    const kx::tconfigdata before = w.form->ConfigData;
    w.trigger(kRun);
    EXPECT_EQ(w.prompts.texts(), QStringList{QStringLiteral(
                                     "KX-Lumvane is busy at the moment. Wait for the operation to complete and then "
                                     "try again.")});
    EXPECT_EQ(w.prompts.shown().front().kind, PromptKind::Warning);
    w.sim->settle();
    EXPECT_TRUE(w.sim->commands().empty()) << "nothing was sent to the camera";
    EXPECT_FALSE(w.form->ActivityFlags[3]);
    EXPECT_TRUE(w.form->ActivityFlags[5]);
    EXPECT_EQ(recordBytes(w.form->ConfigData), recordBytes(before));
}

TEST(MiniLabRun, ACameraFailurePutsTheSettingsBackBeforeTheErrorShows)
{
    MiniLabWindow w;
    w.setDefaults({0, 0, 1, 1, 1, 0, 0, 0, 0});
    w.form->ExtraData.minilabFolder.set(w.minilab);
    // Every send of the first picture's first block arrives damaged.
    w.sim->changeFaults([](qvsim::Faults& f) { f.blocks = {{0, qvsim::BlockFault::Corrupt, 1000}}; });
    QString folderWhenShown;
    int dailyWhenShown = -1;
    bool busyWhenShown = true;
    // Runs while the error prompt is showing and records the settings and busy flags at that
    // moment. This proves they were restored before the error appeared.
    w.prompts.responder = [&](const PromptRequest& r) {
        folderWhenShown = w.form->ConfigData.outputFolder.text();
        dailyWhenShown = w.form->ConfigData.dailyFolder;
        busyWhenShown = w.form->ActivityFlags[3] || w.form->ActivityFlags[1];
        return r.defaultButton;
    };
    w.trigger(kRun);
    ASSERT_EQ(w.prompts.shown().size(), 1u) << w.prompts.texts().join("|");
    EXPECT_EQ(w.prompts.shown().front().kind, PromptKind::Error);
    EXPECT_EQ(folderWhenShown, w.output);
    EXPECT_EQ(dailyWhenShown, 1);
    EXPECT_FALSE(busyWhenShown);
    // No file reaches the MiniLab folder when the first picture fails.
    EXPECT_TRUE(MiniLabWindow::filesIn(w.minilab).isEmpty());
    EXPECT_EQ(w.form->ConfigData.saveCam, 0);
}

TEST(MiniLabDefaults, TheDialogChangesItsFourBytesOnOkOnly)
{
    ScriptedPrompts prompts;
    TForm1 form;
    auto& d = form.ConfigData.minilab;
    const std::vector<int> start = {1, 1, 1, 0, 1, 0, 1, 1, 1};
    // The nine start bytes are copied raw into the record.
    std::memcpy(&d, std::vector<u8>(start.begin(), start.end()).data(), 9);

    // Cancel path: CheckBox1 is clicked and the dialog is cancelled, so the bytes must stay as
    // they started.
    test::WhenModal cancel([](QWidget* dialog) {
        test::child<QCheckBox>(dialog, "CheckBox1")->click();
        test::child<QPushButton>(dialog, "CancelBtn")->click();
    });
    for (QAction* a : form.findChildren<QAction*>())
        if (a->text() == QStringLiteral("MiniLab &Defaults..."))
            a->trigger();
    EXPECT_TRUE(cancel.ran);
    EXPECT_EQ(test::defaultBytes(d), start);

    Tdevelop& dialog = form.MiniLab->Develop();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("MiniLab Default Actions"));
    // OK path: the boxes show the start bytes, not the cancelled click, and four of them are then
    // toggled.
    test::WhenModal ok([](QWidget* dialog) {
        EXPECT_TRUE(test::child<QCheckBox>(dialog, "CheckBox1")->isChecked());
        EXPECT_FALSE(test::child<QCheckBox>(dialog, "CheckBox4")->isChecked());
        EXPECT_TRUE(test::child<QCheckBox>(dialog, "CheckBox9")->isChecked());
        EXPECT_FALSE(test::child<QCheckBox>(dialog, "CheckBox6")->isChecked());
        for (const char* box : {"CheckBox1", "CheckBox4", "CheckBox9", "CheckBox6"})
            test::child<QCheckBox>(dialog, box)->click();
        test::child<QPushButton>(dialog, "OKBtn")->click();
    });
    form.MiniLab->Minilabdefaultsclick();
    EXPECT_TRUE(ok.ran);
    // Worked example: the start values 1,1,1,0,1,0,1,1,1 become 0,1,1,1,0,1,1,1,1. Bytes 0, 3, 4
    // and 5 flip, and the other five stay.
    EXPECT_EQ(test::defaultBytes(d), (std::vector<int>{0, 1, 1, 1, 0, 1, 1, 1, 1}));
}
