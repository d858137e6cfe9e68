/*
 * Tests the settings key store. Each value is a file in a per-edition folder under the XDG config
 * directory, named after the value with a suffix for its type; a write goes through a temporary
 * file and replaces other spellings of the name. readRecord fills a fixed-size buffer from a
 * stored record or from defaults, and leaves the key closed afterwards. Protected values use a
 * 32-byte key file at secret::keyPath() and never hold the clear text. They do not open under
 * another name or after tampering. Failed writes leave no file behind, and opening a key clears
 * temporaries that no process still holds a lock on.
 */
#include "platform/edition.h"
#include "platform/error.h"
#include "platform/settings/secret.h"
#include "platform/settings/settings_key.h"
#include "platform/xdg.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lumvane;
using lumvane::test::writeFile;
using lumvane::test::readFile;

using lumvane::test::fileMode;

TEST(SettingsKey, EachEditionHasItsOwnFolder)
{
    // Each edition id maps to its own folder name under the config directory.
    for (auto [id, key] : {std::pair{EditionId::KX, "Lumvane"}, std::pair{EditionId::MD, "USBLumvane"},
                           std::pair{EditionId::FN, "FNLumvane"}}) {
        // The edition is switched for one loop pass only.
        ScopedEdition edition(id);
        EXPECT_EQ(SettingsKey().folder(), xdg::configDir() + "/" + key);
    }
}

TEST(SettingsKey, WritesPrivateFilesAtomicallyAndReplacesOtherSpellings)
{
    const QString folder = test::freshDir("key") + "/Lumvane";
    SettingsKey key(folder);
    key.open();
    // open() makes the folder private, mode 0700.
    EXPECT_EQ(fileMode(folder), 0700);
    // A lower-case .BIN spelling and a .txt file of another type both exist; the write below
    // removes both.
    writeFile(folder + "/configd5.BIN", "old");
    writeFile(folder + "/ConfigD5.txt", "other type");
    // The data holds a zero byte, so its length of 3 is given explicitly.
    key.writeBinary("CONFIGD5", QByteArray("\x01\x00\x02", 3));
    // One file is left, named as given with a lower-case suffix.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"CONFIGD5.bin"}));
    EXPECT_EQ(readFile(folder + "/CONFIGD5.bin"), QByteArray("\x01\x00\x02", 3));
    EXPECT_EQ(fileMode(folder + "/CONFIGD5.bin"), 0600);
}

