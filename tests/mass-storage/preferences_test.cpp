// The Preferences dialog: what it shows of the five records, what OK writes
// back and Cancel does not, the margins, "Locate...", the example name, the
// totals and the refused prefixes.

#include "editions/mass-storage/ui/preferences.h"

#include "platform/clock.h"
#include "platform/drivemap.h"
#include "platform/prompt.h"
#include "tests/catdialogs/support.h"
#include "tests/mass-storage/import_fixture.h"
#include "tests/support/test_env.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace lumvane::test {
namespace {

// Holds the five records the dialog edits, each starting at its default. bytes() joins them in a
// fixed order, so a single comparison shows whether any field changed.
struct Records {
    md::tconfigdata config = md::defaultConfigData();
    md::tdiskmandata diskMan = md::defaultDiskManData();
    md::tcontactdata contact = md::defaultContactData();
    md::tautocapturedata autoCapture = md::defaultAutoCaptureData();
    md::tcardcapturedata card = md::defaultCardCaptureData();

    QByteArray bytes() const
    {
        return recordBytes(config) + recordBytes(diskMan) + recordBytes(contact) + recordBytes(autoCapture) +
               recordBytes(card);
    }
};

class Preferences : public ::testing::Test {
protected:
    // The drive map file is removed before and after each test, so drives mapped in one test never
    // show up in the drive box of the next.
    void SetUp() override { QFile::remove(drives::mapFile()); }
    void TearDown() override { QFile::remove(drives::mapFile()); }

    // Runs the dialog, doing action inside it and then pressing the button.
    bool edit(const std::function<void()>& action, QPushButton* button)
    {
        // WhenModal runs this callback once the dialog is showing, so the action sees the dialog
        // filled from the records. The click then closes it, and EditSettings returns.
        WhenModal inside([&](QWidget*) {
            action();
            button->click();
        });
        const bool ok = dialog.EditSettings(r.config, r.diskMan, r.contact, r.autoCapture, r.card);
        // If the callback never ran, the dialog either did not open or closed on its own, and the
        // result would mean nothing.
        EXPECT_TRUE(inside.ran);
        return ok;
    }

