/*
 * Checks how the FN edition builds save names: the three date formats of DateText, the file names
 * MakeFileName gives across options, kinds, camera names and number widths, the dated folder
 * MakeDailyFolder creates, the filtering in SafeCameraFileName, and the naming panel that moves
 * settings to its controls and back. Every naming test goes through the Naming fixture. It gives
 * tfnfilenamer its own config, extra and auto-capture records, a TestClock at noon on a fixed day,
 * and two callbacks for the current folder and the displayed camera name. Tests change the records
 * and the displayed name between calls, so each expectation depends on the state set just before
 * it.
 */
#include "editions/fuji/naming/camerafilename.h"
#include "editions/fuji/naming/fn_filenames.h"
#include "editions/fuji/naming/fn_namingpanel.h"

#include "platform/clock.h"
#include "platform/prompt.h"
#include "tests/support/test_env.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace lumvane;
using namespace lumvane::fn;

namespace {

// FN-Lumvane's saving settings over the built-in records, on a fixed day,
// with a current folder and the camera file name of the picture on display.
struct Naming {
    // Members are built in declaration order, and config, extra, autoCapture and clock are all
    // declared before namer, so namer receives records that already exist.
    explicit Naming(const QDate& today = QDate(2001, 1, 5), const QString& folder = QStringLiteral("/Pics"))
        : clock(QDateTime(today, QTime(12, 0))), namer(config, extra, autoCapture)
    {
        config.outputFolder.set(folder);
        // With the daily folder off, names go straight into the output folder; the daily-folder
        // test turns it on.
        config.dailyFolder = 0;
        // The prefix is what fnoOther uses, giving names such as "PIC007" and, for thumbnails,
        // "THPIC007".
        config.filePrefix.set(QStringLiteral("PIC"));
        // The current folder is used when the output folder is empty, as the second half of the
        // daily-folder test shows.
        namer.CurrentFolder = [] { return QStringLiteral("/cur/dir"); };
        // The lambda keeps a pointer to this Naming and reads displayed at each call, so a test
        // can change displayed between MakeFileName calls; the Naming must stay where it is while
        // namer is used.
        namer.DisplayedCameraName = [this] { return displayed; };
    }
    tconfigdata config = defaultConfigData();
    textradata extra = defaultExtraData();
    tautocapturedata autoCapture = defaultAutoCaptureData();
    QString displayed; // empty: no camera picture on display
    TestClock clock;
    tfnfilenamer namer;
};

} // namespace

// Two-digit years throughout: 2001 shows as 01 and 1999 as 99, with a three-letter month name in
// two of the formats.
TEST(FnDateText, ThreeFormatsWithFixedEnglishMonthNames)
{
    const QDate jan5(2001, 1, 5);
    EXPECT_EQ(DateText(dfDDMmmYY, jan5), "05Jan01");
    EXPECT_EQ(DateText(dfYYMMDD, jan5), "010105");
    EXPECT_EQ(DateText(dfYYMmmDD, jan5), "01Jan05");
    EXPECT_EQ(DateText(dfYYMmmDD, QDate(1999, 12, 31)), "99Dec31");
    EXPECT_EQ(DateText(dfDDMmmYY, QDate(2010, 9, 30)), "30Sep10");
    // Any other stored format is the YYMMDD one.
    for (int format : {-1, 3, 1000})
        EXPECT_EQ(DateText(format, jan5), "010105") << format;
}

