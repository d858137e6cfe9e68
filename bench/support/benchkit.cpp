/*
 * Shared benchmark support: wall and processor clocks, rounds that keep each side's best time,
 * this process's memory, child processes run through the BENCH_PEAK wrapper, and the table of
 * figures. bestOfBoth is bestOfEach with two sides, and the Best overload of Table::add passes the
 * processor time on as the figure, with the wall time written into the label. Each add prints its
 * row at once and keeps it, so summary can print them all again and turn the targets into an exit
 * code of 0 or 3.
 */
#include "bench/support/benchkit.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace lumvane::bench {

// The last argument 1 overwrites any value already in the environment; the libraries read these
// when they start, so setting them later has no effect.
void pinOneThread()
{
    ::setenv("VIPS_CONCURRENCY", "1", 1);
    ::setenv("OMP_NUM_THREADS", "1", 1);
}

double nowMs()
{
    using namespace std::chrono;
    // The steady clock's epoch means nothing by itself; only differences of two readings, as
    // msSince takes, are meaningful.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double msSince(double startMs) { return nowMs() - startMs; }

QString machineLoad()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    // value() yields an empty field rather than failing when the file has fewer than three fields.
    const QList<QByteArray> fields = f.readAll().split(' ');
    return QStringLiteral("%1 %2 %3 on %4 processors")
        .arg(QString::fromLatin1(fields.value(0)), QString::fromLatin1(fields.value(1)),
             QString::fromLatin1(fields.value(2)))
        .arg(::sysconf(_SC_NPROCESSORS_ONLN));
}

double cpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // t starts zeroed, so a failed clock_gettime reads as 0 ms.
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

std::vector<Best> bestOfEach(int rounds, const std::vector<std::function<void()>>& sides)
{
    std::vector<Best> best(sides.size());
    // At least one round runs even when rounds is 0 or less, so each Best replaces its 1e300
    // starting values.
    for (int i = 0; i < std::max(rounds, 1); ++i) {
        for (size_t s = 0; s < sides.size(); ++s) {
            const double c = cpuMs(), w = nowMs();
            sides[s]();
            // Minimum over rounds: walls of 12.0, 10.5 and 11.2 ms keep 10.5.
            best[s].wall = std::min(best[s].wall, msSince(w));
            best[s].cpu = std::min(best[s].cpu, cpuMs() - c);
        }
    }
    return best;
}

Times bestOfBoth(int rounds, const std::function<void()>& ours, const std::function<void()>& reference)
{
    const std::vector<Best> best = bestOfEach(rounds, {ours, reference});
    return {best[0], best[1]};
}

double residentMB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    // The second statm field counts resident pages: 25000 pages of 4096 bytes give 102.4 MB.
    return fields.size() > 1 ? fields[1].toDouble() * double(::sysconf(_SC_PAGESIZE)) / 1e6 : 0;
}

double peakResidentMB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in KiB: 200000 KiB is 204.8 MB.
    return double(usage.ru_maxrss) * 1024 / 1e6;
}

ChildRun runChild(const QString& program, const QStringList& args, const QStringList& extraEnv)
{
    // The wrapper BENCH_PEAK is what gets spawned, with the program as its first argument; argv
    // and envp point into these strings, so they must stay unchanged until the spawn.
    std::vector<std::string> argStrings{BENCH_PEAK, program.toStdString()};
    for (const QString& a : args)
        argStrings.push_back(QFile::encodeName(a).toStdString());
    std::vector<char*> argv;
    for (std::string& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (const QString& e : extraEnv)
        envStrings.push_back(e.toStdString());
    for (char** e = environ; *e; ++e)
        envStrings.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    ChildRun run;
    int out[2];
    if (::pipe(out) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes into the pipe, and the child gets no copy of the read end.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const double start = nowMs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argStrings[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        std::fprintf(stderr, "cannot start %s\n", argStrings[0].c_str());
        return run;
    }
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.wallMs = msSince(start);
    // A child ended by a signal counts as exit code -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const QByteArray key("\npeak-resident-kib ");
    // The last occurrence is taken and cut off, so only the wrapper's closing line is parsed; with
    // no such line the run is marked failed even on exit 0.
    const qsizetype at = run.output.lastIndexOf(key);
    if (at >= 0) {
        run.peakMB = run.output.mid(at + key.size()).trimmed().toDouble() * 1024 / 1e6;
        run.output.truncate(at);
    } else {
        run.exitCode = -1;
    }
    return run;
}

namespace {
const char* verdict(double ratio, double target) { return ratio <= target ? "met" : "MISSED"; }
} // namespace

void Table::add(const QString& what, const QString& ours, double oursValue, const QString& reference,
                double referenceValue, double target, const QString& unit)
{
    const double ratio = oursValue / referenceValue;
    std::printf("%s\n  ours:      %-78s %9.2f %s\n  reference: %-78s %9.2f %s\n"
                "  ratio %.3f, target <= %.2f: %s\n",
                qPrintable(what), qPrintable(ours), oursValue, qPrintable(unit), qPrintable(reference),
                referenceValue, qPrintable(unit), ratio, target, verdict(ratio, target));
    std::fflush(stdout);
    rows_.push_back({what, oursValue, referenceValue, target, unit});
}

void Table::add(const QString& what, const QString& ours, const Best& oursTime, const QString& reference,
                const Best& referenceTime, double target)
{
    // The processor time is the figure; the wall time only goes into the printed text.
    add(what, QStringLiteral("%1 (wall %2 ms)").arg(ours).arg(oursTime.wall, 0, 'f', 2), oursTime.cpu,
        QStringLiteral("%1 (wall %2 ms)").arg(reference).arg(referenceTime.wall, 0, 'f', 2), referenceTime.cpu,
        target);
}

int Table::summary() const
{
    std::printf("\n== %s: ours / reference ==\n%-64s %12s %12s %7s %7s  %s\n", qPrintable(title_), "figure", "ours",
                "reference", "ratio", "target", "result");
    bool allMet = true;
    for (const Row& r : rows_) {
        const double ratio = r.ours / r.reference;
        // A single row over its target makes the summary return 3.
        allMet = allMet && ratio <= r.target;
        std::printf("%-64s %9.2f %-2s %9.2f %-2s %7.3f %7.2f  %s\n", qPrintable(r.what.left(64)), r.ours,
                    qPrintable(r.unit), r.reference, qPrintable(r.unit), ratio, r.target, verdict(ratio, r.target));
    }
    std::fflush(stdout);
    return allMet ? 0 : 3;
}

} // namespace lumvane::bench
