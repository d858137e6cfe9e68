// Importing a card of 500 pictures of 3 MB each (five numbered folders of
// a hundred) from a folder mapped as a drive into a picture folder on the
// same disk: our import (the copies flushed to disk and checked) against
// "cp -r" of the same folder followed by "sync", run once over the whole set
// as one shell command. Both sides alternate, five rounds each; the best and
// the median wall times are compared (the work is mostly waiting for the
// disk, so other programs writing to it at the same time weigh heavily).
// Target: a ratio of at most 1.25. The data live in a temporary folder that
// is removed at the end.

#include "bench/support/benchkit.h"
#include "editions/mass-storage/import/driveimport.h"
#include "platform/drivemap.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace lumvane;

class QuietPanel : public md::timportpanel {
public:
    void SetAutoCaptureState(uint8_t, int) override {}
    void ShowImportedFolder(const QString&) override {}
};

// Writes count files of size bytes each, every one of its own bytes.
bool makeCard(const QString& dcim, int count, qsizetype size)
{
    std::mt19937_64 random(20021201);
    QByteArray block(size, '\0');
    for (int n = 0; n < count; ++n) {
        for (qsizetype i = 0; i + 8 <= block.size(); i += 8) {
            const quint64 r = random();
            std::memcpy(block.data() + i, &r, 8);
        }
        const QString folder = dcim + QStringLiteral("/%1ABC").arg(100 + n / 100);
        QDir().mkpath(folder);
        QFile f(folder + QStringLiteral("/P%1.JPG").arg(n, 7, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly) || f.write(block) != block.size())
            return false;
    }
    return true;
}

void flushAll() { std::system("sync"); }

} // namespace

int main(int argc, char** argv)
{
    bench::pinOneThread();
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/mdimport-bench-XXXXXX"));
    if (!work.isValid())
        return 1;
    // A drive map of our own: E: is the card folder.
    ::setenv("XDG_CONFIG_HOME", (work.path() + QStringLiteral("/config")).toLocal8Bit().constData(), 1);
    QCoreApplication app(argc, argv);
    ScriptedPrompts prompts; // no question is expected; none may wait for a user

    const QString card = work.path() + QStringLiteral("/card");
    const QString ours = work.path() + QStringLiteral("/ours");
    const QString theirs = work.path() + QStringLiteral("/theirs");
    constexpr int files = 500;
    constexpr qsizetype size = 3 * 1024 * 1024;
    std::printf("making %d files of %lld bytes in %s\n", files, static_cast<long long>(size), qPrintable(card));
    if (!makeCard(card + QStringLiteral("/DCIM"), files, size))
        return 1;
    QDir().mkpath(work.path() + QStringLiteral("/config/Tarnholt"));
    {
        QFile map(drives::mapFile());
        if (!map.open(QIODevice::WriteOnly))
            return 1;
        map.write(QStringLiteral("E:=%1/\n").arg(card).toUtf8());
    }
    flushAll();

    md::tcardcapturedata settings = md::defaultCardCaptureData();
    settings.driveLetter = 'E';
    settings.deleteAfterImport = 0;
    settings.dayFolder = 0;
    settings.namingScheme = md::nsCameraName;
    settings.pictureRoot.set(ours + QLatin1Char('/'));
    md::tmdfilenamer names(settings);
    QuietPanel panel;

    // Each side starts from an empty target with nothing left to flush;
    // only the copying (and its flushing) is timed.
    bool good = true;
    double theirPeak = 0;
    std::vector<double> oursTimes, theirTimes;
    for (int round = 0; round < 5; ++round) {
        QDir(ours).removeRecursively();
        flushAll();
        const double start = bench::nowMs();
        const md::timportrun run = md::ImportFromCard(settings, names, panel);
        const double oursMs = bench::msSince(start);
        oursTimes.push_back(oursMs);
        good = good && run.end == md::ImportEnd::Copied && run.imported.size() == files && run.failed.isEmpty();

        QDir(theirs).removeRecursively();
        flushAll();
        const bench::ChildRun copy = bench::runChild(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("cp -r \"$0\" \"$1\" && sync"), card + QStringLiteral("/DCIM"), theirs});
        theirTimes.push_back(copy.wallMs);
        theirPeak = std::max(theirPeak, copy.peakMB);
        good = good && copy.exitCode == 0;
        std::printf("round %d: ours %.0f ms, cp -r + sync %.0f ms\n", round + 1, oursMs, copy.wallMs);
    }
    std::printf("machine load: %s\n", qPrintable(bench::machineLoad()));
    bench::Table table(QStringLiteral("MD-Lumvane card import, 500 files of 3 MB, folder to folder"));
    std::sort(oursTimes.begin(), oursTimes.end());
    std::sort(theirTimes.begin(), theirTimes.end());
    table.add(QStringLiteral("import (best wall time)"), QStringLiteral("ImportFromCard"), oursTimes.front(),
              QStringLiteral("cp -r + sync"), theirTimes.front(), 1.25);
    table.add(QStringLiteral("import (median wall time)"), QStringLiteral("ImportFromCard"), oursTimes[2],
              QStringLiteral("cp -r + sync"), theirTimes[2], 1.25);
    std::printf("peak resident memory: ours %.1f MB, cp -r + sync %.1f MB\n", bench::peakResidentMB(), theirPeak);
    if (!good || !prompts.texts().isEmpty()) {
        std::fprintf(stderr, "an import or copy went wrong: %s\n", qPrintable(prompts.texts().join(QLatin1Char('|'))));
        return 2;
    }
    return table.summary();
}
