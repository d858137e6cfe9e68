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
#include "bench/support/card.h"
#include "editions/mass-storage/import/driveimport.h"
#include "platform/drivemap.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace lumvane;

class QuietPanel : public md::timportpanel {
public:
    void SetAutoCaptureState(uint8_t, int) override {}
    void ShowImportedFolder(const QString&) override {}
};

} // namespace

int main(int argc, char** argv)
{
    bench::pinOneThread();
    bench::CardWork work(QStringLiteral("mdimport-bench"));
    if (!work.valid())
        return 1;
    QCoreApplication app(argc, argv);
    ScriptedPrompts prompts; // no question is expected; none may wait for a user

    const QString card = work.card();
    const QString ours = work.path() + QStringLiteral("/ours");
    const QString theirs = work.path() + QStringLiteral("/theirs");
    constexpr int files = 500;
    constexpr qsizetype size = 3 * 1024 * 1024;
    if (!work.makeCard(files, size, drives::mapFile()))
        return 1;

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
        bench::flushAll();
        const double start = bench::nowMs();
        const md::timportrun run = md::ImportFromCard(settings, names, panel);
        const double oursMs = bench::msSince(start);
        oursTimes.push_back(oursMs);
        good = good && run.end == md::ImportEnd::Copied && run.imported.size() == files && run.failed.isEmpty();

        QDir(theirs).removeRecursively();
        bench::flushAll();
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
