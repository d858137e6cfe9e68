// Uploading 50 MB files to a real FTP server on loopback port 21 (pyftpdlib
// in a private network namespace): our client against Python's ftplib, each
// a whole session (connect, log in, binary mode, five passive uploads, quit)
// timed inside its own process, in turns in the same run, nine rounds each;
// the medians are compared. The server's side is measured for both sessions
// as well: its own time for the uploads (STOR to the file written whole) and
// for the session, and the processor time it used, which shows whether the
// server or the client sets the pace.
// Target: a ratio of at most 1.10.

#include "platform/net/ftpclient.h"
#include "tools/ftpserver/ftprig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A "Vm..." figure of /proc/<pid>/status in kB; 0 when it cannot be read.
long vmKb(const QString& pid, const char* field)
{
    QFile f("/proc/" + pid + "/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<int>(std::strlen(field)) + 1).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The processor time (user and system) a process has used so far.
double cpuSeconds(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // After the name in parentheses: state is field 3, utime 14, stime 15.
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return static_cast<double>(fields[11].toLongLong() + fields[12].toLongLong()) / ::sysconf(_SC_CLK_TCK);
}

double ownCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One client's figures over the rounds.
struct Side {
    std::vector<double> wall, cpu, serverCpu, serverUploads, serverSessions;
};

} // namespace

int main(int argc, char** argv)
{
    using namespace lumvane;
    QString why;
    if (!ftprig::privateNetwork(&why)) {
        std::fprintf(stderr, "ftp_bench: %s\n", qPrintable(why));
        return 1;
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir work;
    const QString root = work.path() + "/root";
    QDir().mkpath(root);

    // 50 MB of varied bytes: a picture-like stream that no layer can squeeze.
    const qint64 size = 50ll * 1024 * 1024;
    const QString local = work.path() + "/upload.jpg";
    {
        QFile f(local);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        std::mt19937_64 random(20240501);
        QByteArray block(1024 * 1024, '\0');
        for (qint64 done = 0; done < size; done += block.size()) {
            for (qsizetype i = 0; i + 8 <= block.size(); i += 8) {
                const quint64 r = random();
                std::memcpy(block.data() + i, &r, 8);
            }
            f.write(block);
        }
    }

    ftprig::Options options;
    options.root = root;
    ftprig::Server server(options);
    if (!server.started()) {
        std::fprintf(stderr, "ftp_bench: %s\n", qPrintable(server.error()));
        return 1;
    }
    const qint64 serverPid = server.processId();

    constexpr int kFiles = 5;
    constexpr int kRounds = 9;
    const auto names = [](const char* who, int round) {
        QStringList list;
        for (int i = 0; i < kFiles; ++i)
            list << QStringLiteral("%1-%2-%3.jpg").arg(QLatin1String(who)).arg(round).arg(i);
        return list;
    };
    // Each session returns false when it failed; its figures go to side.
    auto ours = [&](const QStringList& remote, Side& side) {
        const double cpu = ownCpuSeconds();
        const auto start = Clock::now();
        TFTP client;
        client.FtpConnectHost("127.0.0.1", 21);
        client.FtpLogin("bob", "secret");
        client.FtpSetType(ftpImage);
        for (const QString& name : remote)
            client.FtpSendFile(local, name);
        client.FtpQuit();
        side.wall.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        side.cpu.push_back(ownCpuSeconds() - cpu);
        return true;
    };
    long pythonPeakKb = 0;
    auto reference = [&](const QStringList& remote, Side& side) {
        // One Python for the whole set: one process, one session, one upload
        // per file; it times itself from its connect to its quit.
        QProcess python;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("FTP_USER", "bob");
        environment.insert("FTP_PASSWORD", "secret");
        python.setProcessEnvironment(environment);
        python.start(ftprig::python(), QStringList{LUMVANE_FTPLIB_SCRIPT, "127.0.0.1", local} + remote);
        // Its peak: the high-water mark, read until it ends.
        const QString pid = QString::number(python.processId());
        while (!python.waitForFinished(5))
            pythonPeakKb = std::max(pythonPeakKb, vmKb(pid, "VmHWM:"));
        const QList<QByteArray> figures = python.readAllStandardOutput().trimmed().split(' ');
        bool wall = false, cpu = false;
        if (figures.size() == 2) {
            side.wall.push_back(figures[0].toDouble(&wall));
            side.cpu.push_back(figures[1].toDouble(&cpu));
        }
        if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0 || !wall || !cpu) {
            std::fprintf(stderr, "ftp_bench: ftplib failed: %s\n", python.readAllStandardError().constData());
            return false;
        }
        return true;
    };
    // Every file arrived whole; then removed for the next round.
    auto arrived = [&](const QStringList& remote) {
        bool whole = true;
        for (const QString& name : remote) {
            whole = whole && QFile(root + "/" + name).size() == size;
            QFile::remove(root + "/" + name);
        }
        return whole;
    };
    // The server's processor time over one session, its end included.
    auto session = [&](const QStringList& remote, Side& side, const auto& client) {
        const double before = cpuSeconds(serverPid);
        if (!client(remote, side))
            return false;
        // The server closes the session a moment after the client has gone.
        for (int wait = 0; wait < 100; ++wait) {
            const auto timings = server.timings();
            if (std::any_of(timings.begin(), timings.end(), [&](const ftprig::Server::Timing& t) {
                    return t.what == "session" && t.name == remote.first();
                }))
                break;
            QThread::msleep(10);
        }
        side.serverCpu.push_back(cpuSeconds(serverPid) - before);
        double uploads = 0;
        for (const ftprig::Server::Timing& t : server.timings()) {
            if (t.what == "upload" && remote.contains(t.name))
                uploads += t.seconds;
            else if (t.what == "session" && t.name == remote.first())
                side.serverSessions.push_back(t.seconds);
        }
        side.serverUploads.push_back(uploads);
        return arrived(remote);
    };

    const long baseKb = vmKb("self", "VmRSS:");
    Side o, p;
    for (int round = 0; round < kRounds; ++round) {
        if (!session(names("ours", round), o, ours) || !session(names("ftplib", round), p, reference)) {
            std::fprintf(stderr, "ftp_bench: an upload did not arrive whole\n");
            return 1;
        }
    }
    const long peakKb = vmKb("self", "VmHWM:");
    if (o.serverSessions.size() != kRounds || p.serverSessions.size() != kRounds) {
        std::fprintf(stderr, "ftp_bench: the server did not time every session\n");
        return 1;
    }

    const double megabytes = kFiles * 50.0;
    const double ratio = median(o.wall) / median(p.wall);
    std::printf("FTP upload of five 50 MB files in one session to pyftpdlib on loopback, median of %d rounds,\n"
                "each client timed inside its own process (no process start counted):\n",
                kRounds);
    for (const auto& [name, s] : {std::pair{"ours         ", &o}, std::pair{"Python ftplib", &p}}) {
        std::printf("  %s  %.3f s (%.0f MB/s), processor %.3f s; the server's side: uploads %.3f s, "
                    "session %.3f s, processor %.3f s\n",
                    name, median(s->wall), megabytes / median(s->wall), median(s->cpu), median(s->serverUploads),
                    median(s->serverSessions), median(s->serverCpu));
    }
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round)
        ratios.push_back(o.wall[round] / p.wall[round]);
    std::printf("  ratio          %.3f (target at most 1.10), round by round %.3f to %.3f; the server's session "
                "time, ours to ftplib's: %.3f\n",
                ratio, *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                median(o.serverSessions) / median(p.serverSessions));
    // The server is one Python thread doing several times the client's work
    // for every byte: it sets the pace, and the rest of a session is spent
    // waiting (for the processor, on a busy machine).
    const double oBusy = median(o.serverCpu) / median(o.wall), pBusy = median(p.serverCpu) / median(p.wall);
    const double oClient = median(o.cpu) / median(o.wall), pClient = median(p.cpu) / median(p.wall);
    const bool serverBound = oBusy > 2 * oClient && pBusy > 2 * pClient;
    std::printf("  %s: pyftpdlib (one Python thread) is busy for %.0f %% of our session and %.0f %% of ftplib's,\n"
                "  our client for %.0f %% of its session, ftplib for %.0f %%.\n",
                serverBound ? "The job is bound by the server" : "The job is not bound by the server", 100 * oBusy,
                100 * pBusy, 100 * oClient, 100 * pClient);
    std::printf("  peak resident memory: this process %ld kB, %ld kB above its size before the uploads; "
                "Python %ld kB (sampled)\n",
                peakKb, peakKb - baseKb, pythonPeakKb);
    return ratio <= 1.10 ? 0 : 3;
}
