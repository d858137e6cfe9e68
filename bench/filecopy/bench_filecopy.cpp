// Copying a 2 GiB file (generated in a temporary folder, real data on the
// disk) as the disk page and the card copies do (a copy flushed to disk,
// then read back and compared with its source), watching this process's
// resident memory: its idle size before, its peak during each step (the
// kernel's high-water mark, reset before the step), and the difference.
// Target: the peak stays under 100 MB above the idle size whatever the
// file's size. The times are set beside "cp + sync" and "cmp" of the same
// file, alternating, two rounds, best wall times (target ratio 1.5: the
// work is mostly the disk's). An optional argument gives the size in MiB.

#include "app/autocapture/drivehelpers.h"
#include "app/browser/filecopy.h"
#include "bench/support/benchkit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

using namespace lumvane;

constexpr double kMemoryTargetMB = 100;

// The resident size now and the most since the last reset, in MB, from
// /proc/self/status.
double statusMB(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ').value(0).toDouble() *
                   1024 / 1e6;
    return 0;
}

// Sets the high-water mark of resident memory back to the size now; false
// where the kernel does not allow it (the peak then counts from the start).
bool resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

struct Step {
    double wallMs = 1e300;
    double peakAboveIdleMB = 0;
};

// Runs work, keeping its best time and the most memory it took above idle.
void measure(Step& step, double idleMB, const std::function<bool()>& work, bool& good)
{
    resetPeak();
    const double start = bench::nowMs();
    good = work() && good;
    step.wallMs = std::min(step.wallMs, bench::msSince(start));
    step.peakAboveIdleMB = std::max(step.peakAboveIdleMB, statusMB("VmHWM:") - idleMB);
}

bool makeFile(const QString& path, qint64 size)
{
    std::mt19937_64 random(20021201);
    QByteArray block(4 << 20, '\0');
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (qint64 done = 0; done < size; done += block.size()) {
        for (qsizetype i = 0; i + 8 <= block.size(); i += 8) {
            const quint64 r = random();
            std::memcpy(block.data() + i, &r, 8);
        }
        const qint64 n = std::min<qint64>(block.size(), size - done);
        if (f.write(block.constData(), n) != n)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    bench::pinOneThread();
    const qint64 sizeMiB = argc > 1 ? std::atoll(argv[1]) : 2048;
    QCoreApplication app(argc, argv);
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/filecopy-bench-XXXXXX"));
    if (!work.isValid() || sizeMiB <= 0)
        return 1;
    const QString source = work.path() + QStringLiteral("/MOVIE.AVI");
    const QString ours = work.path() + QStringLiteral("/ours.avi");
    const QString theirs = work.path() + QStringLiteral("/theirs.avi");
    std::printf("making a file of %lld MiB in %s\n", static_cast<long long>(sizeMiB), qPrintable(work.path()));
    if (!makeFile(source, sizeMiB << 20))
        return 1;
    std::system("sync");

    const double idleMB = bench::residentMB();
    const bool peakResets = resetPeak();
    Step copy, compare;
    double cpMs = 1e300, cmpMs = 1e300, cpPeakMB = 0, cmpPeakMB = 0;
    bool good = true;
    for (int round = 0; round < 2; ++round) {
        QFile::remove(ours);
        measure(copy, idleMB, [&] { return CopyFileChecked(source, ours); }, good);
        measure(compare, idleMB, [&] { return SameFileContents(source, ours); }, good);

        QFile::remove(theirs);
        const bench::ChildRun cp = bench::runChild(
            QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("cp \"$0\" \"$1\" && sync \"$1\""), source, theirs});
        const bench::ChildRun cmp = bench::runChild(QStringLiteral("cmp"), {source, theirs});
        good = good && cp.exitCode == 0 && cmp.exitCode == 0;
        cpMs = std::min(cpMs, cp.wallMs);
        cmpMs = std::min(cmpMs, cmp.wallMs);
        cpPeakMB = std::max(cpPeakMB, cp.peakMB);
        cmpPeakMB = std::max(cmpPeakMB, cmp.peakMB);
        std::printf("round %d: copy %.0f ms, compare %.0f ms; cp + sync %.0f ms, cmp %.0f ms\n", round + 1,
                    copy.wallMs, compare.wallMs, cp.wallMs, cmp.wallMs);
    }
    std::printf("machine load: %s\n", qPrintable(bench::machineLoad()));
    std::printf("resident memory: idle %.1f MB; peak above idle: copy %.1f MB, compare %.1f MB (target < %.0f MB)%s\n",
                idleMB, copy.peakAboveIdleMB, compare.peakAboveIdleMB, kMemoryTargetMB,
                peakResets ? "" : " [peak not resettable: counted from the start]");
    std::printf("reference peaks (whole process): cp + sync %.1f MB, cmp %.1f MB\n", cpPeakMB, cmpPeakMB);

    bench::Table table(QStringLiteral("copying and comparing a file of %1 MiB").arg(sizeMiB));
    table.add(QStringLiteral("copy, flushed (best wall time)"), QStringLiteral("CopyFileChecked"), copy.wallMs,
              QStringLiteral("cp + sync"), cpMs, 1.5);
    table.add(QStringLiteral("compare (best wall time)"), QStringLiteral("SameFileContents"), compare.wallMs,
              QStringLiteral("cmp"), cmpMs, 1.5);
    const bool memoryMet = copy.peakAboveIdleMB < kMemoryTargetMB && compare.peakAboveIdleMB < kMemoryTargetMB;
    std::printf("memory target (peak under %.0f MB above idle): %s\n", kMemoryTargetMB, memoryMet ? "met" : "MISSED");
    if (!good) {
        std::fprintf(stderr, "a copy or comparison went wrong\n");
        return 2;
    }
    const int times = table.summary();
    return memoryMet ? times : 3;
}
