/*
 * Provides the file-system helpers for card capture: listing DCIM folders and pictures, copying a
 * tree, checking and flushing copies, and deleting what was copied. Directory listing goes through
 * entriesOf, which never follows links and never crosses onto another file system. Copies are
 * checked by comparing their size with the source, and FlushCopies filters the copied pairs down
 * to those that reached the disk.
 */
#include "app/autocapture/drivehelpers.h"

#include "app/browser/filecopy.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/fs_names.h"

#include <QDir>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumvane {

namespace {

enum class EntryType { File, Folder, Other };

struct Entry {
    QString name;
    EntryType type;
};

// lstat reports a link itself rather than its target.
bool lstatPath(const QString& path, struct stat& st)
{
    return ::lstat(fs::encodeName(path).constData(), &st) == 0;
}

// The entries of folder in folder order without following links: plain
// files, folders on the folder's own file system, and everything else
// (links, devices, mount points) as Other. Dot names and FAT hidden or
// system entries are left out.
std::vector<Entry> entriesOf(const QString& folder)
{
    std::vector<Entry> entries;
    QString self = folder;
    while (self.size() > 1 && self.endsWith(QLatin1Char('/')))
        self.chop(1); // a trailing "/" would make lstat follow a link
    struct stat top {};
    // The folder must be a real folder and not a link to one. Its device number is kept so that
    // entries on another file system can be marked Other.
    if (!lstatPath(self, top) || !S_ISDIR(top.st_mode))
        return entries;
    DIR* dir = ::opendir(fs::encodeName(folder).constData());
    if (!dir)
        return entries;
    while (const dirent* d = ::readdir(dir)) {
        const QString name = fs::decodeName(QByteArray(d->d_name));
        if (name.startsWith(QLatin1Char('.')) || fs::isHidden(folder, name))
            continue;
        struct stat st {};
        EntryType type = EntryType::Other;
        // Entries that cannot be examined, links, devices and mount points are all listed as Other
        // and are never copied, entered or removed.
        if (::fstatat(::dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == top.st_dev) {
            if (S_ISREG(st.st_mode))
                type = EntryType::File;
            else if (S_ISDIR(st.st_mode))
                type = EntryType::Folder;
        }
        entries.push_back(Entry{name, type});
    }
    ::closedir(dir);
    return entries;
}

[[noreturn]] void savingFailed(const QString& name)
{
    throw Error(QStringLiteral("Error saving file ") + name + QStringLiteral(" -- AutoCapture Aborted"));
}

void copyTree(const QString& source, const QString& target, std::vector<CopiedFile>& copied, QStringList* failed,
              bool flush)
{
    for (const Entry& e : entriesOf(source)) {
        if (e.type == EntryType::Folder) {
            // An existing subfolder found by fs::existingPath is reused; otherwise it is created,
            // and failure to create it throws.
            QString folder = fs::existingPath(target + e.name);
            if (folder.isEmpty()) {
                folder = target + e.name;
                if (!QDir().mkdir(folder))
                    throw Error(QStringLiteral("Cannot create folder ") + folder);
            }
            copyTree(source + e.name + QLatin1Char('/'), fs::withSlash(folder), copied, failed, flush);
        } else if (e.type == EntryType::File) {
            const bool usable = UsableCardName(e.name);
            // Target file names are lowercased before TargetPath.
            const QString to = usable ? TargetPath(target + e.name.toLower()) : QString();
            if (usable && CopyFileChecked(source + e.name, to, flush)) {
                copied.emplace_back(source + e.name, to);
                continue;
            }
            // With a failure list, unusable or failed files are recorded and the walk continues;
            // without one, the first failure throws.
            if (failed)
                failed->append(source + e.name);
            else if (!usable)
                throw Error(QStringLiteral("The card holds a file whose name cannot be used: ") + source + e.name +
                            QStringLiteral(" -- AutoCapture Aborted"));
            else
                savingFailed(to);
        }
    }
}

} // namespace

void ListNumberedFolders(QStringList& list, const QString& folder)
{
    // Only folders whose first character is an ASCII digit are listed, for example "100ABCDE".
    // Each is listed with a trailing slash.
    for (const Entry& e : entriesOf(folder))
        if (e.type == EntryType::Folder && e.name.at(0).isDigit() && e.name.at(0).unicode() < 0x80)
            list.append(folder + e.name + QLatin1Char('/'));
}

void ListPictureFiles(const QString& folder, QStringList& list, bool withMov)
{
    const std::vector<Entry> entries = entriesOf(folder);
    QStringList masks{QStringLiteral("*.JPG"), QStringLiteral("*.AVI")};
    if (withMov)
        masks.append(QStringLiteral("*.MOV"));
    // Results are grouped by mask: all JPG matches first, then AVI, then MOV when requested.
    for (const QString& mask : masks)
        for (const Entry& e : entries)
            if (e.type == EntryType::File && fs::matchesMask(e.name, mask))
                list.append(folder + e.name);
}

qint64 FileSizeOf(const QString& file)
{
    struct stat st {};
    // Returns -1 for a missing path and for anything that is not a regular file, links included.
    if (!lstatPath(file, st) || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<qint64>(st.st_size);
}

bool DeleteFilesRecursive(const QString& folder, const QString& mask)
{
    bool all = true;
    // The mask applies only at this level. A matching folder is emptied with "*" and then removed.
    for (const Entry& e : entriesOf(folder)) {
        if (!fs::matchesMask(e.name, mask))
            continue;
        const QString path = folder + e.name;
        if (e.type == EntryType::File) {
            // The removal comes before && so it always runs; one failure makes the result false
            // but does not stop the loop.
            all = fs::removeFile(path) && all;
        } else if (e.type == EntryType::Folder) {
            all = DeleteFilesRecursive(path + QLatin1Char('/'), QStringLiteral("*")) && all;
            all = fs::removeFolder(path) && all;
        }
    }
    return all;
}

void ClearFolder(const QString& folder) { DeleteFilesRecursive(folder, QStringLiteral("*")); }

std::vector<CopiedFile> CopyFolderTree(const QString& source, const QString& target, QStringList* failed, bool flush)
{
    std::vector<CopiedFile> copied;
    copyTree(fs::withSlash(source), fs::withSlash(target), copied, failed, flush);
    return copied;
}

QStringList ListDcimPictures(const QString& dcimFolder)
{
    QStringList pictures;
    // Any exception ends the listing silently with the pictures found so far.
    try {
        QStringList folders;
        ListNumberedFolders(folders, fs::withSlash(dcimFolder));
        for (const QString& folder : folders)
            ListPictureFiles(folder, pictures);
    } catch (...) {
    }
    return pictures;
}

bool CopyFileChecked(const QString& from, const QString& to, bool flush)
{
    const qint64 size = FileSizeOf(from);
    // Fails when the source is not a regular file or when the copy's size differs from the
    // source's.
    return size >= 0 && CopyFileReplacing(from, to, flush) && FileSizeOf(to) == size;
}

std::vector<CopiedFile> FlushCopies(std::vector<CopiedFile>& copied)
{
    QStringList copies;
    for (const CopiedFile& file : copied)
        copies.append(file.second);
    const QStringList unflushed = fs::flushFiles(copies);
    std::vector<CopiedFile> failed;
    std::vector<CopiedFile> kept;
    for (const CopiedFile& file : copied) {
        // A copy fails if it was not flushed or if its size no longer matches the source; kept
        // preserves the original order.
        if (unflushed.contains(file.second) || FileSizeOf(file.second) != FileSizeOf(file.first))
            failed.push_back(file);
        else
            kept.push_back(file);
    }
    copied = std::move(kept);
    return failed;
}

bool UsableCardName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('\\') || c == QLatin1Char('/'))
            return false;
    return true;
}

