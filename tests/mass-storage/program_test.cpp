// Starts the real md-lumvane program with private settings folders, asks it
// to end with SIGTERM and looks at the seven records it left behind.

#include "editions/mass-storage/records/md_records.h"
#include "tests/support/program_run.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace lumvane;
using lumvane::test::readFile;
using lumvane::test::writeFile;

namespace {

struct MdRun : test::ProgramRun {
    MdRun() : test::ProgramRun("mdprogram", "USBLumvane") {}
    int startAndTerminate() { return test::ProgramRun::startAndTerminate(MD_LUMVANE_BINARY); }
    QByteArray record(const char* name) const { return readFile(key + "/" + name + ".bin"); }
};

} // namespace

TEST(MdProgram, TermOnAFreshAccountLeavesTheSevenRecordsWithTheirDefaults)
{
    MdRun run;
    ASSERT_EQ(run.startAndTerminate(), 0);
    const QStringList expected = {"AUTOCAPTURE.bin", "CAPDATA.bin", "CONFIG.bin", "CONTACT.bin",
                                  "DISKMAN.bin",     "EXTRA.bin",   "mdl.bin"};
    EXPECT_EQ(QDir(run.key).entryList(QDir::Files, QDir::Name), expected);
    EXPECT_EQ(run.record("AUTOCAPTURE"), recordBytes(md::defaultAutoCaptureData()));
    EXPECT_EQ(run.record("CAPDATA"), recordBytes(md::defaultCapData()));
    EXPECT_EQ(run.record("DISKMAN"), recordBytes(md::defaultDiskManData()));
    EXPECT_EQ(run.record("CONTACT"), recordBytes(md::defaultContactData()));
    EXPECT_EQ(run.record("mdl"), recordBytes(md::defaultCardCaptureData()));
    // CONFIG: the defaults but for the time of the close.
    const QByteArray config = run.record("CONFIG");
    const QByteArray defaults = recordBytes(md::defaultConfigData());
    ASSERT_EQ(config.size(), 360);
    EXPECT_EQ(config.left(328), defaults.left(328));
    EXPECT_EQ(config.mid(336), defaults.mid(336));
    // EXTRA: the browser's folder, the program's current one.
    const QByteArray extra = run.record("EXTRA");
    EXPECT_EQ(extra.mid(1, static_cast<uchar>(extra.at(0))), (run.root + "/").toUtf8());
}

TEST(MdProgram, AShortMdlKeepsItsBytesAndALongConfigReadsAsTheDefault)
{
    MdRun run;
    QDir().mkpath(run.key);
    // The first 300 bytes of MDL: the defaults with other folder options.
    QByteArray mdl = recordBytes(md::defaultCardCaptureData()).left(300);
    mdl[260] = 0; // no day folders
    mdl[3] = 1;
    writeFile(run.key + "/MDL.bin", mdl);
    writeFile(run.key + "/CONFIG.bin", QByteArray(400, '\x11'));

    ASSERT_EQ(run.startAndTerminate(), 0);
    const QByteArray written = run.record("mdl");
    ASSERT_EQ(written.size(), 800);
    EXPECT_EQ(written.left(300), mdl);
    EXPECT_EQ(written.mid(300), recordBytes(md::defaultCardCaptureData()).mid(300));
    EXPECT_FALSE(QFile::exists(run.key + "/MDL.bin"));
    EXPECT_EQ(run.record("CONFIG").left(328), recordBytes(md::defaultConfigData()).left(328));
}
