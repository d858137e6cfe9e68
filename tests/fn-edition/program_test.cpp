// Starts the real fn-lumvane program with private settings folders, asks it
// to end with SIGTERM and looks at the records it left behind.

#include "editions/fuji/records/fn_records.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>

#include <csignal>

using namespace lumvane;
using lumvane::test::readFile;
using lumvane::test::writeFile;

namespace {

// True once the process catches SIGTERM (its handler is in place).
bool catchesTerm(qint64 pid)
{
    // SigCgt in the Linux per-process status file is a hexadecimal mask of caught signals, with
    // bit n-1 for signal n, so SIGTERM (15) is bit 14.
    const QByteArray status = readFile(QStringLiteral("/proc/%1/status").arg(pid));
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    // A missing SigCgt line, such as from an empty read, counts as not caught yet, and the wait
    // keeps polling.
    return false;
}

// Each run gets a fresh root holding private config, data and cache homes; key is the folder under
// config where the program's records are looked for, as RECORD.bin files.
struct ProgramRun {
    QString root = test::freshDir("fnprogram");
    QString config = root + "/config";
    QString data = root + "/data";
    QString key = config + "/Tarnholt/FNLumvane";

    // Returns the exit code of a normal exit; otherwise a negative value tells which stage failed:
    // -100 not started, -101 handler never seen, -102 no finish in time, -103 abnormal exit.
    int startAndTerminate()
    {
        QDir().mkpath(config);
        QDir().mkpath(data);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Pointing the XDG homes into root keeps the program's settings and caches inside the test
        // folder.
        env.insert("XDG_CONFIG_HOME", config);
        env.insert("XDG_DATA_HOME", data);
        env.insert("XDG_CACHE_HOME", root + "/cache");
        // The offscreen platform lets the window open without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        // The working directory becomes the program's current folder, which the tests later find
        // stored as the output folder and the browser folder.
        program.setWorkingDirectory(root);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(FN_LUMVANE_BINARY, {});
        if (!program.waitForStarted(30000))
            return -100;
        // Bounded wait for the handler, not a measurement.
        if (!QTest::qWaitFor([&] { return catchesTerm(program.processId()); }, 60000))
            return -101;
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        if (!program.waitForFinished(60000))
            return -102;
        // A crash or a kill by signal maps to -103, so it can never pass as exit code 0.
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -103;
    }
};

// The stored CONFIG with the fields the window fills at every close (the
// output folder and the prefix it shows, the close time) put back to the
// defaults'.
QByteArray withoutCloseState(const QByteArray& stored)
{
    // Any size other than the record's is returned unchanged, so the comparison fails rather than
    // reading past the stored bytes.
    fn::tconfigdata r{};
    if (stored.size() != static_cast<qsizetype>(sizeof r))
        return stored;
    std::memcpy(&r, stored.constData(), sizeof r);
    const fn::tconfigdata d = fn::defaultConfigData();
    // Resetting these three fields to the defaults' values leaves the rest comparable byte for
    // byte with the default record.
    r.outputFolder = d.outputFolder;
    r.lastClose = d.lastClose;
    r.filePrefix = d.filePrefix;
    return recordBytes(r);
}

} // namespace

TEST(FnProgram, AFreshAccountLeavesTheSevenDefaultRecordsAndNoClearPassword)
{
    ProgramRun run;
    // 0 means the program exited normally with code 0 after SIGTERM.
    ASSERT_EQ(run.startAndTerminate(), 0);
    // These five records are compared whole; CONFIG and EXTRA are checked separately because the
    // window fills some of their fields at close.
    const struct {
        const char* name;
        QByteArray bytes;
    } values[] = {
        {"FTPCONFIG", recordBytes(fn::defaultFtpConfigData())},
        {"AUTOCAPTURE", recordBytes(fn::defaultAutoCaptureData())}, {"CAPDATA", recordBytes(fn::defaultCapData())},
        {"DISKMAN", recordBytes(fn::defaultDiskManData())}, {"CONTACT", recordBytes(fn::defaultContactData())},
    };
    for (const auto& v : values)
        EXPECT_EQ(readFile(run.key + "/" + v.name + ".bin"), v.bytes) << v.name;
    EXPECT_EQ(withoutCloseState(readFile(run.key + "/CONFIG.bin")), recordBytes(fn::defaultConfigData()));
    // The window stores the folder it showed, and the current folder as the
    // output folder not chosen yet.
    fn::textradata extra = fn::defaultExtraData();
    // The browser folder is the program's working directory, root.
    extra.browserFolder.set(run.root);
    EXPECT_EQ(readFile(run.key + "/EXTRA.bin"), recordBytes(extra));
    fn::tconfigdata stored{};
    std::memcpy(&stored, readFile(run.key + "/CONFIG.bin").constData(), sizeof stored);
    EXPECT_EQ(stored.outputFolder.text(), run.root);
    EXPECT_EQ(stored.filePrefix.text(), QStringLiteral("PIC")) << "the prefix box's text when none was stored";
    const QByteArray config = readFile(run.key + "/CONFIG.bin");
    // Spot checks at fixed offsets: a length-prefixed "COM2:" at 0, 85 as a little-endian int at
    // 20, the length-prefixed "Lumvane" at 337, and the real48 margins 0.005 in CONTACT and 0.03
    // in DISKMAN, whose bytes the FnReal48 test lists.
    EXPECT_EQ(config.size(), 2812);
    EXPECT_EQ(config.left(6), QByteArray("\x05" "COM2:"));
    EXPECT_EQ(config.mid(20, 4), QByteArray::fromHex("55000000"));
    EXPECT_EQ(config.mid(337, 8), QByteArray("\x07" "Lumvane"));
    EXPECT_EQ(readFile(run.key + "/CONTACT.bin").mid(60, 6), QByteArray::fromHex("79713d0ad723"));
    EXPECT_EQ(readFile(run.key + "/DISKMAN.bin").mid(272, 6), QByteArray::fromHex("7b295c8fc275"));
}

TEST(FnProgram, AShortConfigKeepsItsBytesAndAClearPasswordIsStoredProtected)
{
    ProgramRun run;
    fn::tconfigdata old = fn::defaultConfigData();
    old.lumvane.ftpPassword.set("Old-Clear-Pw");
    // A lower-case config.bin of 101 bytes: the first 100 of a record that holds a clear password,
    // then "x"; the program reads it and must leave CONFIG.bin behind.
    writeFile(run.key + "/config.bin", recordBytes(old).left(100) + QByteArray("x"));
    fn::tftpconfigdata ftp = fn::defaultFtpConfigData();
    ftp.dialUpPassword.set("Old-Dial-Pw");
    writeFile(run.key + "/FTPCONFIG.bin", recordBytes(ftp));

    ASSERT_EQ(run.startAndTerminate(), 0);
    const QByteArray config = readFile(run.key + "/CONFIG.bin");
    // Expected: the 101 stored bytes kept, with the default record's bytes from offset 101 on.
    EXPECT_EQ(withoutCloseState(config),
              withoutCloseState(recordBytes(old).left(100) + "x" + recordBytes(fn::defaultConfigData()).mid(101)));
    // After the close only CONFIG.bin remains; the lower-case file is gone.
    EXPECT_FALSE(QFile::exists(run.key + "/config.bin"));
    // Every file under root, hidden ones included, is searched for the clear dial-up password.
    QDirIterator it(run.root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        EXPECT_FALSE(readFile(path).contains("Old-Dial-Pw")) << path.toStdString();
    }
    EXPECT_TRUE(QFile::exists(run.key + "/DIALUPPASSWORD.bin"));
}