    TestClock clock{QDateTime(QDate(2002, 1, 1), QTime(10, 0))};
    ScriptedPrompts prompts;
    Records r;
    // Members build in declaration order: the namer needs the card record, and the dialog needs
    // the namer, so this order must be kept.
    md::tmdfilenamer names{r.card};
    md::Tpreferences dialog{names};
};

TEST_F(Preferences, FiveTabsAtTheirSize)
{
    EXPECT_EQ(dialog.windowTitle(), "Preferences");
    EXPECT_EQ(dialog.size(), QSize(483, 382));
    QStringList tabs;
    for (int i = 0; i < dialog.PageControl1->count(); ++i)
        tabs << dialog.PageControl1->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Camera Capture", "Saving Pictures", "Contact Sheets", "Printing", "Other"}));
}

TEST_F(Preferences, MarginsAreKeptInRangeInTheRecordsEvenOnCancel)
{
    // Both margins start out of range. The sliders show them clamped (0.25 as 10, -1 as 0), and
    // the clamped values reach the records even though Cancel is pressed.
    r.diskMan.printMargin = 0.25;
    r.contact.margin = -1;
    int print = -1, sheet = -1;
    EXPECT_FALSE(edit([&] {
        print = dialog.TrackBar2->value();
        sheet = dialog.TrackBar1->value();
    }, dialog.CancelBtn));
    EXPECT_EQ(print, 10);
    EXPECT_EQ(sheet, 0);
    EXPECT_DOUBLE_EQ(r.diskMan.printMargin, 0.1);
    EXPECT_DOUBLE_EQ(r.contact.margin, 0.0);

    // A slider position goes back as position / 100 and position / 250.
    r.diskMan.printMargin = 0.03;
    // 0.013 × 250 = 3.25, shown as 3, and OK writes back 3 / 250 = 0.012. The print margin
    // round-trips exactly: 0.03 × 100 = 3 and 3 / 100 = 0.03.
    r.contact.margin = 0.013; // 3.25 steps: shown as 3
    EXPECT_TRUE(edit([&] {
        print = dialog.TrackBar2->value();
        sheet = dialog.TrackBar1->value();
    }, dialog.OKBtn));
    EXPECT_EQ(print, 3);
    EXPECT_EQ(sheet, 3);
    EXPECT_DOUBLE_EQ(r.diskMan.printMargin, 0.03);
    EXPECT_DOUBLE_EQ(r.contact.margin, 0.012);
}

TEST_F(Preferences, CancelWritesNothingAndOkWritesEveryField)
{
    const QString card = freshDir("prefcard");
    // Maps drive G to a temporary folder, so the drive box lists it and the record can start on
    // 'G'.
    mapCardDrive("G", card);
    r.card.driveLetter = 'G';
    r.card.soundFile.set("/old.wav");
    const Records before = r;

    const auto changeEverything = [&] {
        dialog.DriveComboBox1->setCurrentIndex(dialog.DriveComboBox1->findText("C:", Qt::MatchStartsWith));
        dialog.RadioButton2->setChecked(true);  // no delete
        dialog.RadioButton3->setChecked(true);  // print
        dialog.RadioButton5->setChecked(true);  // contact sheets
        dialog.CheckBox1->setChecked(true);     // and print them
        dialog.RadioButton7->setChecked(true);  // keywords
        dialog.RadioButton10->setChecked(true); // whole card
        dialog.CheckBox2->setChecked(true);
        dialog.Edit2->setText("/sounds/done.wav");
        dialog.Edit1->setText("/data/pictures/");
        dialog.CheckBox3->setChecked(true);
        dialog.ComboBox2->setCurrentIndex(5);
        dialog.CheckBox4->setChecked(false);
        dialog.ComboBox1->setCurrentIndex(4);
        dialog.RadioButton12->setChecked(true);
        dialog.Edit3->setText("trip");
        dialog.SpinEdit1->setValue(800);
        dialog.SpinEdit2->setValue(600);
        dialog.SpinEdit3->setValue(3);
        dialog.SpinEdit4->setValue(2);
        dialog.TrackBar1->setValue(10);
        dialog.CheckBox5->setChecked(true);
        dialog.CheckBox6->setChecked(false);
        dialog.CheckBox7->setChecked(true);
        dialog.CheckBox8->setChecked(false);
        dialog.CheckBox9->setChecked(true);
        dialog.CheckBox10->setChecked(true);
        dialog.SpinEdit5->setValue(2);
        dialog.SpinEdit6->setValue(3);
        dialog.TrackBar2->setValue(7);
        dialog.CheckBox11->setChecked(false);
        dialog.CheckBox12->setChecked(true);
        dialog.TrackBar4->setValue(60);
        dialog.CheckBox13->setChecked(true);
        dialog.CheckBox14->setChecked(false);
        dialog.CheckBox15->setChecked(false);
        dialog.CheckBox16->setChecked(true);
    };
    // Every control changes, yet Cancel must leave all five records byte for byte as they were.
    EXPECT_FALSE(edit(changeEverything, dialog.CancelBtn));
    EXPECT_EQ(r.bytes(), before.bytes());

    EXPECT_TRUE(edit(changeEverything, dialog.OKBtn));
    Records expected = before;
    // Drive C is chosen in the box, so the letter stored is 'C'. Choosing "whole card" stores 0 in
    // dcfCapture.
    expected.card.driveLetter = 'C';
    expected.card.deleteAfterImport = 0;
    expected.card.printAfterImport = 1;
    expected.card.contactSheetsAfterImport = 1;
    expected.card.printContactSheets = 1;
    expected.card.keywordsAfterImport = 1;
    expected.card.dcfCapture = 0;
    expected.card.soundAfterImport = 1;
    expected.card.soundFile.set("/sounds/done.wav");
    expected.card.pictureRoot.set("/data/pictures/");
    expected.card.monthFolder = 1;
    // The two format combo boxes store their index as the format number: index 5 for the month and
    // 4 for the day.
    expected.card.monthFormat = 5;
    expected.card.dayFolder = 0;
    expected.card.dayFormat = 4;
    expected.card.namingScheme = md::nsPrefixNumber;
    expected.card.filePrefix.set("trip");
    expected.card.autoPrintFullSheet = 1;
    expected.contact.sheetWidth = 800;
    expected.contact.sheetHeight = 600;
    expected.contact.columns = 3;
    expected.contact.rows = 2;
    // The sheet slider set to 10 gives 10 / 250 = 0.04, and the print slider set to 7 gives 0.07
    // further down.
    expected.contact.margin = 0.04;
    expected.contact.captionTitle = 1;
    expected.contact.captionFileName = 0;
    expected.contact.captionFileSize = 1;
    expected.contact.printBorders = 0;
    expected.config.autosaveContactSheet = 1;
    expected.config.printRows = 2;
    expected.config.printColumns = 3;
    expected.diskMan.printMargin = 0.07;
    expected.diskMan.printBorders = 0;
    expected.diskMan.printTitles = 1;
    expected.config.jpegQuality = 60;
    expected.config.progressiveJpeg = 1;
    expected.config.confirmFileDelete = 0;
    expected.config.confirmOverwrite = 0;
    expected.autoCapture.runAtStart = 1;
    // The records are compared as hex strings, so a mismatch prints which byte differs.
    EXPECT_EQ(r.bytes().toHex().toStdString(), expected.bytes().toHex().toStdString());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(Preferences, TheDriveIsStoredOnlyWhenAnotherOneIsChosen)
{
    const QString card = freshDir("prefdrive");
    mapCardDrive("G", card);
    // A drive letter of 0 means no drive is stored in the record.
    ASSERT_EQ(r.card.driveLetter, 0);
    QString shown;
    EXPECT_TRUE(edit([&] { shown = dialog.DriveComboBox1->currentText(); }, dialog.OKBtn));
    EXPECT_FALSE(shown.isEmpty());
    // The box still shows some drive, but OK stores a letter only when the user picked a different
    // entry.
    EXPECT_EQ(r.card.driveLetter, 0) << "an untouched drive box stores nothing";

    EXPECT_TRUE(edit([&] {
        dialog.DriveComboBox1->setCurrentIndex(dialog.DriveComboBox1->findText("G:", Qt::MatchStartsWith));
    }, dialog.OKBtn));
    EXPECT_EQ(r.card.driveLetter, 'G');
    EXPECT_TRUE(dialog.DriveComboBox1->currentText().startsWith("G: ")) << "letters in upper case";
}

TEST_F(Preferences, AFolderTooLongForTheDriveBoxKeepsBothEndsAndShowsWholeInItsTooltipAndList)
{
    // The long folder name makes the entry wider than the drive box, which forces the shortened
    // display.
    const QString folder = freshDir("prefdrive-a-card-reader-mounted-deep-down") + "/DCIM-mount-point";
    QDir().mkpath(folder);
    mapCardDrive("K", folder);
    QString whole, shown, tip;
    int listWidth = 0, textWidth = 0;
    edit([&] {
        TDriveComboBox* box = dialog.DriveComboBox1;
        box->setCurrentIndex(box->findText("K:", Qt::MatchStartsWith));
        whole = box->currentText();
        shown = box->shownText();
        tip = box->toolTip();
        listWidth = box->view()->minimumWidth();
        textWidth = box->fontMetrics().horizontalAdvance(whole);
    }, dialog.CancelBtn);
    // An entry reads as the letter, a colon and the folder in brackets with a trailing slash. The
    // tooltip carries the whole entry.
    EXPECT_EQ(whole, "K: [" + folder + "/]");
    EXPECT_EQ(tip, whole);
    // The drop-down list is widened so each entry fits whole, even though the closed box cuts its
    // text short.
    EXPECT_GE(listWidth, textWidth) << "the list shows each entry whole";
    // The letter and the folder's last part stay; the middle gives way.
    EXPECT_NE(shown, whole);
    EXPECT_TRUE(shown.startsWith("K: [/")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("point/]")) << shown.toStdString();
    // The cut falls in the middle, marked with an ellipsis character, so the drive letter and the
    // end of the folder stay readable.
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
}

TEST_F(Preferences, LocateTakesTheLastDriveHoldingADcimFolder)
{
    const QString first = freshDir("preffirst"), second = freshDir("prefsecond"), none = freshDir("prefnone");
    // The DCIM folder is matched in any case. G and K both have one and M has none; K wins because
    // it comes later.
    QDir().mkpath(first + "/DCIM");
    QDir().mkpath(second + "/dcim");
    mapCardDrive("G", first);
    mapCardDrive("K", second);
    mapCardDrive("M", none);
    QString chosen;
    EXPECT_TRUE(edit([&] {
        dialog.Button1->click();
        chosen = dialog.DriveComboBox1->currentText();
    }, dialog.OKBtn));
    // The search first shows the connect request, then names the drive it found.
    EXPECT_EQ(prompts.texts(), (QStringList{"Connect USB or Insert Card into reader", "USB camera or card found on drive K:"}));
    EXPECT_TRUE(chosen.startsWith("K: "));
    EXPECT_EQ(r.card.driveLetter, 'K');

    // Cancel at the question; no card anywhere; the whole card chosen.
    prompts.clear();
    QDir(first + "/DCIM").removeRecursively();
    QDir(second + "/dcim").removeRecursively();
    EXPECT_FALSE(edit([&] {
        // The queued Cancel answers the first connect request, so that click finds nothing. The
        // second click finds no DCIM folder. With the whole card chosen, a click gives the
        // manual-entry message without the connect request first.
        prompts.queue(CancelButton);
        dialog.Button1->click();
        dialog.Button1->click();
        dialog.RadioButton10->setChecked(true);
        dialog.Button1->click();
    }, dialog.CancelBtn));
    EXPECT_EQ(prompts.texts(), (QStringList{"Connect USB or Insert Card into reader", "Connect USB or Insert Card into reader",
                                            "Cannot find USB camera or card",
                                            "Cannot locate non-DCF compliant camera. Please enter drive letter in box "
                                            "manually"}));
}

TEST_F(Preferences, TheExampleNameFollowsTheNamingControls)
{
    r.card.pictureRoot.set("/home/me/pics/");
    r.card.dayFolder = 1;
    r.card.dayFormat = 0;
    r.card.namingScheme = md::nsPrefixNumber;
    r.card.filePrefix.set("autocap");
    const QByteArray stored = recordBytes(r.card);
    QStringList examples;
    QStringList dayFormats;
    EXPECT_FALSE(edit([&] {
        examples << dialog.Label10->text();
        // Clicking a naming radio button refreshes the example. Under the camera-name scheme the
        // example is a camera-style name with no extension.
        dialog.RadioButton11->click();
        examples << dialog.Label10->text();
        dialog.RadioButton13->click();
        examples << dialog.Label10->text();
        dialog.Edit3->setText("trip"); // typing alone does not refresh it
        dialog.RadioButton12->click();
        examples << dialog.Label10->text();
        // Switching the month folder on uses the record's month format. Format 2 gives "Jan02" in
        // the example.
        dialog.CheckBox3->click(); // month folder, format 2
        examples << dialog.Label10->text();
        // Changing the root box refreshes the example at once, unlike the prefix box.
        dialog.Edit1->setText("/data");
        examples << dialog.Label10->text();
        for (int i = 0; i < dialog.ComboBox1->count(); ++i)
            dayFormats << dialog.ComboBox1->itemText(i);
    }, dialog.CancelBtn));
    EXPECT_EQ(examples, (QStringList{"/home/me/pics/020101/autocap001.jpg", "/home/me/pics/020101/DSCF0001",
                                     "/home/me/pics/020101/020101001.jpg", "/home/me/pics/020101/trip001.jpg",
                                     "/home/me/pics/Jan02/020101/trip001.jpg", "/data/Jan02/020101/trip001.jpg"}));
    // The day-format list shows each format applied to today, in format order, so the list index
    // is the stored format.
    EXPECT_EQ(dayFormats, (QStringList{"020101", "20020101", "020101", "01Jan02", "01Jan2002", "010102", "01012002",
                                       "020101"}));
    // Building the example must not write the control values into the card record, even for a
    // moment.
    EXPECT_EQ(recordBytes(r.card), stored) << "the example leaves the settings as they were";
}

TEST_F(Preferences, TotalsFollowTheNumberBoxes)
{
    r.contact.rows = 4;
    r.contact.columns = 6;
    r.config.printRows = 2;
    r.config.printColumns = 3;
    QStringList totals;
    EXPECT_FALSE(edit([&] {
        // Each total is rows × columns. The contact sheet starts at 4 × 6 = 24, and the print page
        // at 2 × 3 = 6.
        totals << dialog.Label20->text() << dialog.Label30->text();
        // SpinEdit3 is the contact-sheet column count: 4 × 10 = 40. SpinEdit6 is the print column
        // count: 2 × 6 = 12.
        dialog.SpinEdit3->setValue(10);
        dialog.SpinEdit6->setValue(6);
        totals << dialog.Label20->text() << dialog.Label30->text();
    }, dialog.CancelBtn));
    EXPECT_EQ(totals, (QStringList{"( Giving a total of 24 pictures per page )", "( Giving a total of 6 pictures per page )",
                                   "( Giving a total of 40 pictures per page )",
                                   "( Giving a total of 12 pictures per page )"}));
}

TEST_F(Preferences, APrefixThatIsNoPlainNameIsRefused)
{
    // Each prefix holds a path part, a separator of either kind, or a tab, so none can be used as
    // a plain file name.
    for (const QString& bad : {QStringLiteral("../up"), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                               QStringLiteral("x\ty"), QStringLiteral("..")}) {
        SCOPED_TRACE(bad.toStdString());
        prompts.clear();
        bool stillOpen = false;
        EXPECT_FALSE(edit([&] {
            dialog.Edit3->setText(bad);
            // OK with a bad prefix must show one warning and keep the dialog open. The test then
            // closes it with Cancel, which writes nothing.
            dialog.OKBtn->click();
            stillOpen = dialog.isVisible();
        }, dialog.CancelBtn));
        EXPECT_TRUE(stillOpen);
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown().front().kind, PromptKind::Warning);
        EXPECT_EQ(r.card.filePrefix.text(), "autocap");
    }
    // Spaces, digits and inner dots are allowed in a prefix.
    EXPECT_TRUE(md::Tpreferences::UsablePrefix("Trip 2002.v1"));
}

TEST_F(Preferences, BrowseButtonsFillTheirBoxes)
{
    // The hooks stand in for the folder, sound-file and printer dialogs, so the buttons run
    // without any window appearing.
    dialog.ChooseFolder = [](const QString& start) { return start + "sub"; };
    dialog.ChooseWaveFile = [] { return QStringLiteral("/sounds/bell.wav"); };
    int setups = 0;
    dialog.PrinterSetup = [&] { ++setups; };
    r.card.pictureRoot.set("/data/");
    EXPECT_TRUE(edit([&] {
        dialog.Button2->click();
        dialog.Button5->click();
        dialog.Button6->click();
        dialog.Button7->click();
    }, dialog.OKBtn));
    // The folder hook gets the current root and returns "/data/sub"; the dialog adds the trailing
    // slash before OK stores it.
    EXPECT_EQ(r.card.pictureRoot.text(), "/data/sub/");
    EXPECT_EQ(r.card.soundFile.text(), "/sounds/bell.wav");
    // Two of the four buttons open printer setup; each click calls the hook once.
    EXPECT_EQ(setups, 2);
}

} // namespace
} // namespace lumvane::test
