/*
 * Finds the pictures on a card drive, copies each to a generated name, and keeps track of which
 * copies succeeded. Scan empties every list and map, then fills Found and DeleteAll. For each card
 * file, Target then picks a name that no other copied card file already holds, and Copy records
 * the verified copy in copies_ and targets_. VerifiedCopies then rechecks those copies on disk.
 * Because Target reads what earlier Copy calls stored, the copies of one visit must run between a
 * single Scan and the delete.
 */
#include "editions/fuji/minilab/cardpictures.h"

#include "app/browser/filecopy.h"
#include "platform/drivemap.h"
#include "platform/fs.h"
#include "platform/fs_names.h"
#include "platform/fs_tree.h"

#include <QDir>
#include <QFileInfo>

namespace lumvane::fn {

namespace {

QString canonical(const QString& folder)
{
    // canonicalFilePath is empty for a path that does not exist, so the cleaned path is used
    // instead.
    const QString c = QFileInfo(folder).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(folder) : c;
}

// a is b or lies above it.
bool isAtOrAbove(const QString& a, const QString& b)
{
    // The '/' is appended so that "/media/a" does not count as above "/media/ab"; "/" lies above
    // every path.
    return a == b || a == QLatin1String("/") || b.startsWith(a + QLatin1Char('/'));
}

// Names are compared without regard to case, so "a.JPG" and "A.jpg" share one key.
QString key(const QString& path) { return QDir::cleanPath(path).toUpper(); }

} // namespace

bool IsCardFolder(const QString& folder)
{
    if (folder.isEmpty() || !fs::isFolder(folder) || !drives::isDriveRoot(folder))
        return false;
    const QString c = canonical(folder);
    // Example: with home "/home/u", the drive roots "/", "/home" and "/home/u" are refused, and
    // "/media/card" is accepted.
    return c != QLatin1String("/") && !isAtOrAbove(c, canonical(QDir::homePath()));
}

QStringList tcardpictures::CollectFolders(const QString& folder) { return fs::collectFolders(fs::withSlash(folder)); }

QStringList tcardpictures::ListJpegFiles(const QString& folder)
{
    QStringList files;
    for (const QString& name : fs::listFilesWithHidden(folder, QStringLiteral("*.jpg")))
        files << fs::withSlash(folder) + name;
    return files;
}

void tcardpictures::Scan(const QString& folder)
{
    Found.clear();
    Copied.clear();
    copies_.clear();
    targets_.clear();
    for (const QString& f : CollectFolders(folder))
        Found << ListJpegFiles(f);
    // DeleteAll is a snapshot of Found taken at the scan; later copies do not change it.
    DeleteAll = Found;
}

QString tcardpictures::Target(int k, const QString& cardFile, const std::function<QString(int, const QString&)>& name) const
{
    const QString target = name(k, cardFile);
    const auto takenByOther = [&](const QString& t) {
        const auto it = targets_.constFind(key(t));
        return it != targets_.constEnd() && it.value() != cardFile;
    };
    if (!takenByOther(target))
        return target;
    // Numbered names from here on: a card file's own name would clash again.
    // A name this card file was copied under before is its own again.
    for (int n = k + 1;; ++n) {
        const QString next = name(n, QString());
        const auto it = targets_.constFind(key(next));
        // Example: name(3, "x.jpg") gives a name already held by another card file, so name(4, "")
        // is tried next, then name(5, ""), and so on. A candidate is taken if this card file
        // already owns it, or if no card file owns it and no file exists there.
        if (it != targets_.constEnd() ? it.value() == cardFile : !fs::exists(next))
            return next;
    }
}

bool tcardpictures::Copy(const QString& cardFile, const QString& target)
{
    if (!CopyFileReplacing(cardFile, target))
        return false;
    // The copy counts once it reads back equal to the card file.
    if (!fs::sameContents(target, cardFile))
        return false;
    copies_.insert(cardFile, target);
    targets_.insert(key(target), cardFile);
    if (!Copied.contains(cardFile))
        Copied << cardFile;
    return true;
}

QStringList tcardpictures::VerifiedCopies() const
{
    QStringList out;
    for (const QString& card : Copied) {
        const QString copy = copies_.value(card);
        // Only the size is compared here, not the contents; a missing or emptied copy drops the
        // card file from the list.
        if (!copy.isEmpty() && fs::isFile(copy) && fs::fileSize(copy) == fs::fileSize(card))
            out << card;
    }
    return out;
}

} // namespace lumvane::fn
