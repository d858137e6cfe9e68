/*
 * Reads a map file into name and value pairs in file order, keeping repeated names as separate
 * entries.
 */
#include "platform/mapfile.h"

#include <QFile>

namespace lumvane {

QList<std::pair<QString, QString>> readMapFile(const QString& path)
{
    QList<std::pair<QString, QString>> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entries;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips a line with no "=" (-1) or one starting with it (0); the value keeps any later "="
        // signs.
        if (eq <= 0)
            continue;
        entries.append({line.left(eq), line.mid(eq + 1).trimmed()});
    }
    return entries;
}

} // namespace lumvane
