// The import on MD-Lumvane's main window: the "Capture" page and its
// Start/Stop, the browser after the copy, and what follows the copy
// (sound, keywords, printing and contact sheets of the imported pictures).

#include "editions/mass-storage/main/mdform.h"

#include "app/printing/printcommands.h"
#include "app/widgets/roundled.h"
#include "library/print/conman.h"
#include "library/print/recordingprinter.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/edition.h"
#include "platform/sound.h"
#include "tests/catdialogs/support.h"
#include "tests/mainpages/fixtures.h"
#include "tests/mass-storage/import_fixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace lumvane::test {
namespace {

struct MdEdition {
    MdEdition() { Edition::setCurrent(EditionId::MD); }
};

// A started window whose card drive E: is a fresh folder and whose
// pictures go straight into a folder of their own.
struct ImportWindow : MdEdition {
    ScriptedPrompts prompts;
    SilentSound sound;
    TestClock clock{QDateTime(QDate(2002, 1, 1), QTime(10, 0))};
    QString work = freshDir("mdimportwork");
    QString card = freshDir("mdimportcard") + "/";
    QString out = freshDir("mdimportout") + "/";
    md::TForm1 form;
    print::RecordingPrintDevice* printer = nullptr;

    ImportWindow()
    {
        QDir::setCurrent(work);
        QFile::remove(drives::mapFile());
        mapCardDrive("E", card);
        form.InitMainWindow({});
        form.show();
        auto device = std::make_unique<print::RecordingPrintDevice>();
        printer = device.get();
        form.PrintCommands->UsePrinter(std::move(device));
        md::tcardcapturedata& s = form.Records.CardCaptureData;
        s.driveLetter = 'E';
        s.deleteAfterImport = 0;
        s.pictureRoot.set(out);
        s.dayFolder = 0;
        s.namingScheme = md::nsDayNumber;
    }
    ~ImportWindow()
    {
        form.Timer3->stop();
        QFile::remove(drives::mapFile());
    }
    QStringList lamps() const
    {
        QStringList on;
        for (int n : {10, 7, 8, 9})
            if (form.RoundLeds[static_cast<size_t>(n)]->LedStatus() == TLedStatus::lsOn)
                on << QString::number(n);
        return on;
    }
};

TEST(MdImportPage, StartImportsShowsTheFolderAndGoesBackToIdle)
{
    ImportWindow w;
    writeJpeg(w.card + "DCIM/100ABC/A.JPG", 64, 48);
    writeFile(w.card + "DCIM/100ABC/M.MOV", "movie");
    writeJpeg(w.card + "DCIM/MISC/X.JPG", 32, 24);
    w.form.AutoCapture1Click();
    ASSERT_EQ(w.form.Button1->text(), "Start");
    EXPECT_EQ(w.form.Button1->objectName(), "Button1");

    w.form.AutoCaptureCard();
    EXPECT_EQ(w.form.Label37->text(), "Finished");
    EXPECT_EQ(w.lamps(), (QStringList{"7", "9"})) << "connected, all pictures captured";
    EXPECT_EQ(w.form.PageControl2->currentWidget(), w.form.TabSheet12);
    EXPECT_EQ(QDir(w.form.DiskManager->Folder()).canonicalPath(), QDir(w.out).canonicalPath());
    EXPECT_EQ(QDir(w.out).entryList(QDir::Files), (QStringList{"020101000.JPG", "020101001.MOV"}));
    EXPECT_TRUE(w.prompts.texts().isEmpty()) << w.prompts.texts().join("|").toStdString();

    // The button runs the whole import and ends idle; the running flag
    // and the activity are cleared again.
    w.form.ShowSidePageEnter(w.form.TabSheet4);
    w.form.Button1->click();
    EXPECT_EQ(w.form.pagecontrol1->currentWidget(), w.form.TabSheet8);
    EXPECT_EQ(QDir(w.out).entryList(QDir::Files).size(), 4);
    EXPECT_EQ(w.form.Button1->text(), "Start");
    EXPECT_EQ(w.form.Records.AutoCaptureData.running, 0);
    EXPECT_TRUE(w.lamps().isEmpty());
    EXPECT_TRUE(w.form.Label37->text().isEmpty());
    EXPECT_TRUE(w.form.SetBusy(16));
}

TEST(MdImportPage, AFailureIsShownAndNeverCalledFinished)
{
    ImportWindow w;
    writeJpeg(w.card + "DCIM/100ABC/A.JPG", 64, 48);
    // A file where the picture folder should be: nothing can be written.
    writeFile(w.out + "blocked", "x");
    w.form.Records.CardCaptureData.pictureRoot.set(w.out + "blocked/");
    w.form.Records.CardCaptureData.deleteAfterImport = 1;
    w.form.AutoCaptureCard();
    EXPECT_EQ(w.form.Label37->text(), "Import failed");
    ASSERT_FALSE(w.prompts.texts().isEmpty());
    EXPECT_TRUE(w.prompts.texts().back().startsWith("Some files could not be copied:\n" + w.card + "DCIM/100ABC/A.JPG"));
    EXPECT_TRUE(QFile::exists(w.card + "DCIM/100ABC/A.JPG"));
    EXPECT_TRUE(w.sound.played().isEmpty());

    // A picture that cannot be decoded for printing ends the import with
    // its message.
    w.prompts.clear();
    w.form.Records.CardCaptureData.pictureRoot.set(w.out);
    w.form.Records.CardCaptureData.deleteAfterImport = 0;
    w.form.Records.CardCaptureData.printAfterImport = 1;
    writeFile(w.card + "DCIM/100ABC/BAD.JPG", "not a picture");
    w.form.Button1->click();
    ASSERT_EQ(w.prompts.shown().size(), 1u);
    EXPECT_EQ(w.prompts.shown().front().kind, PromptKind::Error);
    EXPECT_EQ(w.form.Records.AutoCaptureData.running, 0);
}

TEST(MdImportPage, AfterTheImportSoundKeywordsPrintingAndSheetsTakeThePictures)
{
    ImportWindow w;
    writeJpeg(w.card + "DCIM/100ABC/A.JPG", 64, 48);
    writeJpeg(w.card + "DCIM/100ABC/B.JPG", 48, 64);
    writeFile(w.card + "DCIM/100ABC/M.MOV", "movie");
    md::tcardcapturedata& s = w.form.Records.CardCaptureData;
    s.soundAfterImport = 1;
    s.soundFile.set("/sounds/done.wav");
    s.keywordsAfterImport = 1;
    s.printAfterImport = 1;
    s.contactSheetsAfterImport = 1;
    s.printContactSheets = 1;
    w.form.Records.ConfigData.autosaveContactSheet = 1;
    QString keywordsLine;
    WhenModal keywords([&](QWidget* d) {
        keywordsLine = child<QLabel>(d, "Label1")->text();
        child<QPlainTextEdit>(d, "Memo1")->setPlainText("Holiday");
        child<QPushButton>(d, "Button1")->click();
    });

    w.form.AutoCaptureCard();

    EXPECT_EQ(w.form.Label37->text(), "Finished");
    EXPECT_EQ(w.sound.played(), QStringList{"/sounds/done.wav"});
    EXPECT_EQ(keywordsLine, "You have captured 3 pictures");
    for (const char* name : {"020101000.JPG", "020101001.JPG", "020101002.MOV"})
        EXPECT_EQ(readProps(w.out + name).keywords, QStringList{"holiday"}) << name;
    // Two pictures on pages of their own, then the sheet of both, printed
    // alone and saved; the movie is neither printed nor on the sheet.
    EXPECT_EQ(w.printer->printedTitles().size(), 3);
    EXPECT_TRUE(QFile::exists(w.out + "CS020101000.JPG"));
    EXPECT_EQ(w.form.ContactSheet->Count(), 2);
    EXPECT_EQ(s.autoPrintFullSheet, 0) << "put back after the sheets";
    EXPECT_TRUE(w.prompts.texts().isEmpty()) << w.prompts.texts().join("|").toStdString();
}

} // namespace
} // namespace lumvane::test
