/*
 * Builds the letter-to-folder drive list afresh on each call: map file entries first, then C as
 * "/" if the file left it out, then removable mounts on free letters. isDriveRoot and driveOf both
 * call list, so each of them reads the map file and the mounted volumes again.
 */
#include "platform/drivemap.h"

#include "platform/fs.h"
#include "platform/mapfile.h"
#include "platform/xdg.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <cstring>
#include <map>

namespace lumvane::drives {

namespace {

// "e", "E:" and " e: " give 'E'; anything else a null character.
QChar letterOf(const QString& text)
{
    QString t = text.trimmed().toUpper();
    if (t.endsWith(QLatin1Char(':')))
        t.chop(1);
    if (t.size() != 1 || t[0] < QLatin1Char('A') || t[0] > QLatin1Char('Z'))
        return QChar();
    return t[0];
}

void readDriveMap(std::map<QChar, QString>& drives)
{
    for (const auto& [name, folder] : readMapFile(mapFile())) {
        const QChar letter = letterOf(name);
        // The first line for a letter wins; later lines for the same letter, lines with no usable
        // letter and lines with an empty folder are dropped.
        if (!letter.isNull() && !folder.isEmpty() && !drives.count(letter))
            drives[letter] = fs::withSlash(folder);
    }
}

bool removableMount(const QString& root)
{
    for (const char* base : {"/media/", "/run/media/", "/mnt/"})
        if (root.startsWith(QLatin1String(base)) && root.size() > static_cast<qsizetype>(std::strlen(base)))
            return true;
    return false;
}

} // namespace

QString mapFile() { return xdg::configDir() + QStringLiteral("/drives.conf"); }

QList<Drive> list()
{
    std::map<QChar, QString> drives;
    readDriveMap(drives);
    if (!drives.count(QLatin1Char('C')))
        drives[QLatin1Char('C')] = QStringLiteral("/");

    QStringList mounts;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && removableMount(volume.rootPath()))
            mounts.append(fs::withSlash(volume.rootPath()));
    mounts.sort();
    // Letters are handed out from D in sorted mount order, skipping letters already taken. If the
    // file maps D and E, the mounts /media/a/ and /media/b/ get F and G. Once Z is passed, the
    // remaining mounts get no letter.
    char next = 'D';
    for (const QString& root : mounts) {
        // A mount the file already maps keeps that letter; both sides end in "/", so the
        // comparison is exact.
        if (std::any_of(drives.begin(), drives.end(), [&](const auto& d) { return d.second == root; }))
            continue;
        while (next <= 'Z' && drives.count(QLatin1Char(next)))
            ++next;
        if (next > 'Z')
            break;
        drives[QLatin1Char(next)] = root;
    }

    QList<Drive> result;
    for (const auto& [letter, root] : drives)
        if (fs::isFolder(root))
            result.append(Drive{letter, root});
    return result;
}

bool isDriveRoot(const QString& folder)
{
    // Canonical paths make links and ".." spellings equal; a path that does not exist gives an
    // empty string, and so false.
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty())
        return false;
    const QList<Drive> all = list();
    return std::any_of(all.begin(), all.end(),
                       [&](const Drive& d) { return QFileInfo(d.root).canonicalFilePath() == real; });
}

Drive driveOf(const QString& path)
{
    const QList<Drive> all = list();
    Drive best;
    for (const Drive& d : all)
        if (fs::withSlash(path).startsWith(d.root) && d.root.size() > best.root.size())
            best = d;
    if (best.letter.isNull() && !all.isEmpty())
        best = all.first();
    return best;
}

} // namespace lumvane::drives
