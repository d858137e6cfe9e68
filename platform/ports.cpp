#include "platform/ports.h"

#include "platform/mapfile.h"
#include "platform/xdg.h"

#include <QRegularExpression>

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
    for (const auto& [name, device] : readMapFile(mapFile()))
        if (normalName(name) == wanted && !device.isEmpty())
            return device;
    return {};
}

} // namespace

QString mapFile() { return xdg::configDir() + QStringLiteral("/ports.conf"); }

QString devicePath(const QString& portName)
{
    const QString wanted = normalName(portName);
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
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

} // namespace lumvane::ports
