/*
 * writeSparseFile writes the head, resizes the file to leave a hole, then writes the tail.
 * inLimitedChild forks: the child sets its limits in childText, runs body, writes the text to a
 * pipe and leaves through _Exit. The parent reads until end of file or the deadline, kills a child
 * that has not answered, reaps it, and turns its status into text.
 */
#include "tests/support/memory_limit.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumvane::test {

void writeSparseFile(const QString& path, qint64 size, const QByteArray& head, const QByteArray& tail)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    ASSERT_EQ(file.write(head), head.size());
    // resize makes the hole after head; a head longer than size - tail.size() would be cut short
    // by it.
    ASSERT_TRUE(file.resize(size - tail.size()));
    ASSERT_TRUE(file.seek(size - tail.size()));
    ASSERT_EQ(file.write(tail), tail.size());
    file.close();
    // A fresh QFile checks the size on disk after the close.
    ASSERT_EQ(QFile(path).size(), size);
}

namespace {

constexpr int kChildSeconds = 60;

bool limitAddressSpace(qint64 headroom)
{
    // VmSize is in kB; with 2,000,000 kB mapped and 100 MiB headroom, the limit is 2,048,000,000 +
    // 104,857,600 bytes. Soft and hard limits are both set.
    std::ifstream status("/proc/self/status");
    long long mappedKib = -1;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            mappedKib = std::stoll(line.substr(7));
    if (mappedKib < 0)
        return false;
    const auto limit = static_cast<rlim_t>(mappedKib * 1024 + headroom);
    const rlimit lower{limit, limit};
    return ::setrlimit(RLIMIT_AS, &lower) == 0;
}

bool limitFileSize(qint64 bytes)
{
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the child;
    // the hard limit stays as it was.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit current{};
    if (::getrlimit(RLIMIT_FSIZE, &current) != 0)
        return false;
    const rlimit lower{static_cast<rlim_t>(bytes), current.rlim_max};
    return ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
}

QString childText(const std::function<QString()>& body, qint64 memory, qint64 files)
{
    if (files > 0 && !limitFileSize(files))
        return QStringLiteral("no file size limit");
    if (!limitAddressSpace(memory))
        return QStringLiteral("no memory limit");
    try {
        return body();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

QString inLimitedChild(qint64 memory, qint64 files, const std::function<QString()>& body)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return QStringLiteral("no pipe");
    // Flushing before the fork keeps output buffered so far from being copied into the child,
    // where a later flush would print it a second time.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return QStringLiteral("no child");
    if (pid == 0) {
        ::close(pipeFds[0]);
        const QByteArray text = childText(body, memory, files).toUtf8();
        qsizetype done = 0;
        // Partial writes resume where they stopped; a failed write ends the loop, and the parent
        // sees whatever text arrived.
        while (done < text.size()) {
            const ssize_t n = ::write(pipeFds[1], text.constData() + done, static_cast<size_t>(text.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        // No exit handlers: they belong to the parent (and the leak check
        // would look at the parent's objects).
        std::_Exit(0);
    }
    ::close(pipeFds[1]);
    // A child that has not answered within the time is ended (a fork copies
    // only the calling thread, so a lock another thread held stays locked).
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(kChildSeconds);
    QByteArray text;
    char buffer[4096];
    bool answered = false;
    for (;;) {
        // The time left is recomputed on each pass, so restarts after EINTR do not stretch the
        // deadline; at zero, poll is skipped and treated as a time-out.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd ready{pipeFds[0], POLLIN, 0};
        const int polled = left > 0 ? ::poll(&ready, 1, static_cast<int>(left)) : 0;
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            break;
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Zero bytes means the child closed its end, so it answered; a read error counts as no
            // answer.
            answered = n == 0;
            break;
        }
        text.append(buffer, n);
    }
    ::close(pipeFds[0]);
    if (!answered)
        ::kill(pid, SIGKILL);
    int status = 0;
    // The child is reaped in every case, and the wait is retried when a signal interrupts it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!answered)
        return QStringLiteral("no answer within %1 s").arg(kChildSeconds);
    if (WIFSIGNALED(status))
        return QStringLiteral("ended by signal %1").arg(WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("ended with code %1").arg(WEXITSTATUS(status));
    return QString::fromUtf8(text);
}

} // namespace lumvane::test
