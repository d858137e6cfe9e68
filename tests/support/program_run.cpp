/*
 * ProgramRun gives each run a fresh root with config and data folders. startAndTerminate points
 * XDG_CONFIG_HOME and XDG_DATA_HOME at them, starts the binary offscreen, and waits until /proc
 * shows that the program catches SIGTERM. It then sends SIGTERM and returns the exit code, or a
 * code from -100 to -103 for the stage that failed.
 */
#include "tests/support/program_run.h"

#include "tests/support/test_env.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace lumvane::test {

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

} // namespace

ProgramRun::ProgramRun(const QString& name, const QString& keyName)
    : root(freshDir(name)), config(root + "/config"), data(root + "/data"), key(config + "/Tarnholt/" + keyName)
{
}

int ProgramRun::startAndTerminate(const QString& binary, const QStringList& arguments)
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
    program.start(binary, arguments);
    if (!program.waitForStarted(30000))
        return -100;
    // Bounded wait for the handler, not a measurement.
    if (!QTest::qWaitFor([&] { return catchesTerm(program.processId()); }, 60000))
        return -101;
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    if (!program.waitForFinished(60000))
        return -102;
    // A crash gives -103, so a real exit code is never mistaken for a signal.
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -103;
}

} // namespace lumvane::test
