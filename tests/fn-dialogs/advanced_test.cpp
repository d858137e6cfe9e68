/*
 * Checks the FN edition's advanced settings dialog. Each test opens it through Execute on a set of
 * records, acts inside its modal loop through WhenModal, and then checks what was stored. A fixed
 * clock and scripted prompts make the time fields, the "Now" button and the error texts give exact
 * values. A last test covers the helpers that turn time and date text into day numbers and
 * fractions and back.
 */
#include <gtest/gtest.h>

#include "editions/fuji/records/fn_records.h"
#include "editions/fuji/ui/lumvaneadv.h"
#include "platform/clock.h"
#include "platform/edition.h"
#include "platform/prompt.h"
#include "tests/catdialogs/support.h"

#include <QSignalSpy>

namespace lumvane {
namespace {

using test::WhenModal;

struct AdvancedRecords {
    // settings starts zero-filled; the other three records start from their defaults.
    tlumvanesettings settings{};
    fn::tcontactdata contact = fn::defaultContactData();
    fn::tftpconfigdata ftp = fn::defaultFtpConfigData();
    fn::tcapdata cap = fn::defaultCapData();
};

class FnAdvancedDialog : public ::testing::Test {
protected:
    bool run(const std::function<void()>& inside)
    {
        // Created before Execute so its timer fires inside the dialog's loop. The inside step has
        // to close the dialog itself, or Execute would not return.
        WhenModal answer([&](QWidget*) { inside(); });
        const bool ok = dialog.Execute(r.settings, r.contact, r.ftp, r.cap, true);
        // Fails the test when the dialog never became modal.
        EXPECT_TRUE(answer.ran);
        return ok;
    }

