// The timed-capture page and its Advanced dialog, driven through the real
// main window: the page's values in the scheduler and back, Start/Stop, and
// the record bytes the program stores when its window closes.

#include "app/timedcapture/lumvaneadv.h"
#include "app/timedcapture/lumvaneconf.h"
#include "platform/clock.h"
#include "platform/xdg.h"
#include "tests/catdialogs/support.h"
#include "tests/mainpages/fixtures.h"
#include "tests/support/test_env.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace lumvane::test {
namespace {

// Reads a T from record bytes at a byte offset, in host byte order. memcpy into a zeroed local
// makes unaligned offsets such as 312 + 4 work. Nothing checks that offset plus sizeof T stays
// inside the array.
template <class T>
T valueAt(const QByteArray& b, int offset)
{
    T v{};
    std::memcpy(&v, b.constData() + offset, sizeof v);
    return v;
}

// Reads a length-prefixed string: the byte at offset gives the count and the UTF-8 text follows
// it. A count byte of 22 before "/usr/local/bin/publish" yields that path. mid clips rather than
// fails if the count runs past the end.
QString shortStringAt(const QByteArray& b, int offset)
{
    return QString::fromUtf8(b.mid(offset + 1, static_cast<unsigned char>(b[offset])));
}

// Each test gets a freshly shown main window on a clock that barely moves, so times the page takes
// from "now" can be compared exactly.
class TimedCapturePage : public ::testing::Test {
protected:
    tlumvanemanager& manager() { return *f.form.LumvaneManager; }
    void enterPage() { f.form.ShowSidePageEnter(f.form.SidePage(6)); }
    QString stateLine() const { return f.form.Label12->text(); }
    // Closing the window makes the program write its records, so a test calls this last. It then
    // reads the named record file from the Lumvane folder under the configuration directory.
    QByteArray stored(const char* value)
    {
        f.form.close();
        return readFile(xdg::configDir() + "/Lumvane/" + value + ".bin");
    }

