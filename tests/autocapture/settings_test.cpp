// The AutoCapture settings dialogs, checked on the record bytes the program
// stores when its window closes.

#include "app/autocapture/autocapsettings.h"
#include "platform/drivemap.h"
#include "platform/fs.h"
#include "platform/xdg.h"
#include "tests/catdialogs/support.h"
#include "tests/mainpages/fixtures.h"
#include "tests/support/test_env.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cstring>

namespace lumvane::test {
namespace {

class AutoCaptureSettings : public ::testing::Test {
protected:
    // Removes the drive map that the Locate test writes, so its mapped drives cannot reach later
    // tests.
    void TearDown() override { QFile::remove(drives::mapFile()); }

    // Opens the dialog of the chosen source with "< Settings", lets action
    // work it, then closes the window so the records are stored.
    template <class Dialog>
    void runDialog(bool card, const std::function<void(Dialog&)>& action)
    {
        (card ? f.form.RadioButton18 : f.form.RadioButton17)->setChecked(true);
        // The answer is registered before the click that opens the dialog, so it is in place when
        // the modal dialog appears; the cast relies on the caller naming the dialog class that the
        // chosen source opens.
        WhenModal modal([&](QWidget* d) { action(*static_cast<Dialog*>(d)); });
        f.form.Button12Click();
        // If the dialog never opened, every expectation inside action would be skipped and the
        // test would still pass.
        EXPECT_TRUE(modal.ran);
    }
    QByteArray stored()
    {
        // Closing the main window is what writes the record file, so every dialog must be finished
        // before this is called.
        f.form.close();
        return readFile(xdg::configDir() + "/Lumvane/AUTOCAPTURE.bin");
    }
    static int32_t int32At(const QByteArray& b, int offset)
    {
        // Copies four bytes in host byte order instead of casting the pointer, so offsets need not
        // be aligned; offset + 4 must stay within b.
        int32_t v = 0;
        std::memcpy(&v, b.constData() + offset, 4);
        return v;
    }

    // Gtest builds a fresh main window for each test; runDialog and stored both work on it.
    ShownMainWindow f;
};

TEST_F(AutoCaptureSettings, SerialDialogAsksBeforeSavingNothingAndStoresStopWhenDoneInverted)
{
    runDialog<Tautocapturesettings>(false, [&](Tautocapturesettings& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("AutoCapture Settings for serial port captures"));
        EXPECT_TRUE(d.CheckBox14->isChecked()); // the built-in 0 means stop when done
        EXPECT_TRUE(d.CheckBox11->isChecked());
        EXPECT_EQ(d.Edit6->text(), QStringLiteral("webcam"));
        d.CheckBox4->setChecked(false);
        d.CheckBox5->setChecked(false);
        d.CheckBox11->setChecked(false);
        // With CheckBox4, CheckBox5 and CheckBox11 cleared, OK asks whether saving nothing is
        // intended, and the queued No answers that first question.
        f.prompts.queue(NoButton);
        d.OKBtn->click();
        EXPECT_TRUE(d.isVisible()); // No keeps the dialog open
        d.CheckBox14->setChecked(false);
        d.Edit5->setText(QString(300, QLatin1Char('p')));
        d.ComboBox5->setCurrentIndex(4);
        // The saving boxes are still clear, so the same question comes again; Yes lets OK close
        // the dialog with the new values.
        f.prompts.queue(YesButton);
        d.OKBtn->click();
    });
    // Two identical texts, one for each OK click, show the question is asked on every OK and not
    // just once.
    EXPECT_EQ(f.prompts.texts(),
              QStringList(2, "You have not set AutoCapture to save your pictures. Is this what you want?"));
    const QByteArray b = stored();
    // The size check keeps every offset read below, up to 1835, inside the record.
    ASSERT_EQ(b.size(), 1836);
    // CheckBox14 was unchecked and the byte is 1, while its checked built-in state is 0: the box
    // and the byte run opposite ways.
    EXPECT_EQ(b[1832], 1); // keep watching
    // Bytes 1556, 1557 and 1560 are expected to be 0 after the three boxes were cleared.
    EXPECT_EQ(b[1556], 0);
    EXPECT_EQ(b[1557], 0);
    EXPECT_EQ(b[1560], 0);
    // ComboBox5's index 4 comes back as the int32 4 at offset 1296.
    EXPECT_EQ(int32At(b, 1296), 4);
    EXPECT_EQ(uint8_t(b[1300]), 255); // the prefix cut to 255 characters
    // The text is 255 bytes from 1301, so it ends at 1555, just before byte 1556.
    EXPECT_EQ(b.mid(1301, 255), QByteArray(255, 'p'));
}

TEST_F(AutoCaptureSettings, OriginalNamesOnTheCardDialogShowAsDateNamingInTheSerialDialog)
{
    runDialog<Tusbautocapsettings>(true, [&](Tusbautocapsettings& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("USB / Card Autocapture Settings"));
        d.RadioButton3->click();
        d.OKBtn->click();
    });
    // The serial dialog, opened afterwards, shows the card dialog's choice as RadioButton2; it is
    // cancelled, so only the card dialog's choice is stored.
    runDialog<Tautocapturesettings>(false, [&](Tautocapturesettings& d) {
        EXPECT_TRUE(d.RadioButton2->isChecked());
        d.CancelBtn->click();
    });
    const QByteArray b = stored();
    // RadioButton3 in the card dialog sets byte 1834 to 1 and leaves 1559 at 0.
    EXPECT_EQ(b[1834], 1);
    EXPECT_EQ(b[1559], 0);
}