    ScopedEdition edition{EditionId::FN};
    // 5 January 2001, 14:30:15.
    TestClock clock{QDateTime(QDate(2001, 1, 5), QTime(14, 30, 15)), 1};
    ScriptedPrompts prompts;
    AdvancedRecords r;
    fn::Tlumvaneadv dialog;
};

TEST_F(FnAdvancedDialog, OkWithoutTouchingTheTimeKeepsTheFirstPictureTime)
{
    // Record times are day numbers plus a fraction of a day, so .25 shows as 06:00:00. Likewise
    // 22/24 shows as 22:00:00 and 6.5/24 as 06:30:00.
    r.settings.firstPictureTime = 36000.25; // 24 July 1998, 06:00
    r.settings.nextPictureNumber = 1500;
    r.contact.playCycleSound = 1;
    r.contact.cycleSound.set(QStringLiteral("/sounds/ding.wav"));
    r.cap.quietPeriod = 1;
    r.cap.quietStart = 22.0 / 24;
    r.cap.quietEnd = 6.5 / 24;
    QString time, date, start, end;
    const bool ok = run([&] {
        time = dialog.MaskEdit1->text();
        date = dialog.MaskEdit2->text();
        start = dialog.Edit4->text();
        end = dialog.Edit5->text();
        EXPECT_TRUE(dialog.CheckBox3->isChecked());
        EXPECT_EQ(dialog.Edit3->text(), QStringLiteral("/sounds/ding.wav"));
        EXPECT_TRUE(dialog.CheckBox1->isEnabled());
        dialog.OKBtn->click();
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(time, QStringLiteral("06:00:00"));
    EXPECT_EQ(date, QStringLiteral("24/07/98"));
    EXPECT_EQ(start, QStringLiteral("22:00:00"));
    EXPECT_EQ(end, QStringLiteral("06:30:00"));
    // An untouched time keeps its exact stored value rather than one re-read from the shown text.
    EXPECT_EQ(r.settings.firstPictureTime, 36000.25);
    // The 1500 held in the record is brought down to 999.
    EXPECT_EQ(r.settings.nextPictureNumber, 999); // brought into 0..999
    EXPECT_DOUBLE_EQ(r.cap.quietStart, 22.0 / 24);
    EXPECT_EQ(r.cap.quietPeriod, 1);
}

TEST_F(FnAdvancedDialog, NowThenOkStoresTheCurrentDateAndTime)
{
    QString time, date;
    QTime before, after;
    ASSERT_TRUE(run([&] {
        before = clock.now().time();
        dialog.Button1->click(); // "Now"
        after = clock.now().time();
        time = dialog.MaskEdit1->text();
        date = dialog.MaskEdit2->text();
        dialog.OKBtn->click();
    }));
    // The clock runs on in real time: "Now" is a second between the clicks.
    const QTime shown = QTime::fromString(time, QStringLiteral("HH:mm:ss"));
    ASSERT_TRUE(shown.isValid()) << time.toStdString();
    // The shown time has whole seconds, so the lower bound drops before's milliseconds.
    EXPECT_GE(shown, QTime(before.hour(), before.minute(), before.second()));
    EXPECT_LE(shown, after);
    EXPECT_EQ(date, QStringLiteral("05/01/01"));
    // The stored value is the clock's day combined with the time the dialog showed.
    EXPECT_DOUBLE_EQ(r.settings.firstPictureTime, toRecordDateTime(QDateTime(QDate(2001, 1, 5), shown)));
}

// A time typed over the shown one is taken; a date that does not convert
// gives no first picture time at all.
TEST_F(FnAdvancedDialog, EditedFirstPictureTime)
{
    ASSERT_TRUE(run([&] {
        dialog.MaskEdit1->setText(QStringLiteral("08:15:00"));
        dialog.MaskEdit2->setText(QStringLiteral("31/12/01"));
        // setText on a line edit does not emit textEdited, so the signal is sent by hand to mark
        // the field as edited.
        emit dialog.MaskEdit1->textEdited(dialog.MaskEdit1->text());
        dialog.OKBtn->click();
    }));
    EXPECT_DOUBLE_EQ(r.settings.firstPictureTime,
                     toRecordDateTime(QDateTime(QDate(2001, 12, 31), QTime(8, 15))));

    r.settings.firstPictureTime = 5;
    ASSERT_TRUE(run([&] {
        // The 31st of February does not convert, so the stored time becomes 0 rather than staying
        // at 5.
        dialog.MaskEdit2->setText(QStringLiteral("31/02/01"));
        emit dialog.MaskEdit2->textEdited(dialog.MaskEdit2->text());
        dialog.OKBtn->click();
    }));
    EXPECT_EQ(r.settings.firstPictureTime, 0);
}

// A quiet-period box that holds no time: the error is shown, the dialog
// stays open and nothing at all is stored; corrected, OK stores it all.
TEST_F(FnAdvancedDialog, EveryFieldIsCheckedBeforeAnyIsStored)
{
    // A copy of every record to compare against while the dialog is still open.
    const AdvancedRecords before = r;
    bool stillOpen = false;
    QStringList shown;
    const bool ok = run([&] {
        dialog.CheckBox4->setChecked(true);  // "Show FTP Progress"
        dialog.CheckBox3->setChecked(true);  // "Play Sound"
        dialog.Edit3->setText(QStringLiteral("/sounds/new.wav"));
        dialog.SpinEdit1->setValue(42);
        dialog.Edit4->setText(QStringLiteral("23:00"));
        // "late" holds no time, so the first OK shows the error and leaves every field unstored,
        // including those set above.
        dialog.Edit5->setText(QStringLiteral("late"));
        dialog.OKBtn->click();
        stillOpen = dialog.isVisible();
        shown = prompts.texts();
        EXPECT_EQ(r.ftp.showFtpProgress, before.ftp.showFtpProgress);
        EXPECT_EQ(r.contact.playCycleSound, before.contact.playCycleSound);
        EXPECT_EQ(r.contact.cycleSound.text(), before.contact.cycleSound.text());
        EXPECT_EQ(r.settings.nextPictureNumber, before.settings.nextPictureNumber);
        EXPECT_EQ(r.cap.quietStart, before.cap.quietStart);
        // A time without seconds is accepted: 6:45 is stored as 6.75/24.
        dialog.Edit5->setText(QStringLiteral("6:45"));
        dialog.OKBtn->click();
    });
    ASSERT_TRUE(ok);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(shown, QStringList{QStringLiteral("'late' is not a valid time")});
    EXPECT_NE(r.ftp.showFtpProgress, 0);
    EXPECT_EQ(r.contact.cycleSound.text(), QStringLiteral("/sounds/new.wav"));
    EXPECT_EQ(r.settings.nextPictureNumber, 42);
    EXPECT_DOUBLE_EQ(r.cap.quietStart, 23.0 / 24);
    EXPECT_DOUBLE_EQ(r.cap.quietEnd, 6.75 / 24);
}

TEST_F(FnAdvancedDialog, CancelStoresNothingAndZeroResetsTheNumber)
{
    r.settings.nextPictureNumber = 7;
    EXPECT_FALSE(run([&] {
        // Zero sets the spin box to 0, but Cancel keeps the stored 7 and leaves outputFile
        // untouched.
        dialog.Button2->click(); // "Zero"
        EXPECT_EQ(dialog.SpinEdit1->value(), 0);
        dialog.Edit2->setText(QStringLiteral("webcam.jpg"));
        dialog.CancelBtn->click();
    }));
    EXPECT_EQ(r.settings.nextPictureNumber, 7);
    EXPECT_EQ(r.settings.outputFile.text(), QString());
}

TEST(FnAdvancedTexts, TimesAndDates)
{
    // An hour of 25 and an empty text both give no value. Surrounding spaces are trimmed, and
    // 12:00:00 is half a day.
    EXPECT_EQ(fn::TimeOfDay(QStringLiteral("25:00")), std::nullopt);
    EXPECT_EQ(fn::TimeOfDay(QStringLiteral("")), std::nullopt);
    EXPECT_DOUBLE_EQ(*fn::TimeOfDay(QStringLiteral(" 12:00:00 ")), 0.5);
    // The empty mask text, with only separators, gives no date.
    EXPECT_EQ(fn::DateOfText(QStringLiteral("  /  /  ")), std::nullopt);
    EXPECT_DOUBLE_EQ(*fn::DateOfText(QStringLiteral("05/01/01")), 36896.0);
    // The whole part 36896 is the day and the .75 fraction is 18 hours, shown as 18:00:00.
    EXPECT_EQ(fn::DateText(36896.75), QStringLiteral("05/01/01"));
    EXPECT_EQ(fn::TimeText(36896.75), QStringLiteral("18:00:00"));
}

} // namespace
} // namespace lumvane
