/*
 * Spells paths as the file system spells them. FindLongName resolves one component, and
 * ExpandLongPath applies it to each component in turn, giving each call the prefix it has already
 * corrected.
 */
#include "app/longpath.h"

#include "platform/error.h"

#include <QDir>
#include <QFileInfo>

namespace lumvane {

QString FindLongName(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // A path ending in "/" or an empty path has no last component.
    if (name.isEmpty())
        throw Error("Error in findfirst");
    // isSymLink also accepts a link whose target is missing, which exists() reports as absent.
    if (info.exists() || info.isSymLink())
        return name;
    const QDir folder = info.dir();
    const QStringList entries =
        folder.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // The entries are sorted by name, so when several differ only in case the first in that order
    // wins.
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    throw Error("Error in findfirst");
}

void ExpandLongPath(QString& path, int maxLength)
{
    QString result;
    if (path == QLatin1String("/")) {
        result = path;
    } else {
        QString full = path;
        while (full.size() > 1 && full.endsWith(QLatin1Char('/')))
            full.chop(1);
        // For example, with current folder "/data", "photos/" becomes "/data/photos" and then
        // "/data/Photos" if that is how the folder is spelled.
        full = QDir::cleanPath(QDir::current().absoluteFilePath(full));
        const QStringList components = full.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        try {
            for (const QString& component : components)
                result += QLatin1Char('/') + FindLongName(result + QLatin1Char('/') + component);
        } catch (const Error&) {
            result.clear();
        }
        if (result.isEmpty())
            result = QStringLiteral("/");
    }
    // A negative maxLength keeps the whole string.
    path = result.left(maxLength);
}

} // namespace lumvane