bool SameFileContents(const QString& a, const QString& b)
{
    const qint64 size = FileSizeOf(a);
    // Sizes are compared first so that files of different sizes are never read.
    return size >= 0 && size == FileSizeOf(b) && fs::sameContents(a, b);
}

QChar LocateCardDrive()
{
    const QList<drives::Drive> all = drives::list();
    // Scans from the end of the drive list, so the last drive with a DCIM folder wins; a null
    // QChar means none was found.
    for (auto d = all.crbegin(); d != all.crend(); ++d)
        if (fs::isFolder(fs::existingPath(d->root + QStringLiteral("DCIM"))))
            return d->letter;
    return QChar();
}

void DeleteCopiedFiles(const std::vector<CopiedFile>& copied, const QString& top)
{
    const QString root = fs::withSlash(top);
    QStringList folders;
    for (const auto& [card, copy] : copied) {
        fs::removeFile(card);
        QString folder = card.left(card.lastIndexOf(QLatin1Char('/')) + 1);
        // Each card file's folder and its parents are collected up to, but not including, top. The
        // walk stops at a folder already collected, since its parents are then listed too. For
        // example, top "/m/DCIM/" and "/m/DCIM/100A/x.jpg" add only "/m/DCIM/100A/".
        while (folder.startsWith(root) && folder.size() > root.size() && !folders.contains(folder)) {
            folders.append(folder);
            // The -2 start skips the trailing slash, so the slash found is the parent's.
            folder = folder.left(folder.lastIndexOf(QLatin1Char('/'), -2) + 1);
        }
    }
    // Deepest first, so a folder emptied by removing its subfolders goes too.
    std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& folder : folders)
        fs::removeFolder(folder);
}

} // namespace lumvane
