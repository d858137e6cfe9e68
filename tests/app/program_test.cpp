// Starts the real kx-lumvane program with private settings folders, asks it
// to end with SIGTERM and looks at what it left behind.

#include "app/records/kx_records.h"
#include "tests/support/program_run.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

using namespace lumvane;
using lumvane::test::readFile;

namespace {

// Fixes the two names handed to the shared runner. startAndTerminate returns the program's exit
// status, which each test expects to be 0.
struct ProgramRun : test::ProgramRun {
    ProgramRun() : test::ProgramRun("program", "Lumvane") {}
    int startAndTerminate() { return test::ProgramRun::startAndTerminate(KX_LUMVANE_BINARY); }
};

} // namespace

TEST(KxProgram, TermOnAFreshAccountLeavesTheSevenRecordsAndTheProtectedPasswords)
{
    ProgramRun run;
    ASSERT_EQ(run.startAndTerminate(), 0);
    // These are the sizes of the seven records written at close. The streamed name says which
    // record mismatched.
    const struct { const char* name; qint64 size; } values[] = {
        {"CONFIGD5", 2816}, {"FTPCONFIG", 424}, {"AUTOCAPTURE", 1836}, {"CAPDATA", 936},
        {"EXTRA", 788},     {"DISKMAN", 328},   {"CONTACTD5", 344}};
    for (const auto& v : values)
        EXPECT_EQ(QFile(run.key + "/" + v.name + ".bin").size(), v.size) << v.name;
    for (const char* pw : {"FTPPASSWORD", "FIREWALLPASSWORD", "DIALUPPASSWORD"})
        EXPECT_TRUE(QFile::exists(run.key + "/" + pw + ".bin")) << pw;
    // On a fresh account the close also leaves a 32-byte key file under the data folder.
    EXPECT_EQ(QFile(run.data + "/Tarnholt/secret.key").size(), 32);

    // Apart from what a close always sets, the records are the built-in ones.
    EXPECT_EQ(readFile(run.key + "/CONTACTD5.bin"), recordBytes(kx::defaultContactData()));
    EXPECT_EQ(readFile(run.key + "/CAPDATA.bin"), recordBytes(kx::defaultCapData()));
    EXPECT_EQ(readFile(run.key + "/AUTOCAPTURE.bin"), recordBytes(kx::defaultAutoCaptureData()));
}

TEST(KxProgram, AClearPasswordOfAnOldRecordIsStoredProtectedAtClose)
{
    ProgramRun run;
    QDir().mkpath(run.key);
    kx::tftpconfigdata old = kx::defaultFtpConfigData();
    old.dialUpPassword.set("Old-Clear-Pw");
    // The old record is written under a lower-case file name. After the run it must be gone, and
    // its content must be kept under the upper-case name at the standard size.
    QFile f(run.key + "/ftpconfig.bin");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(recordBytes(old));
    f.close();

    ASSERT_EQ(run.startAndTerminate(), 0);
    // Every file under the run's root is searched, hidden files and subfolders included, so the
    // clear password cannot survive in any file the run left.
    QDirIterator it(run.root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        EXPECT_FALSE(readFile(path).contains("Old-Clear-Pw")) << path.toStdString();
    }
    EXPECT_TRUE(QFile::exists(run.key + "/DIALUPPASSWORD.bin"));
    EXPECT_FALSE(QFile::exists(run.key + "/ftpconfig.bin"));
    EXPECT_EQ(QFile(run.key + "/FTPCONFIG.bin").size(), 424);
}
