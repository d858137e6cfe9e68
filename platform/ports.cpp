#include "platform/ports.h"

#include "platform/xdg.h"

#include <QFile>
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
    QFile file(mapFile());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        if (normalName(line.left(eq)) == wanted) {
            const QString device = line.mid(eq + 1).trimmed();
            if (!device.isEmpty())
                return device;
        }
    }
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
