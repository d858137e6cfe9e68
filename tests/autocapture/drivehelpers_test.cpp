/*
 * Exercises the card-drive helpers on real folders built under fresh temporary directories:
 * listing numbered DCIM folders and their files, reading a file's size, emptying a tree, copying
 * one, and judging file names taken from a card. Each test builds its own dcim tree beside a
 * separate outside folder holding KEEP.JPG, then plants symbolic links in dcim that point outside.
 * The expectations check that links are not listed, sized or copied, and that KEEP.JPG survives
 * ClearFolder.
 */
#include "app/autocapture/drivehelpers.h"

#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace lumvane::test {
namespace {

class DriveHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both paths end in a slash, so names are joined by plain concatenation and match returned
        // paths that carry the slash too.
        dcim = freshDir(QStringLiteral("dcim")) + QLatin1Char('/');
        outside = freshDir(QStringLiteral("outside")) + QLatin1Char('/');
        writeFile(outside + "KEEP.JPG", "outside");
    }
    QString dcim;
    QString outside;
};

TEST_F(DriveHelpers, ListsNumberedFoldersAndTheirPicturesThenMovies)
{
    writeFile(dcim + "100CASIO/MOVI0001.AVI", "m");
    writeFile(dcim + "100CASIO/CIMG0002.jpg", "p");
    writeFile(dcim + "100CASIO/CIMG0003.JPG.txt", "t");
    writeFile(dcim + "100CASIO/.CIMG0004.JPG", "h");
    QDir().mkpath(dcim + "100CASIO/SUB.JPG");
    writeFile(dcim + "MISC/CIMG0005.JPG", "x");
    writeFile(dcim + ".9HIDDEN/CIMG0006.JPG", "x");
    ASSERT_TRUE(QFile::link(outside, dcim + "101LINK"));
    ASSERT_TRUE(QFile::link(outside + "KEEP.JPG", dcim + "100CASIO/LINK.JPG"));

    // The list starts non-empty to show ListNumberedFolders appends; of 100CASIO, MISC, .9HIDDEN
    // and the link 101LINK, only 100CASIO is added.
    QStringList folders{QStringLiteral("kept")};
    ListNumberedFolders(folders, dcim);
    EXPECT_EQ(folders, (QStringList{"kept", dcim + "100CASIO/"}));

    // The .txt, the hidden file, the SUB.JPG folder and the link are all dropped, and the picture
    // comes before the movie although the movie's name sorts first.
    EXPECT_EQ(ListDcimPictures(dcim), (QStringList{dcim + "100CASIO/CIMG0002.jpg", dcim + "100CASIO/MOVI0001.AVI"}));
    EXPECT_TRUE(ListDcimPictures(dcim + "missing/").isEmpty());
}

TEST_F(DriveHelpers, FileSizeOfReadOnlyMissingAndLinkedFiles)
{
    writeFile(dcim + "RO.JPG", "12345");
    QFile::setPermissions(dcim + "RO.JPG", QFile::ReadOwner);
    ASSERT_TRUE(QFile::link(outside + "KEEP.JPG", dcim + "LINK.JPG"));
    // Read-only permission does not stop the size read; a missing file, a link and a folder each
    // give -1.
    EXPECT_EQ(FileSizeOf(dcim + "RO.JPG"), 5);
    EXPECT_EQ(FileSizeOf(dcim + "NONE.JPG"), -1);
    EXPECT_EQ(FileSizeOf(dcim + "LINK.JPG"), -1);
    EXPECT_EQ(FileSizeOf(dcim), -1);
}

TEST_F(DriveHelpers, ClearFolderEmptiesTheTreeButNeverGoesThroughLinks)
{
    writeFile(dcim + "100CASIO/CIMG0001.JPG", "p");
    writeFile(dcim + "MISC/deeper/notes.txt", "n");
    QFile::setPermissions(dcim + "100CASIO/CIMG0001.JPG", QFile::ReadOwner);
    ASSERT_TRUE(QFile::link(outside, dcim + "101LINK"));

    // KEEP.JPG still existing afterwards shows the link 101LINK was not followed while the
    // read-only picture and MISC/deeper were removed.
    ClearFolder(dcim);

    EXPECT_TRUE(QFileInfo(dcim).isDir());
    EXPECT_FALSE(QFileInfo::exists(dcim + "100CASIO"));
    EXPECT_FALSE(QFileInfo::exists(dcim + "MISC"));
    EXPECT_TRUE(QFile::exists(outside + "KEEP.JPG"));
}

TEST_F(DriveHelpers, CopyFolderTreeSkipsLinksAndReportsEachCopy)
{
    writeFile(dcim + "100CASIO/CIMG0001.JPG", "picture");
    ASSERT_TRUE(QFile::link(outside + "KEEP.JPG", dcim + "100CASIO/LINK.JPG"));
    ASSERT_TRUE(QFile::link(outside, dcim + "101LINK"));
    const QString target = freshDir(QStringLiteral("target")) + QLatin1Char('/');
    QDir().mkpath(target + "100casio"); // an existing folder of another case is used as it is

    // One entry per copied file, source to target; both links are skipped, and names come out
    // lower-case inside the existing 100casio folder.
    const std::vector<CopiedFile> copied = CopyFolderTree(dcim, target);

    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0], (CopiedFile{dcim + "100CASIO/CIMG0001.JPG", target + "100casio/cimg0001.jpg"}));
    EXPECT_EQ(readFile(target + "100casio/cimg0001.jpg"), QByteArray("picture"));
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"100casio"});
}

TEST_F(DriveHelpers, CardNamesWithControlCharactersOrSeparatorsAreNotUsable)
{
    for (const char* bad : {"", "A\\B.JPG", "A\tB.JPG", "A\x7f.JPG", "A/B.JPG"})
        EXPECT_FALSE(UsableCardName(QString::fromLatin1(bad))) << bad;
    for (const char* good : {"CIMG0001.JPG", "my picture (1).jpg", "\xc3\xa9t\xc3\xa9.JPG"})
        EXPECT_TRUE(UsableCardName(QString::fromUtf8(good))) << good;
}

} // namespace
} // namespace lumvane::test
