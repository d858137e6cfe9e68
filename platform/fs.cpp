#include "platform/fs.h"

#include "platform/error.h"
#include "platform/fs_fat.h"
#include "platform/fs_names.h"
#include "platform/replacingfile.h"

#include <QByteArray>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <memory>
#include <random>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace lumvane::fs {

namespace {

constexpr long kMsdosMagic = 0x4d44;       // vfat / msdos
constexpr long kExfatMagic = 0x2011BAB0;   // exfat (newer kernels answer the same ioctl)

QByteArray enc(const QString& s) { return encodeName(s); }

struct DirCloser {
    void operator()(DIR* d) const { if (d) closedir(d); }
};
using DirPtr = std::unique_ptr<DIR, DirCloser>;

} // namespace

bool onFatVolume(int fd)
{
    struct statfs sf {};
    if (fstatfs(fd, &sf) != 0)
        return false;
    return static_cast<long>(sf.f_type) == kMsdosMagic || static_cast<long>(sf.f_type) == kExfatMagic;
}

// FAT attribute bits of an entry, or 0 when they cannot be read.
uint32_t fatAttributes(int dirFd, const char* name)
{
    const int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return 0;
    uint32_t attr = 0;
    if (ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attr) != 0)
        attr = 0;
    close(fd);
    return attr;
}

