/*
 * Checks the file namer and the naming panel against the built-in settings records, with the date
 * pinned by the Naming fixture and the current folder supplied through a callback. Tests cover
 * date texts, number padding, every name kind with and without daily folders and date names, root
 * and empty output folders, creating the daily folder and falling back when that fails, and how
 * the panel's date-style buttons, prefix edit and sample label follow and write the settings.
 */
#include "app/naming/filenames.h"
#include "app/naming/namingpanel.h"

#include "platform/clock.h"
#include "platform/prompt.h"
#include "tests/support/test_env.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace lumvane;

namespace {

// Saving settings over the built-in records, with a fixed date and current folder.
struct Naming {
    // The default date, 5 January 2001, gives the texts "05Jan01" and "010105" expected
    // throughout; the clock is fixed at noon of that day.
    explicit Naming(const QDate& today = QDate(2001, 1, 5), const QString& current = QStringLiteral("/cur/dir"))
        : clock(QDateTime(today, QTime(12, 0))), namer(config, extra, autoCapture)
    {
        // The folder is captured by value, so the lambda stays valid after the constructor
        // returns.
        namer.CurrentFolder = [current] { return current; };
    }
    // Declared before clock and namer, so these records exist before the namer is built from them;
    // the tests change them afterwards and the namer's output follows the changes.
    kx::tconfigdata config = kx::defaultConfigData();
    kx::textradata extra = kx::defaultExtraData();
    kx::tautocapturedata autoCapture = kx::defaultAutoCaptureData();
    TestClock clock;
    tfilenamer namer;
};

TEST(DateText, BothStylesUseFixedEnglishMonthNames)
{
    struct Case {
        QDate date;
        int style;
        const char* text;
    };
    // dsDate1 gives day, three-letter month and two-digit year; dsDate2 gives year, month and day
    // in two digits each. The last case passes the raw value 7 and expects the year-month-day
    // form.
    const Case cases[] = {
        {QDate(2001, 1, 5), dsDate1, "05Jan01"},   {QDate(2001, 1, 5), dsDate2, "010105"},
        {QDate(1999, 12, 31), dsDate1, "31Dec99"}, {QDate(1999, 12, 31), dsDate2, "991231"},
        {QDate(2000, 5, 9), dsDate1, "09May00"},   {QDate(2000, 5, 9), dsDate2, "000509"},
        {QDate(2026, 9, 30), dsDate1, "30Sep26"},  {QDate(2026, 9, 30), 7, "260930"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateText(c.date, c.style), QString::fromLatin1(c.text)) << c.text;
}

// Padding is three digits through 998, but 999 already takes four: 998 gives img998 and 999 gives
// img0999. Longer numbers are never cut, so 12345 stays whole.
TEST(MakeFileName, NumbersArePaddedToThreeDigitsBelow999AndFourFrom999On)
{
    Naming n;
    n.config.outputFolder.set(QStringLiteral("/pics"));
    n.config.dailyFolder = 0;
    n.config.nameByDate = 0;
    n.config.filePrefix.set(QStringLiteral("img"));
    struct Case {
        int number;
        const char* name;
    };
    const Case cases[] = {{0, "/pics/img000.JPG"},    {7, "/pics/img007.JPG"},     {998, "/pics/img998.JPG"},
                          {999, "/pics/img0999.JPG"}, {1000, "/pics/img1000.JPG"}, {12345, "/pics/img12345.JPG"}};
    for (const auto& c : cases)
        EXPECT_EQ(n.namer.MakeFileName(c.number, nkPicture, QStringLiteral("JPG")), QString::fromLatin1(c.name));
}

TEST(MakeFileName, EveryKindWithAndWithoutDailyFolderAndDateNames)
{
    struct Case {
        bool daily;
        bool byDate;
        int style;
        uint8_t kind;
        const char* ext;
        const char* name;
    };
    // Thumbnails get a TH prefix and contact sheets CS. Timed kinds use the "lv" prefix even with
    // nameByDate on, the auto kinds choose prefix or date by kind alone, kind 10 gets no prefix,
    // and nkFolder yields only the folder with a trailing slash.
    const Case cases[] = {
        // The documented example.
        {true, true, dsDate1, nkThumbnail, "JPG", "/pics/05Jan01/TH05Jan01007.JPG"},
        {true, true, dsDate2, nkPicture, "CAM", "/pics/010105/010105007.CAM"},
        {false, false, dsDate1, nkPicture, "AVI", "/pics/pre007.AVI"},
        {false, false, dsDate1, nkThumbnail, "JPG", "/pics/THpre007.JPG"},
        {false, true, dsDate1, nkContactSheet, "JPG", "/pics/CS05Jan01007.JPG"},
        {false, false, dsDate1, nkContactSheet, "JPG", "/pics/CSpre007.JPG"},
        {false, true, dsDate1, nkTimedPicture, "JPG", "/pics/lv007.JPG"},
        {false, true, dsDate1, nkTimedThumbnail, "JPG", "/pics/THlv007.JPG"},
        {false, false, dsDate2, nkAutoPrefix, "JPG", "/pics/ac007.JPG"},
        {false, false, dsDate2, nkAutoDate, "JPG", "/pics/010105007.JPG"},
        {false, false, dsDate1, nkAutoPrefixThumbnail, "JPG", "/pics/THac007.JPG"},
        {false, false, dsDate1, nkAutoDateThumbnail, "JPG", "/pics/TH05Jan01007.JPG"},
        {false, false, dsDate1, 10, "JPG", "/pics/007.JPG"},
        {false, false, dsDate1, nkFolder, "JPG", "/pics/"},
        {true, false, dsDate2, nkFolder, "JPG", "/pics/010105/"},
        // The extension is taken as given.
        {false, false, dsDate1, nkPicture, "jpg", "/pics/pre007.jpg"},
    };
    // A fresh fixture for each case, so settings from one case never carry into the next.
    for (const auto& c : cases) {
        Naming n;
        n.config.outputFolder.set(QStringLiteral("/pics"));
        n.config.dailyFolder = c.daily;
        n.config.nameByDate = c.byDate;
        n.extra.dateStyle = c.style;
        n.config.filePrefix.set(QStringLiteral("pre"));
        n.config.lumvane.filePrefix.set(QStringLiteral("lv"));
        n.autoCapture.filePrefix.set(QStringLiteral("ac"));
        EXPECT_EQ(n.namer.MakeFileName(7, c.kind, QString::fromLatin1(c.ext)), QString::fromLatin1(c.name))
            << "kind " << int(c.kind);
    }
}

TEST(MakeFileName, FolderRootAndEmptySetting)
{
    {
        // A root folder gets no second separator.
        Naming n;
        n.config.outputFolder.set(QStringLiteral("/"));
        n.config.dailyFolder = 1;
        n.config.nameByDate = 0;
        n.config.filePrefix.set(QStringLiteral("img"));
        EXPECT_EQ(n.namer.MakeFileName(1, nkPicture, QStringLiteral("JPG")), QStringLiteral("/05Jan01/img001.JPG"));
        n.config.dailyFolder = 0;
        // With the daily folder off, nkFolder returns the root itself, ignoring the number and the
        // empty extension.
        EXPECT_EQ(n.namer.MakeFileName(0, nkFolder, QString()), QStringLiteral("/"));
    }
    {
        // An empty setting takes the current folder and keeps it.
        Naming n(QDate(1999, 12, 31), QStringLiteral("/home/me/work"));
        n.config.outputFolder.clear();
        n.config.dailyFolder = 1;
        // 31 December 1999 in dsDate2 gives 991231, used both as the daily folder and as the name,
        // with number 3 padded to 003.
        n.extra.dateStyle = dsDate2;
        EXPECT_EQ(n.namer.MakeFileName(3, nkPicture, QStringLiteral("JPG")),
                  QStringLiteral("/home/me/work/991231/991231003.JPG"));
        EXPECT_EQ(n.config.outputFolder.text(), QStringLiteral("/home/me/work"));
    }
}

TEST(MakeDailyFolder, CreatesTodaysFolderOnceAndOnlyWhenAsked)
{
    // A fresh folder under the temporary root, so the daily folder starts out absent.
    const QString out = test::freshDir(QStringLiteral("daily"));
    Naming n;
    ScriptedPrompts prompts;
    QStringList created;
    n.namer.OnFolderCreated = [&](const QString& f) { created << f; };
    n.config.outputFolder.set(out);

    // With the daily folder off, MakeDailyFolder makes nothing.
    n.config.dailyFolder = 0;
    n.namer.MakeDailyFolder();
    EXPECT_FALSE(QFileInfo(out + "/05Jan01").exists());

    n.config.dailyFolder = 1;
    n.namer.MakeDailyFolder();
    // The second call finds the folder already there, so OnFolderCreated fires only once.
    n.namer.MakeDailyFolder();
    EXPECT_TRUE(QFileInfo(out + "/05Jan01").isDir());
    EXPECT_EQ(created, QStringList{out + "/05Jan01"});

    // An empty output setting creates nothing and leaves the setting empty.
    n.config.outputFolder.clear();
    n.namer.MakeDailyFolder();
    EXPECT_TRUE(n.config.outputFolder.isEmpty());
    // No prompt either: an empty setting is not reported as an error.
    EXPECT_TRUE(prompts.shown().empty());
}

TEST(MakeDailyFolder, FailureShowsTheErrorAndFallsBackWithoutLosingTheSetting)
{
    const QString root = test::freshDir(QStringLiteral("dailyfail"));
    const QString gone = root + "/gone";  // the output folder does not exist: one level only
    Naming n(QDate(2001, 1, 5), root + "/cwd");
    ScriptedPrompts prompts;
    n.config.outputFolder.set(gone);
    n.config.dailyFolder = 1;
    n.config.nameByDate = 1;

    // Only the daily folder itself is attempted, so the missing parent makes the call fail; the
    // error text ends with the daily path and a slash.
    n.namer.MakeDailyFolder();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Error);
    EXPECT_EQ(prompts.shown()[0].text, "Error creating daily directory : " + gone + "/05Jan01/");
    EXPECT_FALSE(QFileInfo(gone).exists());

    // The names until the next attempt go to the current folder; the setting stays.
    EXPECT_EQ(n.namer.MakeFileName(4, nkPicture, QStringLiteral("JPG")), root + "/cwd/05Jan01004.JPG");
    // The fallback drops the daily folder as well: names go straight into the current folder,
    // while nameByDate still supplies 05Jan01.
    EXPECT_EQ(n.namer.MakeFileName(4, nkThumbnail, QStringLiteral("JPG")), root + "/cwd/TH05Jan01004.JPG");
    EXPECT_EQ(n.config.outputFolder.text(), gone);

    // Once the folder can be made, names go back to it.
    ASSERT_TRUE(QDir().mkpath(gone));
    // The parent now exists, so the daily folder is made without a new prompt and names use the
    // output folder again.
    n.namer.MakeDailyFolder();
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(n.namer.MakeFileName(4, nkPicture, QStringLiteral("JPG")), gone + "/05Jan01/05Jan01004.JPG");
}

TEST(NamingPanel, DateStylesFillTheEditAndTheSampleFollows)
{
    Naming n(QDate(1999, 12, 31));
    n.config.dailyFolder = 0;
    n.config.nameByDate = 0;
    n.config.filePrefix.set(QStringLiteral("pic"));
    // The panel works on the fixture's namer, so the checks below read the fixture's records
    // directly.
    tnamingpanel panel(n.namer);
    panel.SettingsToControls();
    EXPECT_TRUE(panel.RadioButtonOther->isChecked());
    EXPECT_TRUE(panel.Edit1->isEnabled());
    // The sample shows number 1 with a lowercase jpg extension, inside parentheses.
    EXPECT_EQ(panel.Label8->text(), QStringLiteral("( pic001.jpg )"));

    panel.CheckBox17->click();  // changes the setting at once
    EXPECT_EQ(n.config.dailyFolder, 1);
    EXPECT_EQ(panel.Label8->text(), QStringLiteral("( 31Dec99/pic001.jpg )"));

    panel.RadioButtonDate2->click();  // the style is stored at once
    EXPECT_EQ(n.extra.dateStyle, dsDate2);
    // Choosing a date style writes the date text into the prefix edit and disables it.
    EXPECT_EQ(panel.Edit1->text(), QStringLiteral("991231"));
    EXPECT_FALSE(panel.Edit1->isEnabled());
    EXPECT_EQ(panel.Label8->text(), QStringLiteral("( 991231/991231001.jpg )"));

    panel.RadioButtonDate1->click();
    panel.RadioButtonOther->click();  // the date text stays in the edit and becomes the prefix
    EXPECT_TRUE(panel.Edit1->isEnabled());
    EXPECT_EQ(panel.Edit1->text(), QStringLiteral("31Dec99"));
    // The edit's text is stored as the prefix; nameByDate goes back to 0 while the last chosen
    // style, dsDate1, is kept.
    panel.ControlsToSettings();
    EXPECT_EQ(n.config.nameByDate, 0);
    EXPECT_EQ(n.extra.dateStyle, dsDate1);
    EXPECT_EQ(n.config.filePrefix.text(), QStringLiteral("31Dec99"));

    // Fifteen letters go in; the stored prefix keeps only the first ten.
    panel.Edit1->setText(QStringLiteral("abcdefghijklmno"));
    panel.ControlsToSettings();
    EXPECT_EQ(n.config.filePrefix.text(), QStringLiteral("abcdefghij"));
}

TEST(NamingPanel, StoredDateStyleChoosesTheButton)
{
    Naming n;
    n.config.nameByDate = 1;
    n.extra.dateStyle = dsDate2;
    n.config.filePrefix.set(QStringLiteral("kept"));
    tnamingpanel panel(n.namer);
    // nameByDate 1 with dsDate2 checks the Date2 button and shows 010105 in place of the stored
    // prefix "kept".
    panel.SettingsToControls();
    EXPECT_TRUE(panel.RadioButtonDate2->isChecked());
    EXPECT_EQ(panel.Edit1->text(), QStringLiteral("010105"));
    EXPECT_FALSE(panel.Edit1->isEnabled());
    // A round trip through the controls leaves the date settings as they were.
    panel.ControlsToSettings();
    EXPECT_EQ(n.config.nameByDate, 1);
    EXPECT_EQ(n.extra.dateStyle, dsDate2);
}

} // namespace
