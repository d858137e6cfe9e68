// Starts the real kx-lumvane program with private settings folders, asks it
// to end with SIGTERM and looks at what it left behind.

#include "app/records/kx_records.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

using namespace lumvane;
using lumvane::test::readFile;

namespace {

// True once the process catches SIGTERM (its handler is in place).
bool catchesTerm(qint64 pid)
{
    const QByteArray status = readFile(QStringLiteral("/proc/%1/status").arg(pid));
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

struct ProgramRun {
    QString root = test::freshDir("program");
    QString config = root + "/config";
    QString data = root + "/data";
    QString key = config + "/Tarnholt/Lumvane";

    int startAndTerminate()
    {
        QDir().mkpath(config);
        QDir().mkpath(data);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config);
        env.insert("XDG_DATA_HOME", data);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(root);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(KX_LUMVANE_BINARY, {});
        if (!program.waitForStarted(30000))
            return -100;
        // Bounded wait for the handler, not a measurement.
        if (!QTest::qWaitFor([&] { return catchesTerm(program.processId()); }, 60000))
            return -101;
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        if (!program.waitForFinished(60000))
            return -102;
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -103;
    }
};

} // namespace

TEST(KxProgram, TermOnAFreshAccountLeavesTheSevenRecordsAndTheProtectedPasswords)
{
    ProgramRun run;
    ASSERT_EQ(run.startAndTerminate(), 0);
    const struct { const char* name; qint64 size; } values[] = {
        {"CONFIGD5", 2816}, {"FTPCONFIG", 424}, {"AUTOCAPTURE", 1836}, {"CAPDATA", 936},
        {"EXTRA", 788},     {"DISKMAN", 328},   {"CONTACTD5", 344}};
    for (const auto& v : values)
        EXPECT_EQ(QFile(run.key + "/" + v.name + ".bin").size(), v.size) << v.name;
    for (const char* pw : {"FTPPASSWORD", "FIREWALLPASSWORD", "DIALUPPASSWORD"})
        EXPECT_TRUE(QFile::exists(run.key + "/" + pw + ".bin")) << pw;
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
    QFile f(run.key + "/ftpconfig.bin");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(recordBytes(old));
    f.close();

    ASSERT_EQ(run.startAndTerminate(), 0);
    QDirIterator it(run.root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        EXPECT_FALSE(readFile(path).contains("Old-Clear-Pw")) << path.toStdString();
    }
    EXPECT_TRUE(QFile::exists(run.key + "/DIALUPPASSWORD.bin"));
    EXPECT_FALSE(QFile::exists(run.key + "/ftpconfig.bin"));
    EXPECT_EQ(QFile(run.key + "/FTPCONFIG.bin").size(), 424);
}
