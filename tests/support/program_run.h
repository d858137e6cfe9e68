#pragma once
// Runs one of the real programs with private settings folders under a fresh
// folder, asks it to end with SIGTERM once it catches that signal, and
// gives its exit code.

#include <QString>
#include <QStringList>

namespace lumvane::test {

struct ProgramRun {
    QString root;
    QString config;
    QString data;
    // The program's settings key folder below config.
    QString key;

    ProgramRun(const QString& name, const QString& keyName);
    // The exit code, or below -99 when the program did not start, catch
    // SIGTERM, end or exit normally in time.
    int startAndTerminate(const QString& binary, const QStringList& arguments = {});
};

} // namespace lumvane::test
