/*
 * Checks the mass-storage file namer on a fixed day with a fake current folder: the day and month
 * text for each format, the full path MakeFileName builds from root, month folder, day folder,
 * scheme and number, the folders MakeDailyFolder makes and the prompts it raises when it cannot,
 * the next free numbers read back from a day folder, and the removal of an empty destination. Each
 * test builds a Naming fixture whose settings record the namer reads, so the tests change a
 * setting and then call the namer again, with no reload step between.
 */
#include "editions/mass-storage/naming/md_filenames.h"

#include "platform/clock.h"
#include "platform/prompt.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace lumvane;
using namespace lumvane::md;

namespace {

// On this day, day and month are both 01, so no format here shows their order; the checks with
// other dates at the end of the first test do.
const QDate kNewYear(2002, 1, 1);

// Import settings over the built-in record, on a fixed day and current folder.
struct Naming {
    // The clock is pinned to noon of the given day, so every path depends only on today and the
    // settings. The namer is built on the settings member, which is declared before it and so is
    // already set up. An empty root is passed on purpose by one test to reach the current-folder
    // case.
    explicit Naming(const QString& root = QStringLiteral("/p"), const QDate& today = kNewYear)
        : clock(QDateTime(today, QTime(12, 0))), namer(settings)
    {
        settings.pictureRoot.set(root);
        // Replaces the namer's hook for the working folder, so the empty-root case gives a known
        // path rather than the test runner's.
        namer.CurrentFolder = [] { return QStringLiteral("/cur/dir"); };
    }
    // Sets the four folder options together; month and day each take a format number that is read
    // only while its folder is switched on.
    void folders(bool month, int monthFormat, bool day, int dayFormat)
    {
        settings.monthFolder = month;
        settings.monthFormat = monthFormat;
        settings.dayFolder = day;
        settings.dayFormat = dayFormat;
    }
    tcardcapturedata settings = defaultCardCaptureData();
    TestClock clock;
    tmdfilenamer namer;
};

} // namespace

TEST(MdDateText, EightDayAndEightMonthFormatsOnNewYear2002)
{
    // Format 0, 2 and 7 give the same two-digit-year text. Out-of-range formats also give it,
    // which makes it the default row.
    const char* days[] = {"020101", "20020101", "020101", "01Jan02", "01Jan2002", "010102", "01012002", "020101"};
    // Month format 1 and 4 agree, and 1 is the text out-of-range formats fall back to.
    const char* months[] = {"200201", "0201", "Jan02", "Jan2002", "0201", "012002", "01", "Jan"};
    for (int f = 0; f < 8; ++f) {
        EXPECT_EQ(DateText(f, kNewYear), QString::fromLatin1(days[f])) << "day format " << f;
        EXPECT_EQ(MonthFolderText(f, kNewYear), QString::fromLatin1(months[f])) << "month format " << f;
    }
    // Values outside 0..7 take the default rows.
    for (int f : {-1, 8, 1000}) {
        EXPECT_EQ(DateText(f, kNewYear), "020101");
        EXPECT_EQ(MonthFolderText(f, kNewYear), "0201");
    }
    // A date with day 31 and month 12 shows that format 4 puts the day first and spells the month.
    EXPECT_EQ(DateText(4, QDate(1999, 12, 31)), "31Dec1999");
    EXPECT_EQ(MonthFolderText(2, QDate(2010, 9, 9)), "Sep10");
}

