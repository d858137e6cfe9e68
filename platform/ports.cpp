/*
 * Maps DOS-style port names to serial device paths and words hints for failed opens. devicePath
 * normalizes the name and looks it up first in the user's map file. When the map gives no device,
 * it falls back to COMn: mapping to /dev/ttyS(n-1). openProblem turns an errno from opening a
 * device into advice: which group to join, or which map file entry to fix.
 */
#include "platform/ports.h"

#include "platform/mapfile.h"
#include "platform/xdg.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>

namespace lumvane::ports {

namespace {

// "com3", "COM3:" and " Com3: " all become "COM3:".
QString normalName(QString name)
{
    name = name.trimmed().toUpper();
    if (!name.endsWith(QLatin1Char(':')))
        name += QLatin1Char(':');
    return name;
}

QString mappedDevice(const QString& wanted)
{
    // The first entry with a matching name and a non-empty device wins. Entries with an empty
    // device are passed over.
    for (const auto& [name, device] : readMapFile(mapFile()))
        if (normalName(name) == wanted && !device.isEmpty())
            return device;
    return {};
}

// The group that may use the device: the one that owns it, or the group
// that owns serial devices on Debian and its kin when that cannot be told.
QString deviceGroup(const QString& device)
{
    struct stat st {};
    // A device owned by group 0 also falls back to dialout.
    if (::stat(QFile::encodeName(device).constData(), &st) == 0 && st.st_gid != 0) {
        struct group entry {};
        struct group* found = nullptr;
        char buffer[4096];
        // If the group record does not fit the buffer, or the lookup fails, the fallback is used.
        if (::getgrgid_r(st.st_gid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->gr_name)
            return QString::fromLocal8Bit(found->gr_name);
    }
    return QStringLiteral("dialout");
}

} // namespace

QString mapFile() { return xdg::configDir() + QStringLiteral("/ports.conf"); }

QString devicePath(const QString& portName)
{
    const QString wanted = normalName(portName);
    // Blank input normalizes to ":" alone and maps to nothing.
    if (wanted == QLatin1String(":"))
        return {};
    const QString mapped = mappedDevice(wanted);
    if (!mapped.isEmpty())
        return mapped;
    static const QRegularExpression comName(QStringLiteral("^COM([0-9]{1,3}):$"));
    const QRegularExpressionMatch m = comName.match(wanted);
    if (!m.hasMatch())
        return {};
    const int n = m.captured(1).toInt();
    if (n < 1)
        return {};
    // COM1: gives /dev/ttyS0 and COM12: gives /dev/ttyS11, while COM0: is refused by the check
    // above.
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

bool isPermissionError(int err) { return err == EACCES || err == EPERM; }

QString openProblem(const QString& portName, const QString& device, int err)
{
    if (isPermissionError(err))
        return QStringLiteral("%1 (%2): permission denied - add your user to the %3 group and log in again")
            .arg(portName, device, deviceGroup(device));
    // For any other error, such as EBUSY, the result is empty, meaning no hint.
    if (err != ENOENT && err != ENOTDIR && err != ENODEV && err != ENXIO)
        return {};
    // An empty device means neither the map nor the COM pattern gave a path.
    if (device.isEmpty())
        return QStringLiteral("%1 is not mapped to a device - map it in %2").arg(portName, mapFile());
    // Here the device node exists but nothing answers behind it.
    if (err == ENODEV || err == ENXIO)
        return QStringLiteral("%1 is mapped to %2, which has no serial port behind it - map it in %3")
            .arg(portName, device, mapFile());
    return QStringLiteral("%1 is mapped to %2, which does not exist - map it in %3").arg(portName, device, mapFile());
}

} // namespace lumvane::ports
