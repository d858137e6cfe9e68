#pragma once
// What every benchmark shares: one thread for every library, timing of our
// work and a reference's side by side, resident memory, child processes
// measured from the outside, and the printed table of figures.
//
// A figure compares the same work done by our code and by a reference in the
// same run. The table prints, for each: what is compared, our time, the
// reference's time, the ratio (ours / reference; lower is better), the target
// and whether it is met.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace lumvane::bench {

// Pins the libraries a benchmark may load (libvips, and OpenMP where a
// library uses it) to one thread, as our code runs on one. Call first thing in main,
// before any of them starts.
void pinOneThread();

// Runs ours and the reference alternately, rounds times each, and keeps each
// side's best times in milliseconds (alternating spreads the machine's other
// load over both sides). The figure is the processor time of this process
// (user and system, all its threads): with one thread on both sides it is the
// wall time of an idle machine, and it stays so on a busy one, where the wall
// time also counts the waits for a free core. The best wall times are kept too.
struct Best {
    double cpu = 1e300;   // the figure
    double wall = 1e300;
};
struct Times {
    Best ours;
    Best reference;
};
Times bestOfBoth(int rounds, const std::function<void()>& ours, const std::function<void()>& reference);
// The same for any number of sides, each run once per round in turn.
std::vector<Best> bestOfEach(int rounds, const std::vector<std::function<void()>>& sides);

// Processor time of this process so far, user and system, in milliseconds.
double cpuMs();
double msSince(double startMs);

// The machine's load averages (1, 5 and 15 minutes), for the printed setting.
QString machineLoad();
double nowMs();

// Resident memory of this process: now, and the most it has had so far.
double residentMB();
double peakResidentMB();

// A program run to its end with its resident peak taken from the kernel
// when it ended (through bench_peak): the peak of its whole life, whenever
// it came.
struct ChildRun {
    int exitCode = -1;
    double wallMs = 0;
    double peakMB = 0;
    QByteArray output;  // its standard output
};
ChildRun runChild(const QString& program, const QStringList& args, const QStringList& extraEnv = {});

class Table {
public:
    explicit Table(QString title) : title_(std::move(title)) {}
    // Prints one comparison at once and keeps it for the summary.
    // what: the work and the input; ours, reference: who does it, how.
    void add(const QString& what, const QString& ours, double oursMs, const QString& reference, double referenceMs,
             double target, const QString& unit = QStringLiteral("ms"));
    // The same for timed work: processor times, the wall times beside them.
    void add(const QString& what, const QString& ours, const Best& oursTime, const QString& reference,
             const Best& referenceTime, double target);
    void add(const QString& what, const QString& ours, const QString& reference, const Times& times, double target)
    {
        add(what, ours, times.ours, reference, times.reference, target);
    }
    // Prints the summary: one line per figure; returns 0 when every target
    // is met, else 3.
    int summary() const;

private:
    struct Row {
        QString what;
        double ours, reference, target;
        QString unit;
    };
    QString title_;
    std::vector<Row> rows_;
};

} // namespace lumvane::bench