TEST(SettingsKey, RecordReadFollowsTheDefaultRule)
{
    const QString folder = test::freshDir("key") + "/Lumvane";
    SettingsKey key(folder);
    const QByteArray defaults("ABCDEFGH");
    struct Case {
        const char* what;
        const char* fileName; // nullptr: no value
        QByteArray stored;
        QByteArray expected;
    };
    // Stored data no longer than the buffer overwrites its first bytes and defaults fill the rest
    // ("xyz" gives "xyzDEFGH"). Empty or longer data is ignored, and only a .bin suffix, in any
    // case, counts.
    const Case cases[] = {
        {"missing", nullptr, {}, "ABCDEFGH"},
        {"empty", "REC.bin", "", "ABCDEFGH"},
        {"shorter replaces the first bytes", "REC.bin", "xyz", "xyzDEFGH"},
        {"name in another case", "rec.Bin", "12345678", "12345678"},
        {"one byte too long is ignored whole", "REC.bin", "123456789", "ABCDEFGH"},
        {"another type is ignored", "REC.str", "xyz", "ABCDEFGH"},
        {"no suffix is another type", "REC", "xyz", "ABCDEFGH"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty folder.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        if (c.fileName)
            writeFile(folder + "/" + c.fileName, c.stored);
        // The buffer is prefilled with '?', so any byte that was neither read nor defaulted would
        // show.
        QByteArray buffer(8, '?');
        readRecord(key, "REC", buffer.data(), buffer.size(), defaults.constData());
        EXPECT_EQ(buffer, c.expected) << c.what;
        // readRecord opens the key itself and closes it again.
        EXPECT_FALSE(key.isOpen()) << c.what;
    }
}

TEST(SettingsKey, FolderThatCannotBeMadeFailsToOpen)
{
    const QString base = test::freshDir("key");
    // A plain file in the folder's place makes creating the folder fail.
    writeFile(base + "/Lumvane", "a file where the folder should be");
    SettingsKey key(base + "/Lumvane");
    try {
        key.open();
        FAIL() << "opened";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Registry open key failed");
    }
    QByteArray buffer(4, '?');
    // readRecord throws for the same reason, and the key is still closed after the failure.
    EXPECT_THROW(readRecord(key, "REC", buffer.data(), 4, "dflt"), Error);
    EXPECT_FALSE(key.isOpen());
}

TEST(SettingsKey, ProtectedValuesNeverHoldTheClearTextAndBindTheName)
{
    const QString folder = test::freshDir("key") + "/Lumvane";
    SettingsKey key(folder);
    OpenedKey opened(key);
    key.writeProtected("FTPPASSWORD", "s3cret-pw");
    const QByteArray stored = readFile(folder + "/FTPPASSWORD.bin");
    // The stored bytes do not contain the clear text.
    EXPECT_FALSE(stored.contains("s3cret-pw"));
    EXPECT_EQ(key.readProtected("FTPPASSWORD", 40), QByteArray("s3cret-pw"));
    EXPECT_EQ(fileMode(secret::keyPath()), 0600);
    // The key file is private and 32 bytes long.
    EXPECT_EQ(QFileInfo(secret::keyPath()).size(), 32);

    // Copied under another name it does not open.
    writeFile(folder + "/DIALUPPASSWORD.bin", stored);
    // A protected value copied under another name reads back nothing and does not throw.
    EXPECT_FALSE(key.readProtected("DIALUPPASSWORD", 40));
    // Tampered bytes do not open.
    QByteArray bad = stored;
    // Flips the lowest bit of the last stored byte.
    bad[bad.size() - 1] = char(bad[bad.size() - 1] ^ 1);
    writeFile(folder + "/FTPPASSWORD.bin", bad);
    EXPECT_FALSE(key.readProtected("FTPPASSWORD", 40));
}

TEST(SettingsKey, DamagedSecretKeyIsReplacedAndOldValuesNoLongerOpen)
{
    const QString folder = test::freshDir("key") + "/Lumvane";
    SettingsKey key(folder);
    OpenedKey opened(key);
    key.writeProtected("FIREWALLPASSWORD", "pw");
    // The key file is cut to 5 bytes, so it is no longer a usable key.
    writeFile(secret::keyPath(), "short");
    // Old values fail to open; the next write puts a new key in place and reads back under it.
    EXPECT_FALSE(key.readProtected("FIREWALLPASSWORD", 40));
    key.writeProtected("FIREWALLPASSWORD", "pw2");
    EXPECT_EQ(key.readProtected("FIREWALLPASSWORD", 40), QByteArray("pw2"));
}

TEST(SettingsKey, ProtectionFailureStoresNothingAndDropsTheOlderValue)
{
    const QString folder = test::freshDir("key") + "/Lumvane";
    SettingsKey key(folder);
    OpenedKey opened(key);
    key.writeProtected("DIALUPPASSWORD", "older");
    ASSERT_TRUE(QFile::exists(folder + "/DIALUPPASSWORD.bin"));
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    // XDG_DATA_HOME pointed at a plain file leaves no place for the key file, so protection fails.
    const QString blocked = test::freshDir("data") + "/file";
    writeFile(blocked, "not a folder");
    ::setenv("XDG_DATA_HOME", QFile::encodeName(blocked).constData(), 1);
    EXPECT_THROW(key.writeProtected("DIALUPPASSWORD", "clear"), Error);
    ::setenv("XDG_DATA_HOME", savedData.constData(), 1);
    // The failed write also removes the older value instead of leaving it behind.
    EXPECT_FALSE(QFile::exists(folder + "/DIALUPPASSWORD.bin"));
}

TEST(SettingsKey, FilesThatAreNotPlainFilesAreNeverWaitedOn)
{
    // A pipe in place of the key or of a value would block a plain open for
    // ever: the key is replaced, the value counts as one of another type.
    const QString folder = test::freshDir("key") + "/Lumvane";
    SettingsKey key(folder);
    OpenedKey opened(key);
    // The data folder has to exist before a FIFO can be made at the key path.
    ASSERT_TRUE(xdg::makePrivateDir(xdg::dataDir()));
    QFile::remove(secret::keyPath());
    // A FIFO in place of the key file would block an ordinary open.
    ASSERT_EQ(::mkfifo(QFile::encodeName(secret::keyPath()).constData(), 0600), 0);
    key.writeProtected("FTPPASSWORD", "pw");
    EXPECT_EQ(key.readProtected("FTPPASSWORD", 40), QByteArray("pw"));
    // The FIFO was replaced by a regular 32-byte key.
    EXPECT_EQ(QFileInfo(secret::keyPath()).size(), 32);

    // A FIFO named REC.bin counts as another type, so readRecord returns the defaults without
    // waiting.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/REC.bin").constData(), 0600), 0);
    QByteArray buffer(4, '?');
    readRecord(key, "REC", buffer.data(), 4, "dflt");
    EXPECT_EQ(buffer, "dflt");
}

TEST(SettingsKey, StartUpRemovesTheTemporaryFilesOfWritesThatNeverEnded)
{
    const QString folder = test::freshDir("key") + "/Lumvane";
    QDir().mkpath(folder);
    // Left by runs killed between writing and renaming a value.
    const QStringList stale = {".CONFIGD5.bin.a1B2c3", ".EXTRA.bin.ZZZZZZ", ".FTPPASSWORD.bin.x0x0x0"};
    for (const QString& name : stale)
        writeFile(folder + "/" + name, "half a record");
    // A write that another running program has under way, and files that
    // are no temporaries.
    const QString busy = folder + "/.DISKMAN.bin.Q9q9Q9";
    writeFile(busy, "being written");
    // An exclusive flock marks this temporary as still being written, so the cleanup leaves it
    // alone.
    const int busyFd = ::open(QFile::encodeName(busy).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busyFd, 0);
    ASSERT_EQ(::flock(busyFd, LOCK_EX), 0);
    // None of these match the pattern: ".hidden" has no suffix, ".CAPDATA.bin.short" ends in five
    // characters, and "EXTRA.bin.ABCDEF" has no leading dot.
    const QStringList kept = {"CONFIGD5.bin", ".hidden", ".CAPDATA.bin.short", "EXTRA.bin.ABCDEF"};
    for (const QString& name : kept)
        writeFile(folder + "/" + name, "keep");

    SettingsKey key(folder);
    QByteArray buffer(4, '?');
    // This read opens the key, which removes the stale temporaries.
    readRecord(key, "CONFIGD5", buffer.data(), 4, "dflt");
    EXPECT_EQ(buffer, "keep");
    QStringList expected = kept + QStringList{".DISKMAN.bin.Q9q9Q9"};
    expected.sort();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    ::close(busyFd);

    // Writing still works with its own temporary file and leaves none behind.
    key.open();
    // The write makes its own temporary and renames it, so only CAPDATA.bin is new.
    key.writeBinary("CAPDATA", "new");
    key.close();
    expected = kept + QStringList{".DISKMAN.bin.Q9q9Q9", "CAPDATA.bin"};
    expected.sort();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    // The next run clears the write that has since ended without a rename.
    SettingsKey nextRun(folder);
    // Closing busyFd released the lock, so this open removes that temporary.
    nextRun.open();
    EXPECT_FALSE(QFile::exists(busy));
}

TEST(SettingsKey, AFailedWriteNamesTheValueAndTheSystemsReason)
{
    const QString folder = test::freshDir("key") + "/Lumvane";
    SettingsKey key(folder);
    OpenedKey opened(key);
    // A folder at the value's path makes the final step fail with EISDIR.
    QDir().mkpath(folder + "/EXTRA.bin"); // a folder where the value goes
    try {
        key.writeBinary("EXTRA", "x");
        FAIL() << "written";
    } catch (const Error& e) {
        // The message names the value and adds the system's text for the error.
        EXPECT_EQ(e.message(), "Failed to set data for 'EXTRA': Is a directory");
    }
    // Nothing is left behind, not even the write's temporary file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
}
