// The MiniLab wizard on a simulated camera: its camera branch from the
// welcome page to "Start Processing" and "Save these settings", the picture
// count, the range and the refusals, and the pages it shows on the main
// window's side panel.

#include "app/minilab/minilabwiz.h"
#include "library/ui/diskthumbmanager.h"
#include "tests/minilab/fixture.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace lumvane;
using test::MiniLabWindow;

namespace {

// Stored MiniLab defaults that a fresh window starts with; the tests compare the in-memory config,
// and the config that FormClose stores, against it to show whether a wizard action wrote any
// defaults.
const std::vector<int> kBuiltIn = {1, 0, 1, 1, 1, 0, 0, 0, 0};

// Adds wizard helpers to the MiniLab fixture and keeps its constructors. The tests pass 5, 1 or -1
// and then see that many pictures or no camera; the default shows 3.
struct WizardWindow : MiniLabWindow {
    using MiniLabWindow::MiniLabWindow;
    // Opens the wizard whenever it is hidden, so each helper acts on a shown wizard. A check that
    // must see the wizard closed therefore uses the reference it took earlier instead of calling
    // this again.
    Tminilabwiz& wiz()
    {
        Tminilabwiz& wizard = form->MiniLab->Wizard();
        if (!wizard.isVisible())
            wizard.Open();
        return wizard;
    }
    // Reads the page without opening the wizard, so it also works after the wizard has closed
    // itself.
    QWidget* page() { return form->MiniLab->Wizard().PageControl1->currentWidget(); }
    // The main window's side panel page, which the wizard switches as it moves between its own
    // pages.
    QWidget* sidePage() const { return form->pagecontrol1->currentWidget(); }
    // Welcome page to the "Which pictures" page.
    void toChoice()
    {
        // Welcome page to the camera branch, then past the first camera page.
        wiz().BitBtn1->click();
        wiz().BitBtn5->click();
    }
    // From the save kinds on: JPG files only, the folder the test gives
    // (none: the one shown), and printing or not, to the summary.
    void toSummary(const QString& folder, bool print)
    {
        // The save kind that the summary later reports as JPG files.
        wiz().BitBtn13->click();
        // An empty folder keeps the folder the wizard already shows. Otherwise the folder dialog
        // is replaced, so the Browse button takes the given folder without opening a dialog.
        if (!folder.isEmpty()) {
            wiz().ChooseFolder = [folder](const QString&) { return folder; };
            wiz().BitBtn17->click();
        }
        // Past the folder page to the printing choice.
        wiz().BitBtn16->click();
        (print ? wiz().c : wiz().BitBtn19)->click();
    }
};

} // namespace

