/*
 * Exercises tregconfig, which keeps each settings record as a binary file in a settings folder and
 * keeps passwords in separate protected values instead of inside the records. Tests read into
 * default-constructed records, write them back, and inspect the folder's raw bytes. anyFileHolds
 * lets a test search for a clear password anywhere under the temporary root. Reads fall back to
 * defaults on values that are missing, empty, too long or of the wrong kind, and damaged values
 * must not crash a read.
 */
#include "app/regconfig.h"
#include "platform/error.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include <random>

using namespace lumvane;
using lumvane::test::writeFile;
using lumvane::test::readFile;

namespace {

// True when any file under the folder holds the text.
bool anyFileHolds(const QString& folder, const QByteArray& text)
{
    // Hidden files and subfolders are included, so a password cannot escape the search by sitting
    // in a dot-file or a nested folder.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (readFile(it.next()).contains(text))
            return true;
    return false;
}

struct Store {
    // Each Store gets its own fresh folder, so tests never see each other's values. The folder is
    // only created in the constructor body, after reg has been built from its path.
    QString folder = test::freshDir("store") + "/Lumvane";
    tregconfig reg{folder};
    Store() { QDir().mkpath(folder); }
};

} // namespace

TEST(RegConfig, FreshAccountReadsDefaultsAndWritesAllSevenValues)
{
    Store s;
    kx::tconfigdata config;
    kx::tftpconfigdata ftp;
    kx::tautocapturedata autocap;
    kx::tcapdata cap;
    kx::textradata extra;
    kx::tdiskmandata disk;
    kx::tcontactdata contact;
    // With no files present, every read yields the built-in default. The comparisons below check
    // this for four of the records, and the EXTRA default is all zero.
    s.reg.ReadConfig(config);
    s.reg.ReadFtpConfig(ftp);
    s.reg.ReadAutoCapture(autocap);
    s.reg.ReadCapData(cap);
    s.reg.ReadExtra(extra);
    s.reg.ReadDiskMan(disk);
    s.reg.ReadContact(contact);
    EXPECT_EQ(recordBytes(config), recordBytes(kx::defaultConfigData()));
    EXPECT_EQ(recordBytes(ftp), recordBytes(kx::defaultFtpConfigData()));
    EXPECT_EQ(recordBytes(extra), QByteArray(788, '\0'));
    EXPECT_EQ(recordBytes(contact), recordBytes(kx::defaultContactData()));

    s.reg.WriteConfig(config);
    s.reg.WriteCapData(cap);
    s.reg.WriteFtpConfig(ftp);
    s.reg.WriteAutoCapture(autocap);
    s.reg.WriteExtra(extra);
    s.reg.WriteDiskMan(disk);
    s.reg.WriteContact(contact);
    // The seven records produce ten files because each of the three passwords goes to its own
    // value. entryList is sorted by name, so the list is given in alphabetical order.
    const QStringList expected = {"AUTOCAPTURE.bin", "CAPDATA.bin",    "CONFIGD5.bin",  "CONTACTD5.bin",
                                  "DIALUPPASSWORD.bin", "DISKMAN.bin", "EXTRA.bin", "FIREWALLPASSWORD.bin",
                                  "FTPCONFIG.bin", "FTPPASSWORD.bin"};
    EXPECT_EQ(QDir(s.folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    EXPECT_EQ(QFile(s.folder + "/CONFIGD5.bin").size(), 2816);
    EXPECT_EQ(QFile(s.folder + "/EXTRA.bin").size(), 788);
}

TEST(RegConfig, ShortValueReplacesOnlyTheFirstBytesAndBadValuesAreIgnoredWhole)
{
    Store s;
    const QByteArray defaults = recordBytes(kx::defaultConfigData());
    struct Case {
        const char* what;
        const char* file;
        QByteArray stored;
        QByteArray expected;
    };
    const QByteArray hundred(100, '\x11');
    // A value shorter than the record overlays only its first bytes: 100 bytes of 0x11, then the
    // defaults from byte 100 onward. A value one byte longer than 2816, a value with the .sz
    // suffix, or an empty value leaves the whole record at its defaults.
    const Case cases[] = {
        {"100 bytes", "CONFIGD5.bin", hundred, hundred + defaults.mid(100)},
        {"2817 bytes", "CONFIGD5.bin", QByteArray(2817, '\x11'), defaults},
        {"a string value", "CONFIGD5.sz", hundred, defaults},
        {"empty", "configd5.bin", QByteArray(), defaults},
    };
    for (const Case& c : cases) {
        // The folder is emptied between cases, so a file from an earlier case cannot be read
        // instead.
        QDir(s.folder).removeRecursively();
        QDir().mkpath(s.folder);
        writeFile(s.folder + "/" + c.file, c.stored);
        kx::tconfigdata config;
        s.reg.ReadConfig(config);
        EXPECT_EQ(recordBytes(config), c.expected) << c.what;
    }
}

TEST(RegConfig, ClearTextPasswordIsReadAndMovedIntoItsProtectedValue)
{
    Store s;
    kx::tftpconfigdata old = kx::defaultFtpConfigData();
    // These older records hold their passwords as clear text inside the record. Reading them must
    // still return the passwords.
    old.dialUpPassword.set("dialpw-1");
    old.firewallPassword.set("firepw-2");
    writeFile(s.folder + "/FTPCONFIG.bin", recordBytes(old));
    kx::tconfigdata oldConfig = kx::defaultConfigData();
    oldConfig.lumvane.ftpPassword.set("ftppw-3");
    writeFile(s.folder + "/CONFIGD5.bin", recordBytes(oldConfig));

    kx::tftpconfigdata ftp;
    kx::tconfigdata config;
    s.reg.ReadFtpConfig(ftp);
    s.reg.ReadConfig(config);
    EXPECT_EQ(ftp.dialUpPassword.text(), "dialpw-1");
    EXPECT_EQ(ftp.firewallPassword.text(), "firepw-2");
    EXPECT_EQ(config.lumvane.ftpPassword.text(), "ftppw-3");

    s.reg.WriteFtpConfig(ftp);
    s.reg.WriteConfig(config);
    EXPECT_EQ(ftp.dialUpPassword.text(), "dialpw-1"); // the caller's record keeps it
    for (const char* pw : {"dialpw-1", "firepw-2", "ftppw-3"})
        EXPECT_FALSE(anyFileHolds(test::tempRoot(), pw)) << pw;
    const QByteArray stored = readFile(s.folder + "/FTPCONFIG.bin");
    // In the stored record, the 33 bytes at each of the two password offsets must be all zero
    // after the write.
    EXPECT_EQ(stored.mid(389, 33), QByteArray(33, '\0'));
    EXPECT_EQ(stored.mid(268, 33), QByteArray(33, '\0'));

    // Read back: byte for byte what was written, passwords included.
    kx::tftpconfigdata again;
    kx::tconfigdata configAgain;
    s.reg.ReadFtpConfig(again);
    s.reg.ReadConfig(configAgain);
    // Reading back puts the protected passwords into the records again, so the records equal the
    // in-memory ones byte for byte.
    EXPECT_EQ(recordBytes(again), recordBytes(ftp));
    EXPECT_EQ(recordBytes(configAgain), recordBytes(config));
}

TEST(RegConfig, UnopenableProtectedValueLeavesTheRecordsText)
{
    Store s;
    kx::tftpconfigdata ftp = kx::defaultFtpConfigData();
    ftp.dialUpPassword.set("mine");
    s.reg.WriteFtpConfig(ftp);
    // Another user's (or a damaged) value does not open: the field is empty.
    writeFile(s.folder + "/DIALUPPASSWORD.bin", QByteArray(60, 'x'));
    kx::tftpconfigdata read;
    s.reg.ReadFtpConfig(read);
    // A protected value that does not open gives an empty field rather than an error. The firewall
    // password was never set, so it reads as empty too.
    EXPECT_TRUE(read.dialUpPassword.isEmpty());
    EXPECT_EQ(read.firewallPassword.text(), "");
}

TEST(RegConfig, DamagedValuesNeverCrash)
{
    Store s;
    // The fixed seed makes the junk the same on every run, so any crash can be reproduced.
    std::mt19937 rng(7);
    for (int round = 0; round < 50; ++round) {
        for (const char* name : {"CONFIGD5", "FTPCONFIG", "CAPDATA", "EXTRA", "DISKMAN", "CONTACTD5",
                                 "AUTOCAPTURE", "FTPPASSWORD", "DIALUPPASSWORD"}) {
            // Each value gets 0 to 2999 random bytes. Those lengths can fall below, at or above
            // each record's size.
            QByteArray junk(int(rng() % 3000), '\0');
            for (auto& c : junk)
                c = char(rng());
            writeFile(s.folder + "/" + name + ".bin", junk);
        }
        kx::tconfigdata config;
        kx::tftpconfigdata ftp;
        kx::textradata extra;
        s.reg.ReadConfig(config);
        s.reg.ReadFtpConfig(ftp);
        s.reg.ReadExtra(extra);
        // Whatever the junk, the string fields read back within the bounds checked here.
        EXPECT_LE(config.portName.bytes().size(), 5);
        EXPECT_LE(extra.browserFolder.text().toUtf8().size(), 255 * 3);
    }
}

TEST(RegConfig, FailedProtectionStoresNoClearTextAndNoOlderPassword)
{
    Store s;
    kx::tftpconfigdata ftp = kx::defaultFtpConfigData();
    ftp.dialUpPassword.set("older-pw");
    s.reg.WriteFtpConfig(ftp);

    // The user's key cannot be read or made: the close reports the failure.
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    const QString blocked = test::freshDir("blocked-data") + "/file";
    writeFile(blocked, "not a folder");
    ::setenv("XDG_DATA_HOME", QFile::encodeName(blocked).constData(), 1);
    ftp.dialUpPassword.set("newer-pw");
    EXPECT_THROW(s.reg.WriteFtpConfig(ftp), Error);
    ::setenv("XDG_DATA_HOME", savedData.constData(), 1);

    EXPECT_FALSE(anyFileHolds(test::tempRoot(), "newer-pw"));
    // The failed write still leaves FTPCONFIG.bin at its full 424 bytes.
    EXPECT_EQ(QFile(s.folder + "/FTPCONFIG.bin").size(), 424);
    // The older password must not come back in place of the one the user set.
    kx::tftpconfigdata read;
    s.reg.ReadFtpConfig(read);
    EXPECT_TRUE(read.dialUpPassword.isEmpty()) << read.dialUpPassword.text().toStdString();
}
