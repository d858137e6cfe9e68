/*
 * Walks raw folder entries with readdir and fstatat, never following symbolic links, to gather a
 * folder tree and the plain files matching a mask. eachRawEntry hands each entry's stat and, on
 * FAT volumes, its attribute bits to a callback in which collectFolders and listFilesWithHidden
 * apply their own filters.
 */
#include "platform/fs_tree.h"

#include "platform/fs.h"
#include "platform/fs_fat.h"
#include "platform/fs_names.h"

#include <QFile>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lumvane::fs {

namespace {

struct DirCloser {
    void operator()(DIR* d) const { if (d) closedir(d); }
};

// Calls visit(name, stat) for every entry but "." and "..", never following links.
template <class Visit>
void eachRawEntry(const QString& folder, Visit visit)
{
    // An empty folder name means the current folder; a folder that cannot be opened yields no
    // entries.
    std::unique_ptr<DIR, DirCloser> dir(opendir(encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData()));
    if (!dir)
        return;
    const int dfd = dirfd(dir.get());
    const bool fat = onFatVolume(dfd);
    while (const dirent* e = readdir(dir.get())) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        struct stat st {};
        if (fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // Attributes are read only for non-link entries on FAT volumes; elsewhere the callback
        // gets 0.
        visit(e->d_name, st, fat && !S_ISLNK(st.st_mode) ? fatAttributes(dfd, e->d_name) : 0u);
    }
}

} // namespace

QStringList collectFolders(const QString& start, bool subfolders)
{
    QStringList folders;
    struct stat top {};
    // A start that cannot be stat'd, or a call without subfolders, gives just the start with a
    // trailing slash.
    if (stat(encodeName(start).constData(), &top) != 0 || !subfolders)
        return QStringList{withSlash(start)};
    // Explicit stack: a deep tree cannot overflow the call stack.
    std::vector<QString> pending{withSlash(start)};
    while (!pending.empty()) {
        const QString folder = pending.back();
        pending.pop_back();
        folders.append(folder);
        QStringList subs;
        eachRawEntry(folder, [&](const char* name, const struct stat& st, uint32_t attr) {
            // The stat does not follow links, so links are never entered, and the walk stays on
            // the start's device.
            if (!S_ISDIR(st.st_mode) || st.st_dev != top.st_dev || name[0] == '.' || (attr & (ATTR_HIDDEN | ATTR_SYS)))
                return;
            subs.append(folder + decodeName(name) + QLatin1Char('/'));
        });
        // Pushing in reverse pops the first subfolder first, so the result runs depth first in
        // listing order: a/, a/x/, b/.
        for (auto it = subs.crbegin(); it != subs.crend(); ++it)
            pending.push_back(*it);
    }
    return folders;
}

QStringList listFilesWithHidden(const QString& folder, const QString& mask)
{
    // Mask "IMG.*" also matches the dotless name "IMG" through bare.
    const bool anyExtension = mask.endsWith(QLatin1String(".*"));
    const QString bare = mask.left(mask.size() - 2);
    QStringList names;
    eachRawEntry(folder, [&](const char* entry, const struct stat& st, uint32_t attr) {
        // Links never pass S_ISREG here; system-attribute files are dropped but hidden and dot
        // names stay.
        if (!S_ISREG(st.st_mode) || (attr & ATTR_SYS))
            return;
        const QString name = decodeName(entry);
        if (matchesMask(name, mask) || (anyExtension && !name.contains(QLatin1Char('.')) && matchesMask(name, bare)))
            names.append(name);
    });
    return names;
}

} // namespace lumvane::fs