TEST(MdMakeFileName, NumbersExtensionsAndTheFullExample)
{
    Naming n;
    n.folders(true, 2, true, 3);
    n.settings.namingScheme = nsPrefixNumber;
    // Traced: month format 2 gives "Jan02", day format 3 gives "01Jan02", the prefix scheme gives
    // "autocap" and 7 padded to three digits. The extension ".jpeg" comes out as ".jpe", so the
    // leading dot is optional and only three characters are kept.
    EXPECT_EQ(n.namer.MakeFileName(7, mkPicture, QString(), ".jpeg"), "/p/Jan02/01Jan02/autocap007.jpe");

    n.folders(false, 0, false, 0);
    struct Case {
        int number;
        const char* extension;
        const char* name;
    };
    // Numbers up to 998 pad to three digits, 999 comes out with four, and larger numbers are
    // written whole. The extension keeps its case, and a short one like ".jp" is kept as it is.
    const Case cases[] = {
        {998, "JPG", "/p/autocap998.JPG"}, {999, "JPG", "/p/autocap0999.JPG"},
        {1000, "JPG", "/p/autocap1000.JPG"}, {12345, "mov", "/p/autocap12345.mov"},
        {0, ".AVI", "/p/autocap000.AVI"},  {1, ".jp", "/p/autocap001.jp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(n.namer.MakeFileName(c.number, mkPicture, QString(), c.extension), c.name) << c.name;
}

TEST(MdMakeFileName, SchemesKindsAndFolders)
{
    // The root already ends in "/"; the expected paths show only one slash, so the namer does not
    // double it.
    Naming n(QStringLiteral("/pics/"));
    n.folders(false, 0, true, 0);
    const QString day = "/pics/020101/";
    struct Case {
        int scheme;
        uint8_t kind;
        int number;
        const char* camera;
        QString name;
    };
    // An unknown scheme value such as 399 gives the bare padded number, and the camera name is
    // then ignored. Under the camera-name scheme an empty camera name leaves just the folder.
    // Contact sheets never use the camera name: they fall back to "CS" plus the number.
    const Case cases[] = {
        {nsPrefixNumber, mkFolder, 5, "", day},
        {nsPrefixNumber, mkPicture, 7, "", day + "autocap007.JPG"},
        {nsDayNumber, mkPicture, 12, "", day + "020101012.JPG"},
        {nsCameraName, mkPicture, 3, "DSCF0001.JPG", day + "DSCF0001.JPG"},
        {nsCameraName, mkPicture, 3, "", day},
        // Contact sheets: "CS", then as the scheme says.
        {nsCameraName, mkContactSheet, 3, "DSCF0001.JPG", day + "CS003.JPG"},
        {nsDayNumber, mkContactSheet, 3, "", day + "CS020101003.JPG"},
        {nsPrefixNumber, mkContactSheet, 3, "", day + "CSautocap003.JPG"},
        {399, mkPicture, 4, "x.jpg", day + "004.JPG"},
    };
    for (const Case& c : cases) {
        n.settings.namingScheme = c.scheme;
        EXPECT_EQ(n.namer.MakeFileName(c.number, c.kind, c.camera, "JPG"), c.name)
            << c.scheme << " kind " << int(c.kind);
    }

    // Neither month nor day folder: the root followed by "/", once.
    n.folders(false, 0, false, 0);
    // With no folders the result is the root with exactly one trailing slash, even though the root
    // already ends in one.
    EXPECT_EQ(n.namer.MakeFileName(0, mkFolder, QString(), QString()), "/pics/");
    n.folders(true, 6, false, 0);
    EXPECT_EQ(n.namer.MakeFileName(0, mkFolder, QString(), QString()), "/pics/01/");
}

TEST(MdMakeFileName, EmptyRootTakesTheCurrentFolderAndTheDefaultRootIsThePicturesFolder)
{
    // An empty root makes MakeFileName use the CurrentFolder hook. The second check shows the
    // answer is also written back into the record.
    Naming n{QString()};
    n.folders(false, 0, false, 0);
    EXPECT_EQ(n.namer.MakeFileName(0, mkFolder, QString(), QString()), "/cur/dir/");
    EXPECT_EQ(n.settings.pictureRoot.text(), "/cur/dir");

    // The record keeps the default root's own text, but the path it gives is the platform pictures
    // folder. Day format 3 appends "01Jan02" to it.
    Naming d(QString::fromLatin1(kDefaultPictureRoot));
    d.folders(false, 0, true, 3);
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    ASSERT_FALSE(pictures.isEmpty());
    EXPECT_EQ(d.namer.MakeFileName(0, mkFolder, QString(), QString()), pictures + "/01Jan02/");
    EXPECT_EQ(d.settings.pictureRoot.bytes(), QByteArray("\\My Pictures")) << "the record keeps its text";
}

TEST(MdMakeDailyFolder, MakesRootMonthAndDayAndReportsEachFailure)
{
    // Each run starts in a new empty folder, so folders left by an earlier run cannot make the
    // creation checks pass.
    const QString base = test::freshDir("mdmake");
    Naming n(base + "/root");
    n.folders(true, 0, true, 3);
    // Holding ScriptedPrompts records every message the namer shows instead of opening a box, so
    // the test can read them back.
    ScriptedPrompts prompts;
    n.namer.MakeDailyFolder();
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_TRUE(QFileInfo(base + "/root/200201/01Jan02").isDir());

    // The default root makes the user's pictures folder.
    Naming d(QString::fromLatin1(kDefaultPictureRoot));
    d.folders(false, 0, false, 0);
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The pictures folder is removed first, so the check after MakeDailyFolder proves the call
    // creates it.
    QDir(pictures).removeRecursively();
    d.namer.MakeDailyFolder();
    EXPECT_TRUE(QFileInfo(pictures).isDir());

    // A root below a file: every step fails and says so.
    test::writeFile(base + "/file", "x");
    // A plain file sits where a folder is needed, so root, month and day all fail. Each failure
    // gets its own message, in creation order, and the day path is the only one given with a
    // trailing slash.
    Naming f(base + "/file/root");
    f.folders(true, 0, true, 3);
    f.namer.MakeDailyFolder();
    EXPECT_EQ(prompts.texts(), QStringList({"Error creating directory : " + base + "/file/root",
                                            "Error creating directory : " + base + "/file/root/200201",
                                            "Error creating directory : " + base + "/file/root/200201/01Jan02/"}));
}

TEST(MdNextNumbers, FirstFreeNumberIgnoringCase)
{
    const QString root = test::freshDir("mdnext");
    Naming n(root);
    n.folders(false, 0, true, 0);
    n.settings.namingScheme = nsPrefixNumber;
    const QString day = root + "/020101/";
    ScriptedPrompts prompts;
    // On an empty day folder the answer is 0, and the call also creates the day folder, as the
    // next check shows.
    EXPECT_EQ(n.namer.NextFileNumber(), 0);
    EXPECT_TRUE(QFileInfo(day).isDir());

    test::writeFile(day + "autocap000.jpg", "x");   // lower case still counts
    test::writeFile(day + "AUTOCAP001.Avi", "x");
    test::writeFile(day + "autocap002.MOV", "x");
    test::writeFile(day + "autocap004.JPG", "x");
    QDir().mkpath(day + "autocap003.JPG");          // a folder is no file
    // 0, 1, 2 and 4 are taken by files in any letter case. 3 is only a folder, so it is the first
    // free number.
    EXPECT_EQ(n.namer.NextFileNumber(), 3);

    test::writeFile(day + "cs000.jpg", "x");
    test::writeFile(day + "CSautocap000.JPG", "x");
    test::writeFile(day + "csAutocap001.jpg", "x");
    // Contact-sheet names must be "CS" plus the prefix: "cs000" lacks the prefix, while the two
    // that have it take 0 and 1, so 2 is next.
    EXPECT_EQ(n.namer.NextSaveNumber(), 2);

    // Under the camera-name scheme the name is the folder: the answer is 0.
    n.settings.namingScheme = nsCameraName;
    // Under the camera-name scheme NextFileNumber stays 0. NextSaveNumber gives 1 because
    // "cs000.jpg" now matches "CS" plus a number, again ignoring case.
    EXPECT_EQ(n.namer.NextFileNumber(), 0);
    EXPECT_EQ(n.namer.NextSaveNumber(), 1);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST(MdRemoveEmptyDestination, OnlyAnEmptyFolderThisRunMadeNeverTheRoot)
{
    const QString root = test::freshDir("mdclose");
    {
        Naming n(root);
        n.folders(true, 0, true, 0);
        n.namer.MakeDailyFolder();
        n.namer.RemoveEmptyDestination();
        // The empty day folder this run made is removed, but its month folder stays even though it
        // is now empty and was also made this run.
        EXPECT_FALSE(QFileInfo(root + "/200201/020101").exists());
        EXPECT_TRUE(QFileInfo(root + "/200201").isDir());
    }
    {
        // A day folder that holds a picture stays.
        Naming n(root);
        n.folders(true, 0, true, 0);
        n.namer.MakeDailyFolder();
        test::writeFile(root + "/200201/020101/a.jpg", "x");
        n.namer.RemoveEmptyDestination();
        EXPECT_TRUE(QFileInfo(root + "/200201/020101/a.jpg").exists());
    }
    {
        // An empty folder the user made before this run stays.
        QDir().mkpath(root + "/200201/01Jan02");
        Naming n(root);
        n.folders(true, 0, true, 3);
        n.namer.MakeDailyFolder();
        n.namer.RemoveEmptyDestination();
        EXPECT_TRUE(QFileInfo(root + "/200201/01Jan02").isDir());
    }
    {
        // Without month and day folders the destination is the root: it stays,
        // even when this run made it.
        Naming n(root + "/fresh");
        n.folders(false, 0, false, 0);
        n.namer.MakeDailyFolder();
        n.namer.RemoveEmptyDestination();
        // With no month or day folder the destination is the root itself, which is never removed.
        EXPECT_TRUE(QFileInfo(root + "/fresh").isDir());
    }
}
