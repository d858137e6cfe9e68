// Feeds arbitrary bytes as a schedule file and as a host information file.
#include "app/timedcapture/hostinfo.h"
#include "app/timedcapture/lumvaneconf.h"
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
    if (manager.LoadSchedule(path)) {
        for (std::size_t i = 1; i < manager.Schedule().size(); ++i) {
            if (manager.Schedule()[i - 1] > manager.Schedule()[i])
                std::abort();
        }
        for (int ms : manager.Schedule()) {
            if (ms < 0 || ms >= 86400000)
                std::abort();
        }
    }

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