TEST(FnMakeFileName, KindsOptionsAndCameraNames)
{
    // option is stored into extra.fileNameOption, kind is one of the nk constants, number is the
    // running index passed to MakeFileName, and name is the whole expected path.
    struct Case {
        int32_t option;
        uint8_t kind;
        int32_t number;
        const char* displayed; // camera file name of the picture on display
        const char* camera;    // camera name argument (card copies)
        const char* name;
    };
    // A worked case for fnoDateCameraIndex: characters 5 to 8 of "DSCF0067.JPG" are "0067", read
    // as 67 and padded to 067. "DSC12" leaves only "2" in that range and gives 2, "IMG_12" gives
    // 12, and "DSCF12.J" gives "12.J", which is not all digits, so the given 7 is used.
    const Case cases[] = {
        // The examples: kind 0, number 7.
        {fnoDateIndex, nkPicture, 7, "DSCF0067.JPG", "", "/Pics/05Jan01007.JPG"},
        {fnoDateCameraIndex, nkPicture, 7, "DSCF0067.JPG", "", "/Pics/05Jan01067.JPG"},
        {fnoCameraName, nkPicture, 7, "DSCF0067.JPG", "", "/Pics/DSCF0067.JPG"},
        // A disk picture on display (no camera name) is named by date and number.
        {fnoCameraName, nkPicture, 7, "", "", "/Pics/05Jan01007.JPG"},
        {fnoDateCameraIndex, nkPicture, 7, "", "", "/Pics/05Jan01007.JPG"},
        // Characters 5 to 8 that are not all digits: the given number.
        {fnoDateCameraIndex, nkPicture, 7, "DSCFabcd.JPG", "", "/Pics/05Jan01007.JPG"},
        {fnoDateCameraIndex, nkPicture, 7, "DSC12", "", "/Pics/05Jan01002.JPG"},
        {fnoDateCameraIndex, nkPicture, 7, "DSCF12.J", "", "/Pics/05Jan01007.JPG"},
        {fnoDateCameraIndex, nkPicture, 7, "IMG_12", "", "/Pics/05Jan01012.JPG"},
        {fnoDateCameraIndex, nkPicture, 7, "DSCF1234.JPG", "", "/Pics/05Jan011234.JPG"},
        // "Other :": the stored prefix.
        {fnoOther, nkPicture, 7, "DSCF0067.JPG", "", "/Pics/PIC007.JPG"},
        {fnoOther, nkThumbnail, 7, "", "", "/Pics/THPIC007.JPG"},
        {fnoOther, nkContactSheet, 12, "", "", "/Pics/CSPIC012.JPG"},
        // Only kind 0 takes the displayed camera name.
        {fnoCameraName, nkThumbnail, 7, "DSCF0067.JPG", "", "/Pics/TH05Jan01007.JPG"},
        {fnoDateCameraIndex, nkContactSheet, 7, "DSCF0067.JPG", "", "/Pics/CS05Jan01007.JPG"},
        // Kinds 3 to 8 ignore the option.
        {fnoOther, nkTimedPicture, 7, "", "", "/Pics/Lumvane007.JPG"},
        {fnoOther, nkTimedThumbnail, 7, "", "", "/Pics/THLumvane007.JPG"},
        {fnoOther, nkAutoPrefix, 7, "", "", "/Pics/autocap007.JPG"},
        {fnoOther, nkAutoDate, 7, "", "", "/Pics/05Jan01007.JPG"},
        {fnoOther, nkAutoPrefixThumbnail, 7, "", "", "/Pics/THautocap007.JPG"},
        {fnoOther, nkAutoDateThumbnail, 7, "", "", "/Pics/TH05Jan01007.JPG"},
        {fnoCameraName, nkFolder, 7, "DSCF0067.JPG", "", "/Pics/"},
        // Card copies: the camera name argument.
        {fnoCameraName, nkCardCopy, 7, "", "DSCF0012.JPG", "/Pics/DSCF0012.JPG"},
        {fnoDateCameraIndex, nkCardCopy, 7, "", "DSCF0012.JPG", "/Pics/05Jan01012.JPG"},
        {fnoDateIndex, nkCardCopy, 7, "", "DSCF0012.JPG", "/Pics/05Jan01007.JPG"},
        {fnoOther, nkCardCopy, 7, "", "DSCF0012.JPG", "/Pics/PIC007.JPG"},
        {fnoCameraName, nkCardCopy, 7, "DSCF0067.JPG", "", "/Pics/05Jan01007.JPG"},
        // Numbers: three digits below 999, four from there on.
        {fnoDateIndex, nkPicture, 998, "", "", "/Pics/05Jan01998.JPG"},
        {fnoDateIndex, nkPicture, 999, "", "", "/Pics/05Jan010999.JPG"},
        {fnoDateIndex, nkPicture, 12345, "", "", "/Pics/05Jan0112345.JPG"},
        // Camera names are outside input: the last component only, and
        // unsafe names count as none.
        {fnoCameraName, nkPicture, 7, "../x", "", "/Pics/x"},
        {fnoCameraName, nkPicture, 7, "a\\b\\DSCF0001.JPG", "", "/Pics/DSCF0001.JPG"},
        {fnoCameraName, nkPicture, 7, "..", "", "/Pics/05Jan01007.JPG"},
        {fnoCameraName, nkPicture, 7, "DSCF/..", "", "/Pics/05Jan01007.JPG"},
        {fnoCameraName, nkPicture, 7, "DSCF\x01.JPG", "", "/Pics/05Jan01007.JPG"},
        {fnoCameraName, nkPicture, 7, "DSCF0001.JPG\n", "", "/Pics/05Jan01007.JPG"},
        {fnoCameraName, nkCardCopy, 7, "", "../../etc/passwd", "/Pics/passwd"},
        {fnoDateCameraIndex, nkCardCopy, 7, "", "DSCF0012\x7f", "/Pics/05Jan01007.JPG"},
    };
    // A single fixture serves all cases; only the option and the displayed name change, and the
    // camera argument is passed directly.
    Naming n;
    for (const Case& c : cases) {
        n.extra.fileNameOption = c.option;
        n.displayed = QString::fromLatin1(c.displayed);
        // This form passes the camera name that card copies use; the checks below use the form
        // without it.
        EXPECT_EQ(n.namer.MakeFileName(c.number, c.kind, QString::fromLatin1(c.camera), QStringLiteral("JPG")),
                  QString::fromLatin1(c.name))
            << "option " << c.option << " kind " << int(c.kind) << " " << c.displayed << c.camera;
    }

    // A name longer than 64 characters is refused; one of 64 is used.
    n.extra.fileNameOption = fnoCameraName;
    // 65 characters is over the limit, so even under fnoCameraName the date-and-number name is
    // built.
    n.displayed = QString(65, QLatin1Char('A'));
    EXPECT_EQ(n.namer.MakeFileName(7, nkPicture, QStringLiteral("JPG")), "/Pics/05Jan01007.JPG");
    // At 64 characters the name is accepted and used as the whole file name, with no extension
    // added.
    n.displayed.chop(1);
    EXPECT_EQ(n.namer.MakeFileName(7, nkPicture, QStringLiteral("JPG")), "/Pics/" + n.displayed);
}