namespace {

bool dotName(const char* name) { return name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0; }

enum class EntryType { File, Folder, Other };

// The entry's type; a symbolic link is a file when it points at one and never a folder.
EntryType typeOf(int dirFd, const dirent* e)
{
    struct stat st {};
    unsigned char t = e->d_type;
    if (t == DT_UNKNOWN) {
        if (fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return EntryType::Other;
        if (S_ISDIR(st.st_mode)) return EntryType::Folder;
        if (S_ISREG(st.st_mode)) return EntryType::File;
        t = S_ISLNK(st.st_mode) ? DT_LNK : DT_UNKNOWN;
    }
    if (t == DT_DIR) return EntryType::Folder;
    if (t == DT_REG) return EntryType::File;
    if (t == DT_LNK && fstatat(dirFd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
        return EntryType::File;
    return EntryType::Other;
}

// Walks the visible entries of a folder: visit(name, type).
template <class Visit>
void eachEntry(const QString& folder, bool keepDotDot, Visit visit)
{
    DirPtr dir(opendir(enc(folder.isEmpty() ? QStringLiteral(".") : folder).constData()));
    if (!dir)
        return;
    const int dfd = dirfd(dir.get());
    const bool fat = onFatVolume(dfd);
    while (const dirent* e = readdir(dir.get())) {
        if (std::strcmp(e->d_name, ".") == 0)
            continue;
        if (std::strcmp(e->d_name, "..") == 0) {
            if (keepDotDot)
                visit(QStringLiteral(".."), EntryType::Folder);
            continue;
        }
        if (dotName(e->d_name))
            continue;
        const EntryType type = typeOf(dfd, e);
        if (type == EntryType::Other)
            continue;
        if (fat && (fatAttributes(dfd, e->d_name) & (ATTR_HIDDEN | ATTR_SYS)))
            continue;
        visit(decodeName(e->d_name), type);
    }
}

bool isRootFolder(const QString& folder)
{
    char* real = realpath(enc(folder.isEmpty() ? QStringLiteral(".") : folder).constData(), nullptr);
    if (!real)
        return false;
    const bool root = std::strcmp(real, "/") == 0;
    free(real);
    return root;
}

QString folderOf(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    return path.left(slash + 1);
}

} // namespace

bool matchesMask(const QString& name, const QString& mask)
{
    // Iterative wildcard match with one back-tracking point per "*".
    qsizetype n = 0, m = 0, starM = -1, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == QLatin1Char('*')) {
            starM = m++;
            starN = n;
        } else if (m < mask.size() && (mask[m] == QLatin1Char('?') || mask[m].toCaseFolded() == name[n].toCaseFolded())) {
            ++m;
            ++n;
        } else if (starM >= 0) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == QLatin1Char('*'))
        ++m;
    return m == mask.size();
}

int compareNames(const QString& a, const QString& b)
{
    thread_local QCollator collator = [] {
        QCollator c{QLocale()};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    int r = collator.compare(a, b);
    if (r == 0)
        r = QString::compare(a, b, Qt::CaseInsensitive);
    if (r == 0)
        r = QString::compare(a, b, Qt::CaseSensitive);
    return r;
}

QStringList listFiles(const QString& folder, const QString& mask)
{
    QStringList names;
    eachEntry(folder, false, [&](const QString& name, EntryType type) {
        if (type == EntryType::File && matchesMask(name, mask))
            names.append(name);
    });
    return names;
}

QStringList listSubfolders(const QString& folder)
{
    QStringList names;
    eachEntry(folder, !isRootFolder(folder), [&](const QString& name, EntryType type) {
        if (type == EntryType::Folder)
            names.append(name);
    });
    return names;
}

bool isHidden(const QString& folder, const QString& name)
{
    const QByteArray n = enc(name);
    if (dotName(n.constData()))
        return true;
    const int dfd = open(enc(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return false;
    const bool hidden = onFatVolume(dfd) && (fatAttributes(dfd, n.constData()) & (ATTR_HIDDEN | ATTR_SYS));
    close(dfd);
    return hidden;
}

bool setHiddenAttribute(const QString& path)
{
    const int fd = open(enc(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = false;
    if (onFatVolume(fd)) {
        uint32_t attr = ATTR_HIDDEN;
        ok = ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &attr) == 0;
    }
    close(fd);
    return ok;
}

QString existingPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    struct stat st {};
    if (lstat(enc(path).constData(), &st) == 0)
        return path;
    const QString folder = folderOf(path);
    const QString name = path.mid(folder.size());
    if (name.isEmpty())
        return QString();
    DirPtr dir(opendir(enc(folder.isEmpty() ? QStringLiteral(".") : folder).constData()));
    if (!dir)
        return QString();
    while (const dirent* e = readdir(dir.get())) {
        const QString candidate = decodeName(e->d_name);
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return folder + candidate;
    }
    return QString();
}

bool isFolder(const QString& path)
{
    struct stat st {};
    return !path.isEmpty() && stat(enc(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

int renameNoReplace(const QString& from, const QString& to)
{
    const QByteArray f = enc(from), t = enc(to);
    if (syscall(SYS_renameat2, AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int err = errno;
    if (err != EINVAL && err != ENOSYS && err != ENOTSUP)
        return err;
    // No such rename on this file system: a hard link cannot replace either.
    if (link(f.constData(), t.constData()) != 0)
        return errno;
    if (unlink(f.constData()) != 0) {
        const int e = errno;
        unlink(t.constData());
        return e;
    }
    return 0;
}

QByteArray readWholeFile(const QString& path, const QString& failure)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(failure);
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw Error(failure);
    return data;
}

ReplacingFile::ReplacingFile(const QString& target) : target_(target)
{
    const QString folder = folderOf(target);
    const QString name = target.mid(folder.size());
    std::random_device rd;
    for (int attempt = 0; attempt < 20 && fd_ < 0; ++attempt) {
        temp_ = folder + QLatin1Char('.') + name + QStringLiteral(".%1.tmp").arg(rd() & 0xFFFFFF, 6, 16, QLatin1Char('0'));
        fd_ = open(enc(temp_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        const int err = errno;
        done_ = true;  // nothing of ours to remove
        throw FileError(QStringLiteral("Cannot create file \"%1\". %2").arg(target_, systemErrorText(err)), err);
    }
}

ReplacingFile::~ReplacingFile()
{
    if (!done_)
        discard();
}

void ReplacingFile::discard()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    if (!done_)
        unlink(enc(temp_).constData());
    done_ = true;
}

void ReplacingFile::fail(int err)
{
    discard();
    throw FileError(QStringLiteral("Cannot create file \"%1\". %2").arg(target_, systemErrorText(err)), err);
}

void ReplacingFile::write(const QByteArray& data)
{
    if (fd_ < 0)
        fail(EBADF);
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd_, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        done += n;
    }
}

void ReplacingFile::commit(bool flush, bool hidden, bool replace)
{
    if (fd_ < 0)
        fail(EBADF);
    // A file that is replaced keeps its access rights.
    struct stat old {};
    if (stat(enc(target_).constData(), &old) == 0 && S_ISREG(old.st_mode))
        fchmod(fd_, old.st_mode & 07777);
    if (flush && fsync(fd_) != 0)
        fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0)
        fail(errno);
    if (hidden)
        setHiddenAttribute(temp_);
    if (replace) {
        if (::rename(enc(temp_).constData(), enc(target_).constData()) != 0)
            fail(errno);
    } else if (existsIgnoringCase(target_)) {
        fail(EEXIST);
    } else if (const int err = renameNoReplace(temp_, target_); err != 0) {
        fail(err);
    }
    done_ = true;
}

namespace {

void writeThroughTemporary(const QString& path, const QByteArray& data, bool hidden, bool replace, bool flush)
{
    ReplacingFile file(path);
    file.write(data);
    file.commit(flush, hidden, replace);
}

} // namespace

void writeFileAtomic(const QString& path, const QByteArray& data, bool hidden, bool flush)
{
    writeThroughTemporary(path, data, hidden, true, flush);
}

void writeFileNew(const QString& path, const QByteArray& data) { writeThroughTemporary(path, data, false, false, true); }

QStringList flushFiles(const QStringList& files)
{
    // One flush per file system writes everything back at once; the flush of
    // each file then only collects its outcome.
    std::vector<dev_t> flushed;
    QStringList failed;
    for (const QString& file : files) {
        const int fd = open(enc(file).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        struct stat st {};
        if (fd < 0 || fstat(fd, &st) != 0) {
            failed.append(file);
            if (fd >= 0)
                close(fd);
            continue;
        }
        bool good = true;
        if (std::find(flushed.begin(), flushed.end(), st.st_dev) == flushed.end()) {
            good = syncfs(fd) == 0;
            flushed.push_back(st.st_dev);
        }
        good = fsync(fd) == 0 && good;
        if (close(fd) != 0 || !good)
            failed.append(file);
    }
    return failed;
}

void walkFolders(const QString& folder, const std::function<bool(const QString&)>& visit)
{
    // Explicit stack: deep trees cannot overflow the call stack.
    std::vector<QString> pending{folder};
    while (!pending.empty()) {
        const QString current = pending.back();
        pending.pop_back();
        if (!visit(current))
            return;
        QStringList subs;
        eachEntry(current, false, [&](const QString& name, EntryType type) {
            if (type == EntryType::Folder)
                subs.append(name);
        });
        for (auto it = subs.crbegin(); it != subs.crend(); ++it)
            pending.push_back(withSlash(current) + *it);
    }
}

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString withoutSlash(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

bool makeFolder(const QString& folder)
{
    const QString path = withoutSlash(folder);
    if (QFileInfo(path).isDir())
        return true;
    const QFileInfo info(path);
    return QDir(info.path()).mkdir(info.fileName());
}

} // namespace lumvane::fs