    // Time stands all but still unless a test moves it on.
    TestClock clock{QDateTime(QDate(2026, 12, 15), QTime(10, 0, 30)), 1e-6};
    // Declared after the clock, so the clock is built before the window and destroyed after it.
    ShownMainWindow f;
};

TEST_F(TimedCapturePage, IntervalsGoToTheSchedulerAndComeBackHoursAsMinutes)
{
    enterPage();
    EXPECT_TRUE(f.form.RadioButton3->isChecked()); // as fast as possible at first
    // One row per choice: the mode button to click, the number and unit index entered, the
    // interval the scheduler must then hold, and what the page must show after it is refilled.
    struct Case {
        QRadioButton* TForm1::*mode;
        int number;
        int unit; // -1: none chosen
        i32 interval;
        int shownNumber;
        const char* shownUnit;
    };
    // Unit index 0 is seconds, 1 minutes and 2 hours. For example, 2 hours gives 7200 seconds, and
    // on refill 7200 shows as 120 mins because hours come back as minutes. The other modes store
    // -1, -2 or 0 instead of a length.
    const Case cases[] = {
        {&TForm1::RadioButton4, 90, 0, 90, 90, "secs"},
        {&TForm1::RadioButton4, 2, 2, 7200, 120, "mins"},
        {&TForm1::RadioButton4, 3, 1, 180, 3, "mins"},
        {&TForm1::RadioButton4, 5, -1, 18000, 300, "mins"}, // no unit counts as hours
        {&TForm1::RadioButton4, 0, 0, 1, 1, "secs"},         // "Every" takes 1 and more
        {&TForm1::RadioButton5, 7, 0, -1, 7, "secs"},
        {&TForm1::RadioButton16, 7, 0, -2, 7, "secs"},
        {&TForm1::RadioButton3, 7, 0, 0, 7, "secs"},
    };
    for (const Case& c : cases) {
        // Labels any failure with the expected interval, since the rows share no other name.
        SCOPED_TRACE(c.interval);
        f.form.SpinEdit2->setValue(c.number);
        f.form.ComboBox3->setCurrentIndex(c.unit);
        (f.form.*c.mode)->click();
        EXPECT_EQ(manager().Settings.interval, c.interval);
        // Another page and back: the page is filled from the scheduler.
        {
            // Only the spin box is silenced. setCurrentIndex on the combo never emits activated.
            // Neither change should reach the scheduler, so the refill below has to bring the
            // case's values back.
            const QSignalBlocker quiet(f.form.SpinEdit2);
            f.form.SpinEdit2->setValue(7);
            f.form.ComboBox3->setCurrentIndex(0);
        }
        // Leaving for side page 3 and entering again makes the page reload its controls from the
        // scheduler.
        f.form.ShowSidePageEnter(f.form.SidePage(3));
        enterPage();
        EXPECT_TRUE((f.form.*c.mode)->isChecked());
        EXPECT_EQ(f.form.SpinEdit2->value(), c.shownNumber);
        EXPECT_EQ(f.form.ComboBox3->currentText(), QLatin1String(c.shownUnit));
        EXPECT_EQ(manager().Settings.interval, c.interval); // filling the page changes nothing
    }
    // The stored record keeps the last mode and the action boxes.
    f.form.RadioButton4->click();
    // Set after the mode click, so the spin box change must reach the scheduler by itself for 90
    // to be stored.
    f.form.SpinEdit2->setValue(90);
    f.form.LumvaneChecks[2]->click(); // Save thumbnail
    const QByteArray config = stored("CONFIGD5");
    // The timed-capture block starts at byte 312 of this record, and the interval is read four
    // bytes into it.
    EXPECT_EQ(valueAt<i32>(config, 312 + 4), 90);
    // Five action bytes all set means the box clicked above started unchecked in this window.
    EXPECT_EQ(config.mid(312 + 24, 5), QByteArray("\x01\x01\x01\x01\x01", 5));
    EXPECT_EQ(config[312], 0); // never stored running
}

TEST_F(TimedCapturePage, ScheduleFileFromSetIsKeptAndChangingTheUnitMovesTheDueTime)
{
    enterPage();
    f.form.ChooseScheduleFile = [](const QString& current) {
        // The hook is asked for a file and receives the current one, which is empty before any
        // choice.
        EXPECT_TRUE(current.isEmpty());
        // 301 characters, of which the scheduler keeps 214, as checked below.
        return QStringLiteral("/") + QString(300, QLatin1Char('s'));
    };
    f.form.BitBtn2->click();
    EXPECT_EQ(manager().Settings.scheduleFile.length, 214);
    f.form.ChooseScheduleFile = [](const QString&) { return QString(); }; // cancelled
    f.form.BitBtn2->click();
    EXPECT_EQ(manager().Settings.scheduleFile.length, 214);

    f.form.RadioButton4->click();
    f.form.SpinEdit2->setValue(10);
    f.form.ComboBox3->setCurrentIndex(1);
    // Qt emits activated only for user choices, not for setCurrentIndex. The test emits it to act
    // as the user picking minutes, which both sets the interval and moves the due time.
    emit f.form.ComboBox3->activated(1);
    EXPECT_EQ(manager().Settings.interval, 600);
    // Record date-times count in days, so ten minutes is 600/86400 ≈ 0.00694 of a day. The 1e-9
    // tolerance is under a tenth of a millisecond and holds only because the test clock barely
    // moves.
    const double tenMinutes = 600.0 / 86400;
    EXPECT_NEAR(manager().Settings.nextDue - toRecordDateTime(clock.now()), tenMinutes, 1e-9);
}

TEST_F(TimedCapturePage, ByScheduleWithoutAFileSaysSoAndLeavesNothingRunning)
{
    enterPage();
    // RadioButton16 is the mode whose interval code is -2 in the first test, and no schedule file
    // has been chosen in this fresh window.
    f.form.RadioButton16->click();
    f.form.SpeedButton7->click();
    EXPECT_EQ(f.prompts.texts(), QStringList{"You must specify a Schedule File for scheduled operation"});
    EXPECT_FALSE(manager().Settings.running);
    // Each sign of a run is checked: the scheduler flag, activity flag 4, the timer, the button
    // and both status lines.
    EXPECT_FALSE(f.form.ActivityFlags[4]);
    EXPECT_FALSE(f.form.Timer1->isActive());
    EXPECT_EQ(f.form.SpeedButton7->text(), QStringLiteral("Start"));
    EXPECT_TRUE(f.form.SpeedButton7->isEnabled());
    EXPECT_EQ(stateLine(), QStringLiteral("Inactive"));
    EXPECT_EQ(f.form.Label1->text(), QStringLiteral(" Ready"));
}

TEST_F(TimedCapturePage, StartRefusedWhileTheCameraIsBusyAndAdvancedToo)
{
    enterPage();
    // Marks activity 0 busy. ASSERT ends the test if that fails, since the refusal below would
    // then prove nothing.
    ASSERT_TRUE(f.form.SetBusy(0)); // a camera download
    f.form.SpeedButton7->click();
    EXPECT_FALSE(manager().Settings.running);
    EXPECT_EQ(f.form.SpeedButton7->text(), QStringLiteral("Start"));
    EXPECT_EQ(f.form.Label1->text(), QStringLiteral(" Program is busy"));
    EXPECT_TRUE(f.form.ActivityFlags[0]);
    EXPECT_FALSE(f.form.ActivityFlags[4]);

    // Any modal dialog that opens is rejected at once. ran staying false shows that "Advanced..."
    // opened nothing while busy.
    WhenModal modal([](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    f.form.SpeedButton8->click();
    EXPECT_FALSE(modal.ran);
    f.form.SetBusy(1);
}

class AdvancedDialog : public TimedCapturePage {
protected:
    // Opens the dialog with "Advanced..." and lets action work it.
    void run(const std::function<void(Tlumvaneadv&)>& action)
    {
        // The hook receives the dialog as a plain widget and casts it to the Advanced dialog's
        // type. action does all the work, including closing it with OK or Cancel.
        WhenModal modal([&](QWidget* d) { action(*static_cast<Tlumvaneadv*>(d)); });
        f.form.SpeedButton8->click();
        // Fails the test if the button opened no modal dialog, so a refused opening cannot pass
        // silently.
        EXPECT_TRUE(modal.ran);
    }
};

TEST_F(AdvancedDialog, OkStoresEveryFieldInItsRecord)
{
    // The dialog shows this clamped to 9999, the top of its spin box.
    manager().Settings.nextPictureNumber = 15000; // out of range in a damaged record
    enterPage();
    f.form.LumvaneChecks[2]->click(); // a page change made just before
    run([&](Tlumvaneadv& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Advanced Lumvane Parameters"));
        EXPECT_TRUE(d.CheckBox2->isEnabled());
        EXPECT_EQ(d.SpinEdit1->value(), 9999);
        EXPECT_EQ(d.MaskEdit1->text(), QStringLiteral("10:00:30")); // no first time: now
        EXPECT_TRUE(d.RadioButton1->isChecked());
        d.Button2->click(); // Zero
        EXPECT_EQ(d.SpinEdit1->value(), 0);
        d.SpinEdit1->setValue(1500);
        d.Edit1->setText(QStringLiteral("webcam.jpg"));
        d.ComboBox1->setCurrentIndex(4);
        d.CheckBox1->setChecked(true);
        d.Edit2->setText(QStringLiteral("/sounds/click.wav"));
        d.CheckBox2->setChecked(true);
        d.CheckBox3->setChecked(true);
        d.CheckBox4->setChecked(true);
        d.Edit3->setText(QStringLiteral("/usr/local/bin/publish"));
        d.CheckBox5->setChecked(true);
        d.MaskEdit3->setText(QStringLiteral("22:00"));
        d.MaskEdit4->setText(QStringLiteral("6:00:00"));
        d.RadioButton2->setChecked(true);
        // The test clock counts milliseconds, so 60000 moves it from 10:00:30 to 10:01:30 before
        // Now is pressed.
        clock.advance(60000);
        d.Button1->click(); // Now: 10:01:30
        d.OKBtn->click();
    });
    EXPECT_TRUE(f.form.LumvaneChecks[2]->isChecked());
    EXPECT_TRUE(f.prompts.texts().isEmpty());

    // Closing the window writes several record files, and the dialog's fields land in five of
    // them, read here at fixed byte offsets.
    const QByteArray config = stored("CONFIGD5");
    const QByteArray cap = readFile(xdg::configDir() + "/Lumvane/CAPDATA.bin");
    const QByteArray contact = readFile(xdg::configDir() + "/Lumvane/CONTACTD5.bin");
    const QByteArray autocap = readFile(xdg::configDir() + "/Lumvane/AUTOCAPTURE.bin");
    const QByteArray ftp = readFile(xdg::configDir() + "/Lumvane/FTPCONFIG.bin");
    const int l = 312;
    EXPECT_EQ(valueAt<i32>(config, l + 288), 1500);
    EXPECT_EQ(valueAt<u8>(config, l + 27), 1); // the page's box survived the dialog
    EXPECT_EQ(valueAt<u8>(config, l + 292), 1);
    EXPECT_EQ(shortStringAt(config, l + 293), QStringLiteral("/usr/local/bin/publish"));
    EXPECT_EQ(valueAt<u8>(config, l + 549), 1);
    EXPECT_EQ(shortStringAt(config, l + 1062), QStringLiteral("webcam.jpg"));
    // Now stored the advanced clock time as the first picture time, counted in record days.
    EXPECT_DOUBLE_EQ(valueAt<double>(config, l + 8),
                     toRecordDateTime(QDateTime(QDate(2026, 12, 15), QTime(10, 1, 30))));
    EXPECT_EQ(valueAt<u8>(cap, 624), 1);
    // Quiet times are stored as fractions of a day: 22:00 gives 22/24 ≈ 0.9167, and 6:00:00 gives
    // 6/24 = 0.25.
    EXPECT_DOUBLE_EQ(valueAt<double>(cap, 632), 22.0 / 24);
    EXPECT_DOUBLE_EQ(valueAt<double>(cap, 640), 6.0 / 24);
    EXPECT_EQ(valueAt<u8>(cap, 905), 1);
    EXPECT_EQ(valueAt<u8>(contact, 340), 1);
    EXPECT_EQ(shortStringAt(contact, 76), QStringLiteral("/sounds/click.wav"));
    EXPECT_EQ(valueAt<i32>(autocap, 1296), 4);
    EXPECT_EQ(valueAt<i32>(ftp, 0), 1);
}

TEST_F(AdvancedDialog, BadQuietTimeKeepsTheDialogOpenAndCancelStoresNothing)
{
    // Both settings start off, so any value the dialog stored would show as 1.
    f.form.ContactData.playCycleSound = 0;
    f.form.CapData.quietPeriod = 0;
    const datetime first = toRecordDateTime(QDateTime(QDate(2026, 12, 16), QTime(7, 0)));
    manager().Settings.firstPictureTime = first;
    run([&](Tlumvaneadv& d) {
        EXPECT_EQ(d.MaskEdit1->text(), QStringLiteral("07:00:00"));
        d.CheckBox1->setChecked(true);
        d.CheckBox5->setChecked(true);
        d.MaskEdit1->setText(QStringLiteral("nonsense")); // not typed: not taken
        // An hour of 25 and minutes of 99 fail validation, so OK must show the message and keep
        // the dialog open.
        d.MaskEdit4->setText(QStringLiteral("25:99"));
        d.OKBtn->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(f.prompts.texts(), QStringList{"'25:99' is not a valid time"});
        // Nothing is stored while the dialog stays open, even though the cycle-sound box was
        // ticked.
        EXPECT_EQ(f.form.ContactData.playCycleSound, 0);
        d.CancelBtn->click();
    });
    EXPECT_EQ(f.form.ContactData.playCycleSound, 0);
    EXPECT_EQ(f.form.CapData.quietPeriod, 0);
    EXPECT_EQ(manager().Settings.firstPictureTime, first);

    // A typed first time that does not convert means none.
    run([&](Tlumvaneadv& d) {
        d.MaskEdit2->setText(QStringLiteral("31/02/27"));
        // textEdited is emitted only for user edits, so emitting it makes the set text count as
        // typed. The date 31 February does not exist.
        emit d.MaskEdit2->textEdited(d.MaskEdit2->text());
        d.OKBtn->click();
    });
    // A first time that does not convert is stored as 0.0.
    EXPECT_EQ(manager().Settings.firstPictureTime, 0.0);
}

} // namespace
} // namespace lumvane::test
