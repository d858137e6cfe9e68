/*
 * Tests timagecollection on real folders: listing order and filter bits, kind letters and
 * extensions that change with the edition, out-of-range indexes, missing paths, and date-folder
 * names. Entries are numbered from 1, as names and kinds read them. ScopedEdition sets the edition
 * for one case or block at a time.
 */
#include "library/catalogue/imagecollection.h"
#include "platform/drivemap.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "platform/xdg.h"
#include "tests/catalogue/helpers.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

using namespace lumvane;

namespace {

// The names of a collection's entries, in order.
QStringList names(const timagecollection& c)
{
    QStringList out;
    for (int i = 1; i <= c.Count(); ++i)
        out.append(c.DisplayName(i));
    return out;
}

QString kinds(const timagecollection& c)
{
    QString out;
    for (int i = 1; i <= c.Count(); ++i)
        out += QString::number(c.KindOf(i));
    return out;
}

} // namespace

TEST(ImageCollection, ListsSubfoldersFirstWithDateFoldersInDateOrderThenEachKind)
{
    const QString dir = test::freshDir("coll-order");
    test::makeDirs(dir, {"Trips", "30Dec99", "01Jan00", "15Feb00", "05Jan00"});
    test::touchFiles(dir, {"b.JPG", "a.jpg", "z.cam", "m.avi", "notes.txt"});
    timagecollection c;
    c.ScanFolder(dir, 23);
    // ".." comes first. Date folders follow in date order, where 30Dec99 means 1999. Then come the
    // other folders, then JPG, CAM and AVI files, each group by name.
    EXPECT_EQ(names(c), QStringList({"..", "30Dec99", "01Jan00", "05Jan00", "15Feb00", "Trips", "a.jpg", "b.JPG",
                                      "z.cam", "m.avi"}));
    EXPECT_EQ(kinds(c), "2222221104");
    EXPECT_EQ(c.Folder(), dir + "/");
    EXPECT_EQ(c.FileName(2), dir + "/30Dec99");

    // A folder that is not a date stops date folders from passing it.
    test::makeDirs(dir, {"10abc"});
    c.Clear();
    c.ScanFolder(dir, 4);
    // The expected list is name order with 30Dec99 moved ahead of 15Feb00, but only as far as
    // 10abc.
    EXPECT_EQ(names(c), QStringList({"..", "01Jan00", "05Jan00", "10abc", "30Dec99", "15Feb00", "Trips"}));
}

TEST(ImageCollection, NoParentEntryInTheRootOfADrive)
{
    const QString card = test::freshDir("coll-drive-root");
    test::makeDirs(card, {"DCIM"});
    xdg::makePrivateDir(xdg::configDir());
    // The map makes card the root of drive E:, so that root has no ".." while its DCIM subfolder
    // does.
    test::writeBytes(drives::mapFile(), QStringLiteral("E:=%1\n").arg(card).toUtf8());
    timagecollection c;
    c.ScanFolder(card + "/", 4);
    EXPECT_EQ(names(c), QStringList({"DCIM"}));
    c.Clear();
    c.ScanFolder(card + "/DCIM", 4);
    EXPECT_EQ(names(c), QStringList({".."}));
    // The map file is removed so that later tests do not see the drive.
    QFile::remove(drives::mapFile());
}

TEST(ImageCollection, FilterBitsChooseTheGroups)
{
    const QString dir = test::freshDir("coll-filter");
    test::makeDirs(dir, {"sub", ".hidden"});
    test::touchFiles(dir, {"a.jpg", "z.cam", "m.Avi", ".h.jpg"});
    struct Case { EditionId edition; int filter; QStringList listed; };
    const Case cases[] = {
        {EditionId::KX, 2, {"a.jpg"}},
        {EditionId::KX, 1 | 16, {"z.cam", "m.Avi"}},
        {EditionId::KX, 4, {"..", "sub"}},
        {EditionId::FN, 7, {"..", "sub", "a.jpg"}},  // no CAM listing, no AVI kind
        {EditionId::FN, 23, {"..", "sub", "a.jpg"}},
        {EditionId::MD, 27, {"..", "sub", "a.jpg", "m.Avi"}},
        {EditionId::MD, 1, {"a.jpg"}},
    };
    for (const Case& k : cases) {
        ScopedEdition edition(k.edition);
        timagecollection c;
        c.ScanFolder(dir, k.filter);
        EXPECT_EQ(names(c), k.listed) << int(k.edition) << " " << k.filter;
    }
}