TEST_F(AutoCaptureSettings, CompleteCardGreysOutTheNamesButKeepsThem)
{
    runDialog<Tusbautocapsettings>(true, [&](Tusbautocapsettings& d) {
        d.RadioButton2->click();
        d.RadioButton6->click();
        // RadioButton6 greys out the naming group, its edit and CheckBox1 together.
        EXPECT_FALSE(d.GroupBox4->isEnabled());
        EXPECT_FALSE(d.Edit5->isEnabled());
        EXPECT_FALSE(d.CheckBox1->isEnabled());
        // RadioButton7 enables the group again; RadioButton6 is clicked once more before OK, so
        // the greyed state is the one stored.
        d.RadioButton7->click();
        EXPECT_TRUE(d.GroupBox4->isEnabled());
        d.RadioButton6->click();
        d.OKBtn->click();
    });
    const QByteArray b = stored();
    // RadioButton6 stores 1 at 1576, while the naming bytes keep the RadioButton2 choice: 0 at
    // 1559 and 1834, unlike the 1 that RadioButton3 gives above.
    EXPECT_EQ(b[1576], 1);
    EXPECT_EQ(b[1559], 0);
    EXPECT_EQ(b[1834], 0);
}

TEST_F(AutoCaptureSettings, LocateSelectsTheLastDriveWithACameraFolder)
{
    const QString e = freshDir(QStringLiteral("driveE")) + QLatin1Char('/');
    const QString g = freshDir(QStringLiteral("driveG")) + QLatin1Char('/');
    const QString h = freshDir(QStringLiteral("driveH")) + QLatin1Char('/');
    // E: and G: have a camera folder spelt in different cases and H: has none, so expecting G:
    // shows the search takes the last match whatever the case.
    QDir().mkpath(e + "DCIM");
    QDir().mkpath(g + "dcim");
    // One line per drive letter mapped to its folder; TearDown deletes this file.
    writeFile(drives::mapFile(), ("E:=" + e + "\nG:=" + g + "\nH:=" + h + "\n").toUtf8());

    runDialog<Tusbautocapsettings>(true, [&](Tusbautocapsettings& d) {
        EXPECT_EQ(d.DriveComboBox1->currentIndex(), -1); // no drive chosen yet
        // The first Locate's request is cancelled, so no drive is chosen.
        f.prompts.queue(CancelButton);
        d.Button1->click();
        EXPECT_EQ(d.DriveComboBox1->currentIndex(), -1);
        // The second Locate asks again, is not cancelled and picks G:.
        d.Button1->click();
        d.OKBtn->click();
    });
    EXPECT_EQ(f.prompts.texts(), (QStringList{"Connect USB or Insert Card into reader",
                                              "Connect USB or Insert Card into reader",
                                              "USB camera or card found on drive G:"}));
    // Choosing G: stores 7 at offset 1564.
    EXPECT_EQ(int32At(stored(), 1564), 7);
}

TEST_F(AutoCaptureSettings, CancelLeavesBothRecordsAsTheyWere)
{
    const QString folderBefore = freshDir(QStringLiteral("pictures")) + QLatin1Char('/');
    // The output folder is set and shown before the card dialog opens, so Cancel can be checked
    // against it.
    f.form.ConfigData.outputFolder.set(folderBefore);
    f.form.SettingsToControls();
    runDialog<Tusbautocapsettings>(true, [&](Tusbautocapsettings& d) {
        // Replaces the folder picker so that Button2 gets a fixed folder; the dialog adds the
        // trailing slash shown in Label1.
        d.ChooseFolder = [](const QString&) { return QStringLiteral("/tmp/elsewhere"); };
        d.Button2->click();
        EXPECT_EQ(d.Label1->text(), QStringLiteral("/tmp/elsewhere/"));
        d.RadioButton4->click();
        d.CancelBtn->click();
    });
    // withSlash makes the comparison hold whether or not the stored folder keeps its slash.
    EXPECT_EQ(fs::withSlash(f.form.ConfigData.outputFolder.text()), folderBefore);
    // Byte 1835 stays 0 although RadioButton4 was clicked.
    EXPECT_EQ(stored()[1835], 0);
}

} // namespace
} // namespace lumvane::test