TEST(MiniLabWizard, StartProcessingLeavesTheStoredDefaultsAlone)
{
    WizardWindow w;
    Tminilabwiz& wiz = w.wiz();
    // The wizard always opens on the welcome page, where there is nothing to go back to.
    EXPECT_EQ(w.page(), wiz.TabSheet1);
    EXPECT_FALSE(wiz.BitBtn15->isVisible()) << "no \"<< Start\" on the welcome page";
    EXPECT_FALSE(wiz.BitBtn3->isEnabled());

    // Leaves the welcome page for the camera branch.
    wiz.BitBtn1->click();
    EXPECT_EQ(w.page(), wiz.camget1);
    EXPECT_EQ(w.sidePage(), w.form->SidePage(3)) << "the Setup button was pressed";
    EXPECT_TRUE(wiz.BitBtn15->isVisible());
    wiz.BitBtn5->click();
    // This is fatal because every later step needs the picture choice page; on failure it prints
    // the prompts that kept the wizard back.
    ASSERT_EQ(w.page(), wiz.camget2) << w.prompts.texts().join("|");
    // The default simulated camera holds three pictures.
    EXPECT_EQ(wiz.Label5->text(), QStringLiteral("There are 3 pictures stored in the Camera."));
    // Continue stays hidden until a choice that needs it is made.
    EXPECT_FALSE(wiz.BitBtn11->isVisible());
    // This choice goes straight on without Continue, and the summary later calls it All Pictures.
    wiz.BitBtn8->click();
    EXPECT_EQ(w.page(), wiz.camget3);
    EXPECT_EQ(w.sidePage(), w.form->SidePage(7));
    wiz.BitBtn13->click();
    EXPECT_EQ(w.page(), wiz.camget4);
    EXPECT_EQ(w.sidePage(), w.form->SidePage(5));
    // With no MiniLab folder stored, the folder page starts from the output folder, which
    // MakeFileName builds here.
    const QString outputShown = w.form->MakeFileName(0, 9, QString());
    EXPECT_EQ(wiz.ChosenFolder, outputShown) << "no MiniLab folder: the output folder";
    EXPECT_EQ(wiz.StaticText1->text(), "   " + outputShown + "   ");
    EXPECT_EQ(wiz.Label26->text(), "The AutoSave Folder is : " + outputShown);
    // Stands in for the folder dialog. It must start at the folder shown, and it returns the
    // MiniLab test folder.
    wiz.ChooseFolder = [&](const QString& start) {
        EXPECT_EQ(start, outputShown);
        return w.minilab;
    };
    wiz.BitBtn17->click();
    // The chosen folder is kept with a trailing separator.
    EXPECT_EQ(wiz.ChosenFolder, w.minilab + "/");
    wiz.BitBtn16->click();
    EXPECT_EQ(w.page(), wiz.camget5);
    wiz.BitBtn19->click();
    ASSERT_EQ(w.page(), wiz.camget6);
    EXPECT_EQ(wiz.Label19->text(), QStringLiteral(":  All Pictures"));
    EXPECT_EQ(wiz.Label20->text(), QStringLiteral(":  JPG files"));
    EXPECT_EQ(wiz.Label21->text(), ":  " + w.minilab + "/");
    EXPECT_EQ(wiz.Label23->text(), QStringLiteral(":  No"));
    // Thumbnails are on by default, and Label24 stays hidden until the settings are saved.
    EXPECT_TRUE(wiz.CheckBox1->isChecked());
    EXPECT_FALSE(wiz.Label24->isVisible());

    // Start Processing.
    wiz.BitBtn18->click();
    EXPECT_TRUE(w.prompts.texts().isEmpty()) << w.prompts.texts().join("|");
    // Each of the three pictures is fetched exactly once, and only JPG files land in the chosen
    // folder.
    EXPECT_EQ(w.pictureDownloads(), (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}}));
    const QStringList files = MiniLabWindow::filesIn(w.minilab);
    EXPECT_EQ(files.size(), 3) << files.join("|");
    EXPECT_EQ(files.filter(QStringLiteral(".jpg")).size(), 3) << "JPG files only";
    // After the run the wizard closes with mrOk and goes back to its welcome page for the next
    // opening.
    EXPECT_FALSE(wiz.isVisible());
    EXPECT_EQ(wiz.Result(), mrOk);
    EXPECT_EQ(w.page(), wiz.TabSheet1);
    // cleanPath drops the trailing separator the chosen folder carries, so this shows the browser
    // now points at the chosen folder.
    EXPECT_EQ(QDir::cleanPath(w.form->BrowserFolder), w.minilab);
    EXPECT_EQ(w.form->PageControl2->currentWidget(), w.form->TabSheet12);
    // Processing alone changes neither the defaults nor the MiniLab folder.
    EXPECT_FALSE(w.form->ActivityFlags[3]);
    EXPECT_EQ(test::defaultBytes(w.form->ConfigData.minilab), kBuiltIn);
    EXPECT_TRUE(w.form->ExtraData.minilabFolder.isEmpty());

    // FormClose writes the configuration out, and the stored copy still holds the built-in
    // defaults.
    w.form->FormClose();
    EXPECT_EQ(test::defaultBytes(MiniLabWindow::storedConfig().minilab), kBuiltIn);
    EXPECT_TRUE(MiniLabWindow::storedExtra().minilabFolder.isEmpty());
}