TEST(ImageCollection, KindsFollowTheNameAndTheEdition)
{
    struct Case { EditionId edition; const char* name; char letter; };
    const Case cases[] = {
        {EditionId::KX, "photo.jpg", 'J'}, {EditionId::KX, "PHOTO2.JPG", 'J'}, {EditionId::KX, "movie.Avi", 'V'},
        {EditionId::KX, "x.cam", 'M'},     {EditionId::KX, "x.mov", 'X'},      {EditionId::KX, "jpg", 'X'},
        {EditionId::FN, "movie.AVI", 'X'}, {EditionId::FN, "x.CAM", 'M'},
        {EditionId::MD, "x.cam", 'X'},     {EditionId::MD, "x.MOV", 'O'},      {EditionId::MD, "x.avi", 'V'},
    };
    for (const Case& k : cases) {
        ScopedEdition edition(k.edition);
        EXPECT_EQ(timagecollection::KindLetter(k.name), QChar(k.letter)) << k.name;
    }
    // Kind 3 accepts any name and is the kind given to unknown files such as notes.txt.
    EXPECT_TRUE(timagecollection::HasKindExtension(3, "anything"));
    EXPECT_FALSE(timagecollection::HasKindExtension(2, "folder.jpg"));
    EXPECT_TRUE(timagecollection::HasKindExtension(4, "m.avi"));
    {
        ScopedEdition md(EditionId::MD);
        EXPECT_TRUE(timagecollection::HasKindExtension(2, "anything"));
        EXPECT_TRUE(timagecollection::HasKindExtension(4, "m.mov"));
        EXPECT_EQ(diskkind::Jpg(), 0);
        EXPECT_EQ(diskkind::Cam(), -1);
        EXPECT_EQ(diskfilter::Default(), 27);
    }
    EXPECT_EQ(diskkind::Bit(diskkind::Cam()) | diskkind::Bit(diskkind::Jpg()) | diskkind::Bit(diskkind::Avi()), 19);
}

TEST(ImageCollection, OutOfRangeIndexesAndSearchResults)
{
    const QString dir = test::freshDir("coll-add");
    test::touchFiles(dir, {"a.jpg", "notes.txt", "12:30.jpg"});
    timagecollection c;
    c.AddFile(dir + "/12:30.jpg");
    EXPECT_EQ(c.DisplayName(1), "12:30.jpg");
    c.Clear();
    c.AddFile(dir + "/notes.txt");
    // The entry takes the spelling found on disk, and the file's kind comes out as 1 next to kind
    // 3 for notes.txt.
    c.AddFile(dir + "/A.JPG");  // an existing name in another case
    EXPECT_EQ(c.FileName(2), dir + "/a.jpg");
    EXPECT_EQ(kinds(c), "31");
    EXPECT_EQ(c.Folder(), QString());
    // An index outside 1..Count() gives kind 3, an empty name, "*error*" and size 0.
    EXPECT_EQ(c.KindOf(0), 3);
    EXPECT_EQ(c.KindOf(3), 3);
    EXPECT_EQ(c.FileName(0), QString());
    EXPECT_EQ(c.FileName(3), QString());
    EXPECT_EQ(c.DisplayName(3), "*error*");
    EXPECT_EQ(c.FileSize(1), 1);
    EXPECT_EQ(c.FileSize(9), 0);
    QFile::remove(dir + "/a.jpg");
    // The size is read from disk each time, so a removed file reports 0.
    EXPECT_EQ(c.FileSize(2), 0);

    try {
        c.AddFile(dir + "/gone.jpg");
        ADD_FAILURE();
    } catch (const Error& e) {
        // A failed AddFile throws "<path> does not exist" and leaves the entries as they were.
        EXPECT_EQ(e.message(), dir + "/gone.jpg does not exist");
    }
    EXPECT_EQ(c.Count(), 2);
    try {
        c.ScanFolder(dir + "/nowhere", 23);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), dir + "/nowhere does not exist");
    }
    EXPECT_EQ(c.Count(), 2);
}

TEST(ImageCollection, DateFolderNames)
{
    struct Case { const char* name; int y, m, d; };
    // Two-digit years 00 to 94 mean 2000 to 2094, and 95 to 99 mean 1995 to 1999. Month names
    // ignore case.
    const Case good[] = {{"01Jan00", 2000, 1, 1}, {"01Jan95", 1995, 1, 1}, {"31dec94", 2094, 12, 31},
                         {"29Feb00", 2000, 2, 29}, {"15Oct99", 1999, 10, 15}};
    for (const Case& k : good) {
        QDate d;
        ASSERT_TRUE(ParseDateFolderName(k.name, &d)) << k.name;
        EXPECT_EQ(d, QDate(k.y, k.m, k.d)) << k.name;
    }
    // Rejected names include impossible days such as 31Feb and 31Apr, 29Feb in 2001, day 00, an
    // unknown month, and letters where digits belong.
    for (const char* bad : {"31Feb01", "12Xyz01", "31Apr00", "xxJan00", "01Janxx", "00Jan00", "29Feb01"}) {
        QDate d;
        EXPECT_FALSE(ParseDateFolderName(bad, &d)) << bad;
    }
    EXPECT_TRUE(DateFolderIsLater("/p/02Jan00", "/p/01Jan00"));
    EXPECT_FALSE(DateFolderIsLater("/p/01Jan00", "/p/01Jan00"));
    EXPECT_FALSE(DateFolderIsLater("/p/..", "/p/01Jan00"));
    EXPECT_FALSE(DateFolderIsLater("/p/02Jan000", "/p/01Jan00"));
    EXPECT_FALSE(DateFolderIsLater("/p/31Feb01", "/p/01Jan00"));

    // Invalid date names never move.
    const QString dir = test::freshDir("coll-baddate");
    test::makeDirs(dir, {"31Feb05", "31Jan01", "12Xyz01"});
    timagecollection c;
    c.ScanFolder(dir, 4);
    // Name order is kept, because 31Jan01 has no date folder to pass.
    EXPECT_EQ(names(c), QStringList({"..", "12Xyz01", "31Feb05", "31Jan01"}));
}
