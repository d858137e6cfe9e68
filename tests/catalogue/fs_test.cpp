/*
 * Tests the platform file layer against real folders: mask matching, listing, lookups that ignore
 * case, rename without replace, atomic and replacing writes, folder walks and names kept as raw
 * bytes. Each test makes its own folder with test::freshDir. The only state shared between tests
 * is the lookup observer, and its test clears that observer before it checks its results.
 */
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/fs_lookup.h"
#include "platform/replacingfile.h"
#include "platform/fs_names.h"
#include "tests/catalogue/helpers.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

using namespace lumvane;

TEST(Fs, MaskMatchingIgnoresCase)
{
    // The mask must cover the whole name. "a.jpg.txt" fails against "*.jpg", and "?" stands for
    // exactly one character, so "dsc12.cam" fails. "*.*" needs a dot, so "abc" fails, while the
    // empty name still matches "*".
    struct Case { const char* name; const char* mask; bool match; };
    const Case cases[] = {
        {"a.jpg", "*.jpg", true},      {"B.JPG", "*.jpg", true},   {"c.JpG", "*.JPG", true},
        {"a.jpeg", "*.jpg", false},    {"a.jpg.txt", "*.jpg", false}, {".jpg", "*.jpg", true},
        {"dsc1.cam", "dsc?.CAM", true}, {"dsc12.cam", "dsc?.cam", false}, {"x", "*", true},
        {"ab", "a*b*", true},          {"", "*", true},             {"abc", "*.*", false},
        {"a.b.c", "*.*", true},        {"aXbXc", "a*b*c", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fs::matchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST(Fs, ListingSkipsHiddenEntriesAndNeverTakesLinksForFolders)
{
    const QString dir = test::freshDir("fs-list");
    test::touchFiles(dir, {"a.jpg", "B.JPG", ".hidden.jpg", "c.txt"});
    test::makeDirs(dir, {"sub", ".hid"});
    // A symlink's target is taken relative to the link's own folder, so "a.jpg" here points at
    // dir/a.jpg.
    ASSERT_EQ(::symlink("a.jpg", QFile::encodeName(dir + "/link.jpg").constData()), 0);
    ASSERT_EQ(::symlink("sub", QFile::encodeName(dir + "/linkdir").constData()), 0);

    QStringList files = fs::listFiles(dir, "*.JPG");
    files.sort();
    // The link to a file counts as a file, ".hidden.jpg" is dropped although it matches the mask,
    // and "c.txt" fails the mask.
    EXPECT_EQ(files, QStringList({"B.JPG", "a.jpg", "link.jpg"}));

    QStringList subs = fs::listSubfolders(dir);
    subs.sort();
    EXPECT_EQ(subs, QStringList({"..", "sub"}));
    EXPECT_FALSE(fs::listSubfolders("/").contains(".."));
    EXPECT_TRUE(fs::isHidden(dir, ".hid"));
    EXPECT_FALSE(fs::isHidden(dir, "sub"));
}

TEST(Fs, ExistingPathMatchesTheLastPartWithoutRegardToCase)
{
    const QString dir = test::freshDir("fs-exist");
    test::touchFiles(dir, {"Photo.KXJ"});
    EXPECT_EQ(fs::existingPath(dir + "/Photo.KXJ"), dir + "/Photo.KXJ");
    // Only the last part is compared without regard to case, and the result carries the spelling
    // found on disk.
    EXPECT_EQ(fs::existingPath(dir + "/photo.kxj"), dir + "/Photo.KXJ");
    EXPECT_EQ(fs::existingPath(dir + "/other.kxj"), QString());
    EXPECT_EQ(fs::existingPath(QString()), QString());
}

TEST(Fs, AnyOfSeveralNamesIsFoundWithoutRegardToCaseInEveryFolderAsked)
{
    const QString a = test::freshDir("fs-any-a");
    const QString b = test::freshDir("fs-any-b");
    test::touchFiles(a, {"Photo.KXJ", "img001.jpg"});
    test::touchFiles(b, {"IMG002.Avi"});
    struct Case { QStringList paths; bool found; };
    // A name counts only in its own folder: b holds just IMG002.Avi, so a's names are not found
    // there. A missing parent folder, an empty path or an empty list each give false.
    const Case cases[] = {
        {{a + "/Photo.KXJ"}, true},
        {{a + "/none.jpg", a + "/IMG001.JPG"}, true},
        {{a + "/img002.avi", b + "/img002.avi"}, true},
        {{a + "/img002.avi", b + "/img001.jpg", b + "/Photo.KXJ"}, false},
        {{a + "/none/Photo.KXJ", a + "/missing/"}, false},
        {{QString(), a + "/none.jpg"}, false},
        {{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fs::anyExistsIgnoringCase(c.paths), c.found) << c.paths.join(' ').toStdString();
}

TEST(Fs, EveryNameLookedUpIsShownToTheObserverWhichMayEndTheWork)
{
    const QString dir = test::freshDir("fs-observed");
    test::touchFiles(dir, {"Photo.KXJ"});
    QStringList seen;
    fs::setLookupObserver([&](const QString& path) {
        // The observer gets the full path, and mid(dir.size() + 1) strips the folder and its
        // slash.
        seen.append(path.mid(dir.size() + 1));
        if (path.endsWith("stop"))
            throw Error("seen enough");
    });
    fs::existingPath(dir + "/photo.kxj");
    fs::existsIgnoringCase(dir + "/one");
    fs::anyExistsIgnoringCase({dir + "/two", dir + "/three"});
    EXPECT_THROW(fs::existsIgnoringCase(dir + "/stop"), Error);
    // An empty function removes the observer, so "after" is not recorded.
    fs::setLookupObserver({});
    fs::existsIgnoringCase(dir + "/after");
    // The observer is given the spelling asked for ("photo.kxj"), not the one found, and one call
    // per name in the order the names are listed.
    EXPECT_EQ(seen, (QStringList{"photo.kxj", "one", "two", "three", "stop"}));
}

TEST(Fs, RenameNeverReplaces)
{
    const QString dir = test::freshDir("fs-rename");
    test::writeBytes(dir + "/a", "old a");
    test::writeBytes(dir + "/b", "old b");
    // Failure comes back as an errno value rather than an exception, and neither file changes.
    // Success returns 0 and the source name is gone.
    EXPECT_EQ(fs::renameNoReplace(dir + "/a", dir + "/b"), EEXIST);
    EXPECT_EQ(test::readBytes(dir + "/b"), "old b");
    EXPECT_EQ(test::readBytes(dir + "/a"), "old a");
    EXPECT_EQ(fs::renameNoReplace(dir + "/a", dir + "/c"), 0);
    EXPECT_EQ(test::readBytes(dir + "/c"), "old a");
    EXPECT_FALSE(QFile::exists(dir + "/a"));
}

TEST(Fs, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile)
{
    const QString dir = test::freshDir("fs-atomic");
    fs::writeFileAtomic(dir + "/p.KXJ", "first", true);
    fs::writeFileAtomic(dir + "/p.KXJ", "second", true);
    EXPECT_EQ(test::readBytes(dir + "/p.KXJ"), "second");
    // QDir::Hidden is included so that a leftover dot-named temporary would show up here.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList({"p.KXJ"}));

    // A folder that cannot be written to: the error names the file.
    try {
        fs::writeFileAtomic(dir + "/missing/p.KXJ", "lost", true);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(dir + "/missing/p.KXJ")) << e.what();
    }
}

TEST(Fs, AFileWrittenBesideTakesItsNameOnlyWhenCommitted)
{
    const QString dir = test::freshDir("fs-beside");
    const QString target = dir + "/movie.avi";
    test::writeFile(target, "older");
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const auto files = [&] { return QDir(dir).entryList(QDir::Files | QDir::Hidden); };
    // Ended without a commit: nothing changes.
    {
        fs::ReplacingFile file(target);
        file.write("newer, but never whole");
        EXPECT_EQ(files().size(), 2);
        // While it is open, the temporary sits beside the target as a hidden ".movie.avi." file,
        // which is why the listing holds two files.
        EXPECT_TRUE(file.temporaryPath().startsWith(dir + "/.movie.avi.")) << file.temporaryPath().toStdString();
    }
    // Leaving scope without a commit removed the temporary and kept the target.
    EXPECT_EQ(files(), QStringList{"movie.avi"});
    {
        fs::ReplacingFile file(target);
        file.write("newer, but dropped");
        file.discard();
        EXPECT_EQ(files(), QStringList{"movie.avi"});
    }
    EXPECT_EQ(test::readBytes(target), "older");
    {
        fs::ReplacingFile file(target);
        file.write("newer");
        file.commit();
    }
    EXPECT_EQ(test::readBytes(target), "newer");
    EXPECT_EQ(test::fileMode(target), 0600);
    EXPECT_EQ(files(), QStringList{"movie.avi"});

    // A file that must be new is not put over one of another spelling.
    fs::ReplacingFile other(dir + "/MOVIE.AVI");
    other.write("other");
    try {
        other.commit(true, false, false);
        ADD_FAILURE() << "no error";
    } catch (const fs::FileError& e) {
        EXPECT_EQ(e.code(), EEXIST);
        EXPECT_TRUE(e.message().startsWith("Cannot create file \"" + dir + "/MOVIE.AVI\". ")) << e.what();
    }
    // "other" is still in scope, yet its temporary is gone after the failed commit.
    EXPECT_EQ(files(), QStringList{"movie.avi"});
}

TEST(Fs, WalkNeverFollowsSymbolicLinks)
{
    const QString dir = test::freshDir("fs-walk");
    test::makeDirs(dir, {"a/b", "c", ".hidden"});
    // The link points back at dir/a, so a walk that followed it would loop.
    ASSERT_EQ(::symlink("..", QFile::encodeName(dir + "/a/b/loop").constData()), 0);
    QStringList seen;
    fs::walkFolders(dir, [&](const QString& f) {
        seen.append(f.mid(dir.size()));
        return true;
    });
    seen.sort();
    // The starting folder is reported as "" after the prefix is cut, and ".hidden" is never
    // entered.
    EXPECT_EQ(seen, QStringList({"", "/a", "/a/b", "/c"}));

    int visits = 0;
    // A false return ends the walk. The first call returns true (1 < 2) and the second returns
    // false, so there are exactly two visits.
    fs::walkFolders(dir, [&](const QString&) { return ++visits < 2; });
    EXPECT_EQ(visits, 2);
}

TEST(Fs, NamesThatAreNotUtf8KeepTheirBytes)
{
    const struct {
        QByteArray bytes;
        // A count shows each byte of an invalid sequence became one character. "\xc0\xaf.jpg"
        // gives 2 + 4 = 6, and "a\xc3\xa9\xe9\xc3\xa9" gives a, é, one for \xe9 and é = 4.
        int characters; // -1: valid UTF-8, so the text is the plain decoding
    } cases[] = {
        {"plain.jpg", -1},
        {"caf\xc3\xa9 \xf0\x9f\x93\xb7.jpg", -1},
        {"caf\xe9.jpg", 8},          // Latin-1
        {"\xff\xfe", 2},
        {"\xc0\xaf.jpg", 6},         // over-long "/"
        {"\xed\xa0\x80x", 4},        // an encoded surrogate
        {"\xe2\x82", 2},             // cut short
        {"\xf4\x90\x80\x80", 4},     // past U+10FFFF
        {"a\xc3\xa9\xe9\xc3\xa9", 4}, // valid and invalid mixed
    };
    for (const auto& c : cases) {
        const QString name = fs::decodeName(c.bytes);
        // Whatever the bytes, encoding the decoded text gives back exactly the same bytes.
        EXPECT_EQ(fs::encodeName(name), c.bytes) << c.bytes.toHex().constData();
        if (c.characters < 0) {
            EXPECT_EQ(name, QString::fromUtf8(c.bytes)) << c.bytes.toHex().constData();
        } else {
            EXPECT_EQ(name.size(), c.characters) << c.bytes.toHex().constData();
        }
    }
    // Two different byte names never give the same text.
    EXPECT_NE(fs::decodeName("\xe9"), fs::decodeName("\xc3\xa9"));

    // Listed, sized, read, found and removed by that name.
    const QString dir = test::freshDir("fs-bytes");
    // The file is made with raw bytes through fopen, so the name never passes through the layer
    // under test.
    const QByteArray raw = QFile::encodeName(dir) + "/caf\xe9.jpg";
    FILE* f = std::fopen(raw.constData(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("picture", f);
    std::fclose(f);
    const QStringList listed = fs::listFiles(dir, "*.jpg");
    ASSERT_EQ(listed.size(), 1);
    const QString path = dir + "/" + listed[0];
    EXPECT_EQ(fs::fileSize(path), 7);
    EXPECT_EQ(fs::readWholeFile(path), "picture");
    // "CAF" plus the rest of the listed name still finds the file, so ignoring case works on text
    // that came from invalid bytes.
    EXPECT_EQ(fs::existingPath(dir + "/CAF" + listed[0].mid(3)), path);
    EXPECT_TRUE(fs::removeFile(path));
    EXPECT_FALSE(fs::isFile(path));
}

TEST(Fs, AFileThatCannotBeReadSaysSo)
{
    const QString dir = test::freshDir("fs-read");
    // A folder with a picture's name makes the read fail with "Is a directory".
    QDir().mkpath(dir + "/folder.jpg");
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {dir + "/missing.jpg", "Cannot open file \"" + dir + "/missing.jpg\". No such file or directory"},
        {dir + "/folder.jpg", "Cannot open file \"" + dir + "/folder.jpg\". Is a directory"},
    };
    for (const auto& c : cases) {
        try {
            fs::readWholeFile(c.path);
            ADD_FAILURE() << "read " << qPrintable(c.path);
        } catch (const Error& e) {
            // The message is "Cannot open file" with the quoted path, followed by the system's
            // error text.
            EXPECT_EQ(e.message(), c.message);
        }
    }
}