TEST(MiniLabWizard, SaveTheseSettingsStoresTheChoices)
{
    WizardWindow w;
    w.toChoice();
    w.wiz().BitBtn8->click();
    // An empty folder, so the output folder shown stays the choice.
    w.toSummary(QString(), true);
    Tminilabwiz& wiz = w.wiz();
    // The output folder itself is kept as an empty MiniLab folder.
    wiz.BitBtn23->click();
    // Saving shows Label24 and changes the defaults in memory at once, before any close.
    EXPECT_TRUE(wiz.Label24->isVisible());
    EXPECT_EQ(test::defaultBytes(w.form->ConfigData.minilab), (std::vector<int>{1, 0, 1, 1, 0, 1, 0, 0, 0}));
    EXPECT_TRUE(w.form->ExtraData.minilabFolder.isEmpty());

    // Back to the folder page; another folder and no thumbnails.
    wiz.BitBtn3->click();
    // The second back step, from the printing page to the folder page.
    wiz.BitBtn3->click();
    ASSERT_EQ(w.page(), wiz.camget4);
    wiz.ChooseFolder = [&](const QString&) { return w.minilab; };
    wiz.BitBtn17->click();
    wiz.BitBtn16->click();
    wiz.c->click();
    wiz.CheckBox1->setChecked(false);
    // Saving again replaces the first save, and this time the chosen folder is stored too.
    wiz.BitBtn23->click();
    EXPECT_EQ(test::defaultBytes(w.form->ConfigData.minilab), (std::vector<int>{0, 0, 1, 1, 0, 1, 0, 0, 0}));
    EXPECT_EQ(w.form->ExtraData.minilabFolder.text(), w.minilab + "/");
    // Closing without processing keeps what was saved.
    wiz.BitBtn4->click();
    EXPECT_FALSE(wiz.isVisible());
    EXPECT_TRUE(w.pictureDownloads().empty()) << "nothing was fetched";

    // The saved choices reach the stored configuration on close.
    w.form->FormClose();
    EXPECT_EQ(test::defaultBytes(MiniLabWindow::storedConfig().minilab), (std::vector<int>{0, 0, 1, 1, 0, 1, 0, 0, 0}));
    EXPECT_EQ(MiniLabWindow::storedExtra().minilabFolder.text(), w.minilab + "/");
}

