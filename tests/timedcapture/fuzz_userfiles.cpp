// Feeds arbitrary bytes as a schedule file and as a host information file. A
// scheduled run started with the file starts exactly when the file loads with
// at least one time, and its first shot is then due within a day.
#include "app/timedcapture/hostinfo.h"
#include "app/timedcapture/lumvaneconf.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

using namespace lumvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ScriptedPrompts prompts;
    // The input file, removed when the run ends.
    static const struct InputFile {
        QString path = QDir::tempPath() + QStringLiteral("/lumvane-fuzz-%1.txt").arg(QCoreApplication::applicationPid());
        ~InputFile() { QFile::remove(path); }
    } input;
    const QString& path = input.path;
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }

    tlumvanemanager manager;
    const bool loaded = manager.LoadSchedule(path);
    if (loaded) {
        for (std::size_t i = 1; i < manager.Schedule().size(); ++i) {
            if (manager.Schedule()[i - 1] > manager.Schedule()[i])
                std::abort();
        }
        for (int ms : manager.Schedule()) {
            if (ms < 0 || ms >= 86400000)
                std::abort();
        }
    }

    const auto now = [] {
        const QDateTime local = clockService().now().toLocalTime();
        return QDate(1899, 12, 30).daysTo(local.date()) + local.time().msecsSinceStartOfDay() / 86400000.0;
    };
    tlumvanemanager run;
    run.Settings.scheduleFile.set(path);
    run.SetInterval(-2);
    const double before = now();
    bool started = true;
    try {
        run.StartStop(true);
    } catch (const Error&) {
        started = false;
    }
    if (started != (loaded && !manager.Schedule().empty()))
        std::abort();
    if (started && (run.Settings.nextDue < before - 1e-6 || run.Settings.nextDue > now() + 1.0 + 1e-6))
        std::abort();

    prompts.clear();
    thostinfo info;
    ReadHostInfoFile(info, path);
    if (prompts.shown().size() > 1)
        std::abort();
    for (const PromptRequest& r : prompts.shown()) {
        if (r.text.size() > 64 + kMaxHostInfoLineLength)
            std::abort();
    }
    return 0;
}
