// Uploading 50 MB files to a real FTP server on loopback port 21 (pyftpdlib
// in a private network namespace): our client against curl -T, each a whole
// session (connect, log in, binary mode, five passive uploads, quit; curl as
// one process for the five, so its start-up counts once), in turns in the
// same run, five rounds each; the medians are compared.
// Target: a ratio of at most 1.10.

#include "platform/net/ftpclient.h"
#include "tools/ftpserver/ftprig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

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
    // curl reads the login from a file, never from its argument list.
    const QString netrc = work.path() + "/netrc";
    {
        QFile f(netrc);
        f.open(QIODevice::WriteOnly);
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write("machine 127.0.0.1 login bob password secret\n");
    }

    constexpr int kFiles = 5;
    const auto names = [](const char* who, int round) {
        QStringList list;
        for (int i = 0; i < kFiles; ++i)
            list << QStringLiteral("%1-%2-%3.jpg").arg(QLatin1String(who)).arg(round).arg(i);
        return list;
    };
    auto ours = [&](const QStringList& remote) {
        const auto start = Clock::now();
        TFTP client;
        client.FtpConnectHost("127.0.0.1", 21);
        client.FtpLogin("bob", "secret");
        client.FtpSetType(ftpImage);
        for (const QString& name : remote)
            client.FtpSendFile(local, name);
        client.FtpQuit();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    long curlPeakKb = 0;
    auto reference = [&](const QStringList& remote) {
        // One curl for the whole set: one process, one session, one upload per file.
        QStringList arguments = {"-s", "-S", "--netrc-file", netrc};
        for (const QString& name : remote)
            arguments << "-T" << local << "ftp://127.0.0.1/" + name;
        QProcess curl;
        const auto start = Clock::now();
        curl.start("curl", arguments);
        // curl's own peak: its high-water mark, read until it ends.
        const QString pid = QString::number(curl.processId());
        while (!curl.waitForFinished(5))
            curlPeakKb = std::max(curlPeakKb, vmKb(pid, "VmHWM:"));
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (curl.exitCode() != 0) {
            std::fprintf(stderr, "ftp_bench: curl failed: %s\n", curl.readAllStandardError().constData());
            return -1.0;
        }
        return seconds;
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

    const long baseKb = vmKb("self", "VmRSS:");
    std::vector<double> oursTimes, curlTimes;
    for (int round = 0; round < 5; ++round) {
        const QStringList a = names("ours", round);
        const QStringList b = names("curl", round);
        oursTimes.push_back(ours(a));
        const double c = reference(b);
        if (c < 0 || !arrived(a) || !arrived(b)) {
            std::fprintf(stderr, "ftp_bench: an upload did not arrive whole\n");
            return 1;
        }
        curlTimes.push_back(c);
    }
    const long peakKb = vmKb("self", "VmHWM:");
    const double o = median(oursTimes), c = median(curlTimes);
    const double megabytes = kFiles * 50.0;
    std::printf("FTP upload of five 50 MB files in one session to pyftpdlib on loopback, median of 5 rounds:\n");
    std::printf("  ours     %.3f s (%.0f MB/s)\n", o, megabytes / o);
    std::printf("  curl -T  %.3f s (%.0f MB/s), one process for the five\n", c, megabytes / c);
    std::printf("  ratio    %.3f (target at most 1.10)\n", o / c);
    std::printf("  peak resident memory: this process %ld kB, %ld kB above its size before the uploads; "
                "curl %ld kB (sampled)\n",
                peakKb, peakKb - baseKb, curlPeakKb);
    return o / c <= 1.10 ? 0 : 3;
}