TEST(FnMakeFileName, DailyFolderDateFormatAndEmptyOutputFolder)
{
    // The output folder already ends in a slash, and the expected paths contain no doubled slash.
    Naming n(QDate(1999, 12, 31), QStringLiteral("/Pics/"));
    // The daily folder sits between the output folder and the file and is named by today's date in
    // extra.dateFormat: 31 December 1999 in dfYYMmmDD is "99Dec31".
    n.config.dailyFolder = 1;
    n.extra.dateFormat = dfYYMmmDD;
    n.extra.fileNameOption = fnoDateIndex;
    EXPECT_EQ(n.namer.MakeFileName(7, nkPicture, QStringLiteral("JPG")), "/Pics/99Dec31/99Dec31007.JPG");
    // nkFolder yields only the folder, ending in a slash; the number and the extension play no
    // part.
    EXPECT_EQ(n.namer.MakeFileName(0, nkFolder, QString()), "/Pics/99Dec31/");
    n.extra.fileNameOption = fnoCameraName;
    n.displayed = QStringLiteral("DSCF0001.JPG");
    EXPECT_EQ(n.namer.MakeFileName(1, nkPicture, QStringLiteral("JPG")), "/Pics/99Dec31/DSCF0001.JPG");

    // An empty output folder takes the current folder, and the setting keeps it.
    n.config.outputFolder.clear();
    n.config.dailyFolder = 0;
    n.extra.dateFormat = dfDDMmmYY;
    n.displayed.clear();
    // A thumbnail takes the "TH" prefix, 3 pads to 003, and the date is back in dfDDMmmYY, so it
    // reads 31Dec99.
    EXPECT_EQ(n.namer.MakeFileName(3, nkThumbnail, QStringLiteral("JPG")), "/cur/dir/TH31Dec99003.JPG");
    EXPECT_EQ(n.config.outputFolder.text(), "/cur/dir");
}

TEST(FnMakeDailyFolder, CreatesTodaysFolderInItsFormatAndFallsBackWhenItCannot)
{
    // A fresh directory, so the dated folder does not exist before the first call.
    const QString root = test::freshDir(QStringLiteral("fndaily"));
    Naming n(QDate(2001, 1, 5), root);
    n.config.dailyFolder = 1;
    n.extra.dateFormat = dfYYMmmDD;
    // ScriptedPrompts collects the prompts shown while it exists; creating the folder must show
    // none.
    ScriptedPrompts prompts;
    n.namer.MakeDailyFolder();
    EXPECT_TRUE(QFileInfo(root + "/01Jan05").isDir());
    EXPECT_TRUE(prompts.shown().empty());

    // The parent "gone" does not exist, so creating root/gone/01Jan05/ fails and exactly one error
    // naming that full path is shown.
    n.config.outputFolder.set(root + "/gone");
    n.namer.MakeDailyFolder();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, "Error creating daily directory : " + root + "/gone/01Jan05/");
    // After the failed creation, names go into the current folder with no dated subfolder,
    // although dailyFolder was set to 1 above.
    n.extra.fileNameOption = fnoDateIndex;
    EXPECT_EQ(n.namer.MakeFileName(2, nkPicture, QStringLiteral("JPG")), "/cur/dir/01Jan05002.JPG");
}

