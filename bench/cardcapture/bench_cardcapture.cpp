// Copying a card of 1000 pictures (ten numbered folders of a hundred) from a
// folder mapped as a drive into an output folder on the same disk: KX-
// Lumvane's card AutoCapture, which gives every file the next free number,
// against MD-Lumvane's import of the same card, under the camera's names
// (no numbering at all) and under numbered names. The sides take turns,
// five rounds each, each from an empty target with nothing left to flush;
// the best and the median wall times are compared. Target: a ratio of at
// most 1.5 against either. The name look-ups of a run are counted too: a
// run whose numbering looked up every name it wrote before would show
// hundreds per file. The data live in a temporary folder removed at the end.

#include "app/autocapture/cardcapture.h"
#include "bench/support/benchkit.h"
#include "bench/support/card.h"
#include "editions/mass-storage/import/driveimport.h"
#include "platform/drivemap.h"
#include "platform/fs.h"
#include "platform/fs_lookup.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace lumvane;

class QuietCapturePanel : public tautocapturepanel {
public:
    void SetAutoCaptureState(uint8_t, int) override {}
    void SetCaptureLamp(bool) override {}
    void ShowCapturedFolder(const QString&) override {}
};

class QuietImportPanel : public md::timportpanel {
public:
    void SetAutoCaptureState(uint8_t, int) override {}
    void ShowImportedFolder(const QString&) override {}
};

struct Side {
    QString name;
    QString target;
    std::function<bool()> run; // true when every file was copied
    std::vector<double> times;
};

} // namespace

int main(int argc, char** argv)
{
    bench::pinOneThread();
    bench::CardWork work(QStringLiteral("cardcapture-bench"));
    if (!work.valid())
        return 1;
    QCoreApplication app(argc, argv);
    ScriptedPrompts prompts; // no question is expected; none may wait for a user

    constexpr int files = 1000;
    constexpr qsizetype size = 256 * 1024;
    if (!work.makeCard(files, size, drives::mapFile()))
        return 1;

    // KX: numbered names "autocap000.jpg" and on, nothing deleted.
    kx::tconfigdata config = kx::defaultConfigData();
    kx::textradata extra = kx::defaultExtraData();
    kx::tautocapturedata capture = kx::defaultAutoCaptureData();
    capture.drive = 5;
    capture.filePrefix.set(QStringLiteral("autocap"));
    capture.nameByPrefix = 1;
    capture.keepOriginalNames = 0;
    capture.copyCompleteCard = 0;
    capture.deleteFromCard = 0;
    config.dailyFolder = 0;
    tfilenamer namer(config, extra, capture);
    QuietCapturePanel capturePanel;

    // MD: the same card, under the camera's names or numbered names.
    auto mdSettings = [&](md::NamingScheme scheme, const QString& root) {
        md::tcardcapturedata s = md::defaultCardCaptureData();
        s.driveLetter = 'E';
        s.deleteAfterImport = 0;
        s.dayFolder = 0;
        s.monthFolder = 0;
        s.namingScheme = scheme;
        s.filePrefix.set(QStringLiteral("pic"));
        s.pictureRoot.set(root + QLatin1Char('/'));
        return s;
    };
    QuietImportPanel importPanel;
    auto mdImport = [&](md::NamingScheme scheme, const QString& root) {
        md::tcardcapturedata settings = mdSettings(scheme, root);
        md::tmdfilenamer names(settings);
        const md::timportrun run = md::ImportFromCard(settings, names, importPanel);
        return run.end == md::ImportEnd::Copied && run.imported.size() == files && run.failed.isEmpty();
    };

    const QString kxTarget = work.path() + QStringLiteral("/kx");
    const QString mdNames = work.path() + QStringLiteral("/md-names");
    const QString mdNumbers = work.path() + QStringLiteral("/md-numbers");
    std::vector<Side> sides{
        {QStringLiteral("KX AutoCaptureCard, numbered"), kxTarget,
         [&] {
             config.outputFolder.set(kxTarget + QLatin1Char('/'));
             QDir().mkpath(kxTarget);
             AutoCaptureCard(namer, capturePanel);
             return QDir(kxTarget).entryList(QDir::Files).size() == files;
         },
         {}},
        {QStringLiteral("MD ImportFromCard, camera names"), mdNames,
         [&] { return mdImport(md::nsCameraName, mdNames); }, {}},
        {QStringLiteral("MD ImportFromCard, numbered"), mdNumbers,
         [&] { return mdImport(md::nsPrefixNumber, mdNumbers); }, {}},
    };

    bool good = true;
    qint64 kxLookups = 0;
    for (int round = 0; round < 5; ++round) {
        std::printf("round %d:", round + 1);
        for (Side& side : sides) {
            QDir(side.target).removeRecursively();
            bench::flushAll();
            qint64 lookups = 0;
            fs::setLookupObserver([&lookups](const QString&) { ++lookups; });
            const double start = bench::nowMs();
            const bool copied = side.run();
            const double ms = bench::msSince(start);
            fs::setLookupObserver({});
            if (&side == &sides.front())
                kxLookups = lookups;
            side.times.push_back(ms);
            good = good && copied;
            std::printf(" %s %.0f ms (%.1f look-ups per file);", qPrintable(side.name), ms,
                        static_cast<double>(lookups) / files);
        }
        std::printf("\n");
    }
    std::printf("machine load: %s\n", qPrintable(bench::machineLoad()));
    for (Side& side : sides)
        std::sort(side.times.begin(), side.times.end());
    bench::Table table(QStringLiteral("Card of 1000 files of 256 KB, folder to folder: KX AutoCapture against MD import"));
    for (size_t reference = 1; reference < sides.size(); ++reference) {
        table.add(QStringLiteral("card copy (best wall time)"), sides[0].name, sides[0].times.front(),
                  sides[reference].name, sides[reference].times.front(), 1.5);
        table.add(QStringLiteral("card copy (median wall time)"), sides[0].name, sides[0].times[2],
                  sides[reference].name, sides[reference].times[2], 1.5);
    }
    std::printf("KX name look-ups per file: %.1f\n", static_cast<double>(kxLookups) / files);
    std::printf("peak resident memory: %.1f MB\n", bench::peakResidentMB());
    if (!good || !prompts.texts().isEmpty()) {
        std::fprintf(stderr, "a copy went wrong: %s\n", qPrintable(prompts.texts().join(QLatin1Char('|'))));
        return 2;
    }
    return table.summary();
}