TEST(MiniLabWizard, ARangeFetchesOnlyItsPictures)
{
    // Five pictures in the simulated camera, with other stored defaults set next.
    WizardWindow w(5);
    w.setDefaults({0, 0, 1, 1, 1, 0, 0, 0, 0});
    w.toChoice();
    Tminilabwiz& wiz = w.wiz();
    EXPECT_EQ(wiz.Label5->text(), QStringLiteral("There are 5 pictures stored in the Camera."));

    // Thumbnails chosen by the user, but none chosen.
    wiz.BitBtn10->click();
    // The thumbnail choice leaves the picture count at five.
    EXPECT_EQ(w.form->CameraPictureCount, 5);
    EXPECT_EQ(wiz.Label6->text(), QStringLiteral("Select the pictures you want to fetch and click \"Continue\""));
    // Continue with no thumbnail ticked is refused with one error, and the wizard stays on the
    // choice page.
    wiz.BitBtn11->click();
    EXPECT_EQ(w.page(), wiz.camget2);
    ASSERT_EQ(w.prompts.shown().size(), 1u);
    EXPECT_EQ(w.prompts.shown().back().kind, PromptKind::Error);
    EXPECT_TRUE(w.prompts.texts().back().startsWith("You have not selected any pictures."));

    // A range: never above the count; last below first is refused.
    wiz.BitBtn9->click();
    // The range choice shows the spin boxes, and the last one starts at the picture count.
    EXPECT_TRUE(wiz.SpinEdit1->isVisible());
    EXPECT_EQ(wiz.SpinEdit2->value(), 5);
    // 9 is clamped to the maximum of 5.
    wiz.SpinEdit1->setValue(9);
    EXPECT_EQ(wiz.SpinEdit1->value(), 5);
    // First 5 and last 3 is refused with the message below, and the page does not change.
    wiz.SpinEdit2->setValue(3);
    wiz.BitBtn11->click();
    EXPECT_EQ(w.page(), wiz.camget2);
    EXPECT_EQ(w.prompts.texts().back(), QStringLiteral("The first picture number must be lower than the last picture number."));
    // First 3 and last 3 passes, so equal numbers are accepted; the summary later shows "Pictures
    // 3 to 3".
    wiz.SpinEdit1->setValue(3);
    wiz.BitBtn11->click();
    EXPECT_EQ(w.page(), wiz.camget3);

    // Back on the choice page the choice starts again.
    wiz.BitBtn3->click();
    // Going back clears Choice and hides Continue again, so the range must be picked anew.
    EXPECT_EQ(wiz.Choice, 0);
    EXPECT_FALSE(wiz.BitBtn11->isVisible());
    wiz.BitBtn9->click();
    wiz.SpinEdit1->setValue(3);
    wiz.SpinEdit2->setValue(3);
    wiz.BitBtn11->click();
    // The other save kind, which the summary reports as CAM and JPG files.
    wiz.BitBtn14->click();
    wiz.BitBtn16->click();
    wiz.BitBtn19->click();
    EXPECT_EQ(wiz.Label19->text(), QStringLiteral(":  Pictures 3 to 3"));
    EXPECT_EQ(wiz.Label20->text(), QStringLiteral(":  CAM and JPG files"));
    wiz.CheckBox1->setChecked(false);
    // The simulator is settled and its transcript cleared just before Start, so the download
    // counts below belong to this run and not to the earlier thumbnail page.
    w.sim->settle();
    w.sim->clearTranscript();
    wiz.BitBtn18->click();
    EXPECT_EQ(w.prompts.shown().size(), 2u) << w.prompts.texts().join("|");
    // Only picture 3 is fetched, and no thumbnails, since CheckBox1 was cleared.
    EXPECT_EQ(w.pictureDownloads(), (std::map<int, int>{{3, 1}}));
    EXPECT_EQ(w.thumbnailDownloads(), 0);
    // The JPG copy is named in lower case, while the CAM file keeps its case.
    const QString jpg = QFileInfo(w.form->MakeFileName(3, 0, QStringLiteral("JPG"))).fileName().toLower();
    const QString cam = QFileInfo(w.form->MakeFileName(3, 0, QStringLiteral("CAM"))).fileName();
    // MakeFileName(0, 9, ...) ends in a separator. Chopping it lets fileName() return the daily
    // folder's name, and both files land under that folder in the output folder.
    const QString today = QFileInfo(w.form->MakeFileName(0, 9, QString()).chopped(1)).fileName();
    EXPECT_EQ(MiniLabWindow::filesIn(w.output), (QStringList{today + "/" + cam, today + "/" + jpg}));
}

TEST(MiniLabWizard, OnePictureIsCountedInTheSingular)
{
    WizardWindow w(1);
    w.toChoice();
    EXPECT_EQ(w.wiz().Label5->text(), QStringLiteral("There is 1 picture stored in the Camera."));
    // The range's upper bound follows the count too.
    EXPECT_EQ(w.wiz().SpinEdit2->maximum(), 1);
}

TEST(MiniLabWizard, NoCameraKeepsTheWizardOnItsPage)
{
    // -1: no camera answers.
    WizardWindow w(-1);
    w.toChoice();
    // The wizard does not leave the first camera page; it shows an Information prompt rather than
    // an error.
    EXPECT_EQ(w.page(), w.wiz().camget1);
    EXPECT_EQ(w.prompts.texts(),
              QStringList{QStringLiteral("KX-Lumvane cannot communicate with the camera. If you need help, click the "
                                         "\"Help me get the camera connected\" button.")});
    EXPECT_EQ(w.prompts.shown().front().kind, PromptKind::Information);

    // Execute waits for the wizard to close and keeps its page.
    Tminilabwiz& wiz = w.wiz();
    // Runs once Execute has entered its wait, checks that the wizard counts as running, then
    // cancels it.
    QTimer::singleShot(0, &wiz, [&wiz] {
        EXPECT_TRUE(wiz.Running());
        wiz.BitBtn4->click();
    });
    // Blocks until the wizard closes.
    wiz.Execute();
    EXPECT_FALSE(wiz.Running());
    EXPECT_FALSE(wiz.isVisible());
    // Cancelling gives mrCancel and, unlike the mrOk run, keeps the current page.
    EXPECT_EQ(wiz.Result(), mrCancel);
    EXPECT_EQ(wiz.PageControl1->currentWidget(), wiz.camget1);
}