TEST(FnSafeCameraFileName, LastComponentOnlyAndUnsafeNamesRefused)
{
    // Only the part after the last slash or backslash is kept. ".", "..", an empty remainder and
    // any control character (tab, NUL, U+0085) give an empty result, while a non-ASCII letter
    // passes. The NUL case is built with an explicit length of 3, so the QString keeps the zero
    // character rather than ending at it.
    const std::pair<QString, QString> cases[] = {
        {"DSCF0001.JPG", "DSCF0001.JPG"}, {"../x", "x"},       {"/abs/DSCF1.JPG", "DSCF1.JPG"},
        {"C:\\DCIM\\A.JPG", "A.JPG"},     {"..", ""},          {".", ""},
        {"dir/", ""},                     {"", ""},            {QString::fromLatin1("A\0B", 3), ""},
        {"A\tB", ""},                     {"A\u0085B", ""},    {"Bild \u00e4.JPG", "Bild \u00e4.JPG"},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(SafeCameraFileName(name), safe) << name.toStdString();
}

TEST(FnNamingPanel, ControlsFollowTheSettingsAndTheSampleFollowsTheControls)
{
    Naming n;
    n.config.filePrefix.clear();
    n.extra.dateFormat = dfYYMmmDD;
    n.extra.fileNameOption = fnoDateCameraIndex;
    // The panel works on the namer, so it reads and writes the fixture's own records.
    tfnnamingpanel panel(n.namer);
    panel.SettingsToControls();
    EXPECT_TRUE(panel.RadioButton3->isChecked());
    EXPECT_EQ(panel.RadioGroup1Buttons->checkedId(), fnoDateCameraIndex);
    EXPECT_EQ(panel.Edit1->text(), "PIC");
    // The sample is the date in the current format, the camera index 067 taken from a sample
    // camera name, and a lower-case extension, all in parentheses.
    EXPECT_EQ(panel.Label8->text(), "( 01Jan05067.jpg )");

    // RadioButton1 is dfDDMmmYY, RadioButton2 dfYYMMDD and RadioButton3 dfYYMmmDD, as the checks
    // at 195, 201 and 218 show.
    panel.RadioButton1->click(); // stored at once
    EXPECT_EQ(n.extra.dateFormat, dfDDMmmYY);
    EXPECT_EQ(panel.Label8->text(), "( 05Jan01067.jpg )");
    // The option buttons are found in the group by id, and each id equals its fno constant, so a
    // click stores that constant as fileNameOption.
    panel.RadioGroup1Buttons->button(fnoCameraName)->click();
    EXPECT_EQ(n.extra.fileNameOption, fnoCameraName);
    EXPECT_EQ(panel.Label8->text(), "( DSCF0067.jpg )");
    panel.RadioGroup1Buttons->button(fnoDateIndex)->click();
    EXPECT_EQ(panel.Label8->text(), "( 05Jan01001.jpg )");
    // CheckBox17 switches the daily folder on, and the sample then puts the dated folder in front
    // of the name.
    panel.CheckBox17->click();
    EXPECT_EQ(panel.Label8->text(), "( 05Jan01/05Jan01001.jpg )");
    panel.RadioGroup1Buttons->button(fnoOther)->click();
    // setText alone updates the sample, so the label follows text edits as well as clicks.
    panel.Edit1->setText("holiday");
    EXPECT_EQ(panel.Label8->text(), "( 05Jan01/holiday001.jpg )");

    panel.RadioButton2->click();
    panel.Edit1->setText("abcdefghijklmno");
    // ControlsToSettings copies every control into the records, the daily-folder box included,
    // which is stored as 1.
    panel.ControlsToSettings();
    EXPECT_EQ(n.config.dailyFolder, 1);
    EXPECT_EQ(n.extra.dateFormat, dfYYMMDD);
    EXPECT_EQ(n.extra.fileNameOption, fnoOther);
    EXPECT_EQ(n.config.filePrefix.text(), "abcdefghij");

    // A stored format other than 0 and 2 shows as "YYMMDD".
    n.extra.dateFormat = 7;
    panel.SettingsToControls();
    EXPECT_TRUE(panel.RadioButton2->isChecked());
}
