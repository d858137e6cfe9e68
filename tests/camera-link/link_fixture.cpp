/*
 * Test helpers for the camera link: a port map written to the private config file, a
 * pseudo-terminal whose master end the test drives, a device opener that refuses chosen paths, and
 * a clock service that logs sleeps. RefusedDevices and WaitLog each swap a process-wide hook in
 * their constructor and put the saved one back in their destructor. They must therefore outlive
 * every user of the hook and be destroyed in reverse order of creation.
 */
#include "tests/camera-link/link_fixture.h"

#include "platform/ports.h"
#include "platform/xdg.h"

#include <QFile>
#include <QMap>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace lumvane::test {

void mapPort(const QString& portName, const QString& device)
{
    // Kept for the whole process, so each call rewrites the file with every name mapped so far,
    // and a later call for the same name replaces its device.
    static QMap<QString, QString> map;
    map[portName] = device;
    xdg::makePrivateDir(xdg::configDir());
    QFile file(ports::mapFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        file.write((it.key() + QLatin1Char('=') + it.value() + QLatin1Char('\n')).toUtf8());
}

RefusedDevices::RefusedDevices()
{
    // The lambda captures this, which is why copying is deleted; each requested path is added to
    // asked before the refusal check.
    saved_ = termline::setDeviceOpener([this](const QString& path) {
        asked << path;
        const auto it = refused_.constFind(path);
        if (it == refused_.constEnd())
            return termline::systemOpen(path);
        errno = *it;
        return -1;
    });
}

RefusedDevices::~RefusedDevices() { termline::setDeviceOpener(std::move(saved_)); }

bool ownedByRootGroup(const QString& device)
{
    // A uid of -1 leaves the owner unchanged, so only the group changes, to id 0.
    return ::chown(QFile::encodeName(device).constData(), static_cast<uid_t>(-1), 0) == 0;
}

QString refusedDevicePath(const QString& name) { return QStringLiteral("/nonexistent/%1").arg(name); }

BarePty::BarePty() : pty_(termline::openPseudoTerminal()) {}

BarePty::~BarePty() { hangUp(); }

void BarePty::hangUp() { termline::closePseudoTerminal(pty_); }

QByteArray BarePty::takeFromHost()
{
    QByteArray out;
    for (;;) {
        // Each round waits at most 50 ms, so the call returns once the host has been quiet for
        // that long.
        pollfd p{pty_.master, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            return out;
        char buf[4096];
        const ssize_t n = ::read(pty_.master, buf, sizeof buf);
        if (n <= 0)
            return out;
        out.append(buf, n);
    }
}

void BarePty::sendToHost(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(pty_.master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        // A short or failed write is retried after 1 ms until every byte is written.
        if (n > 0)
            done += n;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

WaitLog::WaitLog() : saved_(&clockService()) { setClockService(this); }

WaitLog::~WaitLog() { setClockService(saved_); }

} // namespace lumvane::test