TEST(MiniLabWizard, ACameraFailureShowsTheWizardAgainWithTheSettingsBack)
{
    WizardWindow w;
    w.toChoice();
    w.wiz().BitBtn8->click();
    // The MiniLab folder is chosen, with no printing.
    w.toSummary(w.minilab, false);
    Tminilabwiz& wiz = w.wiz();
    // Every send of the first picture's first block arrives damaged.
    w.sim->changeFaults([](qvsim::Faults& f) { f.blocks = {{0, qvsim::BlockFault::Corrupt, 1000}}; });
    // The responder records the state at the moment the error prompt appears.
    bool shownWithWizard = false;
    QString folderWhenShown;
    w.prompts.responder = [&](const PromptRequest& r) {
        shownWithWizard = wiz.isVisible();
        folderWhenShown = w.form->ConfigData.outputFolder.text();
        return r.defaultButton;
    };
    wiz.BitBtn18->click();
    ASSERT_EQ(w.prompts.shown().size(), 1u) << w.prompts.texts().join("|");
    EXPECT_EQ(w.prompts.shown().front().kind, PromptKind::Error);
    EXPECT_TRUE(shownWithWizard);
    // By the time the error shows, the output folder is already back to its own value and the
    // wizard is visible again.
    EXPECT_EQ(folderWhenShown, w.output);
    EXPECT_TRUE(wiz.isVisible());
    EXPECT_EQ(w.page(), wiz.camget6) << "the user can try again";
    // After the failed run the activity flag, defaults, MiniLab folder and daily folder setting
    // are as they were, and no file is in the MiniLab folder.
    EXPECT_FALSE(w.form->ActivityFlags[3]);
    EXPECT_EQ(test::defaultBytes(w.form->ConfigData.minilab), kBuiltIn);
    EXPECT_TRUE(w.form->ExtraData.minilabFolder.isEmpty());
    EXPECT_EQ(w.form->ConfigData.dailyFolder, 1);
    EXPECT_TRUE(MiniLabWindow::filesIn(w.minilab).isEmpty());

    // Busy (AutoCapture running): the warning, and nothing changes.
    w.prompts.responder = nullptr;
    w.form->ActivityFlags[5] = true;
    // Start again while busy.
    wiz.BitBtn18->click();
    EXPECT_EQ(w.prompts.texts().back(), MiniLabBusyText());
    EXPECT_EQ(w.prompts.shown().back().kind, PromptKind::Warning);
    EXPECT_EQ(w.page(), wiz.camget6);
    // Picture 2 was never fetched, neither by the failed run nor after the busy warning.
    EXPECT_EQ(w.pictureDownloads().count(2), 0u) << "nothing more was fetched";
}

TEST(MiniLabWizard, PrintingSetupSaysSoWhenThereIsNoPrinter)
{
    // A print server that is not there: the system has no printer.
    const QString noServer = test::freshDir("minilab-noprinter") + "/cups.sock";
    ::setenv("CUPS_SERVER", noServer.toUtf8().constData(), 1);
    // The window is built after CUPS_SERVER is set, so the print setup page looks for printers
    // through the missing server.
    WizardWindow w;
    w.wiz().BitBtn2->click();  // work with pictures on the computer
    w.wiz().BitBtn27->click(); // Print Pictures
    ASSERT_EQ(w.page(), w.wiz().print1);
    // With no printer the label says so, and the orientation still shows Portrait.
    EXPECT_EQ(w.wiz().Label30->text(), QStringLiteral("No printer installed"));
    EXPECT_EQ(w.wiz().Label31->text(), QStringLiteral("Portrait"));
}
