#include "platform/fs.h"

#include "platform/error.h"
#include "platform/fs_fat.h"
#include "platform/fs_lookup.h"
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
#include <limits>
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

namespace {

LookupObserver g_lookupObserver;

void noteLookup(const QString& path)
{
    if (g_lookupObserver)
        g_lookupObserver(path);
}

bool isAscii(const char* text, size_t size)
{
    return std::all_of(text, text + size, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalAsciiIgnoringCase(const char* a, const QByteArray& b, size_t size)
{
    if (static_cast<size_t>(b.size()) != size)
        return false;
    for (size_t i = 0; i < size; ++i)
        if (asciiLower(a[i]) != asciiLower(b[static_cast<qsizetype>(i)]))
            return false;
    return true;
}

// The name of the first entry of folder that equals one of names without
// regard to case; empty when there is none. Folders of thousands of
// pictures are read over and over, so an entry and a name that are both
// plain ASCII (where case means A-Z against a-z alone) are compared as
// bytes, without turning the entry into text; every other pair is compared
// as text.
QString entryIgnoringCase(const QString& folder, const QStringList& names)
{
    DirPtr dir(opendir(enc(folder.isEmpty() ? QStringLiteral(".") : folder).constData()));
    if (!dir)
        return QString();
    QList<QByteArray> asciiNames;
    QStringList otherNames;
    for (const QString& name : names) {
        const QByteArray bytes = name.toUtf8();
        if (isAscii(bytes.constData(), static_cast<size_t>(bytes.size())))
            asciiNames.append(bytes);
        else
            otherNames.append(name);
    }
    while (const dirent* e = readdir(dir.get())) {
        const size_t size = std::strlen(e->d_name);
        const bool ascii = isAscii(e->d_name, size);
        if (ascii)
            for (const QByteArray& name : asciiNames)
                if (equalAsciiIgnoringCase(e->d_name, name, size))
                    return QString::fromLatin1(e->d_name, static_cast<qsizetype>(size));
        if (otherNames.isEmpty() && (ascii || asciiNames.isEmpty()))
            continue;
        const QString candidate = decodeName(e->d_name);
        for (const QString& name : ascii ? otherNames : names)
            if (candidate.compare(name, Qt::CaseInsensitive) == 0)
                return candidate;
    }
    return QString();
}

// The first step of a look-up of a non-empty path: true when path is there
// in this very spelling; else folder and name are set to the folder to read
// and the name to match in it loosely (none when name is empty).
bool thereAsSpelt(const QString& path, QString& folder, QString& name)
{
    noteLookup(path);
    struct stat st {};
    if (lstat(enc(path).constData(), &st) == 0)
        return true;
    folder = folderOf(path);
    name = path.mid(folder.size());
    return false;
}

} // namespace

LookupObserver setLookupObserver(LookupObserver observer)
{
    std::swap(g_lookupObserver, observer);
    return observer;
}

QString existingPath(const QString& path)
{
    QString folder, name;
    if (path.isEmpty())
        return QString();
    if (thereAsSpelt(path, folder, name))
        return path;
    if (name.isEmpty())
        return QString();
    const QString found = entryIgnoringCase(folder, {name});
    return found.isEmpty() ? QString() : folder + found;
}

bool anyExistsIgnoringCase(const QStringList& paths)
{
    // The names still to be matched loosely, grouped by their folder.
    std::vector<std::pair<QString, QStringList>> folders;
    for (const QString& path : paths) {
        QString folder, name;
        if (path.isEmpty())
            continue;
        if (thereAsSpelt(path, folder, name))
            return true;
        if (name.isEmpty())
            continue;
        auto group = std::find_if(folders.begin(), folders.end(), [&](const auto& f) { return f.first == folder; });
        if (group == folders.end())
            folders.emplace_back(folder, QStringList{name});
        else
            group->second.append(name);
    }
    return std::any_of(folders.cbegin(), folders.cend(),
                       [](const auto& group) { return !entryIgnoringCase(group.first, group.second).isEmpty(); });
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
    try {
        return readWholeFile(path);
    } catch (const Error&) {
        throw Error(failure);
    }
}

namespace {

// The largest piece a copy holds in memory at once.
constexpr size_t kCopyBuffer = size_t{4} << 20;

// Writes size bytes of data to fd at offset; 0 or the errno of the failed write.
int writeAt(int fd, const char* data, size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return 0;
}

// Reads up to size bytes from offset (fewer only at the end of the file);
// the count, or -1 with errno set.
ssize_t readAt(int fd, char* data, size_t size, off_t offset)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, data + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// Fills the temporary file fd; returns 0 or the errno of a failed write, and
// raises lumvane::Error for a failure of its own source.
using Fill = std::function<int(int fd)>;

} // namespace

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
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    const int err = end < 0 ? errno : writeAt(fd_, data.constData(), static_cast<size_t>(data.size()), end);
    if (err != 0)
        fail(err);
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

void writeThroughTemporary(const QString& path, const Fill& fill, bool hidden, bool replace, bool flush)
{
    // A source that fails, or memory running out, leaves nothing half
    // written: the temporary file goes with the object.
    ReplacingFile file(path);
    if (const int err = fill(file.fd()); err != 0)
        file.fail(err);
    file.commit(flush, hidden, replace);
}

Fill bytes(const QByteArray& data)
{
    return [&data](int fd) { return writeAt(fd, data.constData(), static_cast<size_t>(data.size()), 0); };
}

// A file opened for reading on its exact name; raises "Cannot open file ..."
// when it cannot be, or is not a plain file.
class Source {
public:
    explicit Source(const QString& path) : path_(path)
    {
        fd_ = ::open(enc(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0)
            throw failure(errno);
        struct stat st {};
        const int err = ::fstat(fd_, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : !S_ISREG(st.st_mode) ? EINVAL : 0;
        if (err != 0) {
            ::close(fd_);
            throw failure(err);
        }
        size_ = st.st_size;
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    ~Source()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    int fd() const { return fd_; }
    off_t size() const { return size_; }
    // The first offset from pos on that may hold data: pos itself where the
    // file system cannot tell, the end of the file when only a hole follows.
    off_t nextData(off_t pos) const
    {
        const off_t data = ::lseek(fd_, pos, SEEK_DATA);
        if (data >= 0)
            return data;
        return errno == ENXIO ? std::max(pos, ::lseek(fd_, 0, SEEK_END)) : pos;
    }
    Error failure(int err) const
    {
        return Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path_, systemErrorText(err)));
    }

private:
    QString path_;
    int fd_ = -1;
    off_t size_ = 0;
};

// Copies the bytes of in from offset from up to offset to (or the end of the
// file, whichever comes first) to the same offset of out. The kernel copies
// where it can; else a buffer, made at the first need, carries the bytes.
// Returns 0 or the errno of a failed write; the end of the file reached is
// left in end.
int copyRange(const Source& in, int out, off_t from, off_t to, std::unique_ptr<char[]>& buffer, bool& kernelCopy,
              off_t& end)
{
    off_t pos = from;
    while (pos < to && kernelCopy) {
        loff_t inPos = pos, outPos = pos;
        const ssize_t n = ::copy_file_range(in.fd(), &inPos, out, &outPos,
                                            static_cast<size_t>(std::min<off_t>(to - pos, off_t{1} << 30)), 0);
        if (n > 0) {
            pos += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == ENOSPC || errno == EFBIG || errno == EDQUOT))
            return errno;
        struct stat st {};
        if (n == 0 && ::fstat(in.fd(), &st) == 0 && pos >= st.st_size)
            break; // the end of the file
        // Not between these files (other file systems, special files) or an
        // early end that reading tells apart: the buffer takes over.
        kernelCopy = false;
    }
    // A small file needs no more buffer than itself (left uncleared: it is
    // only ever read into).
    const auto capacity = static_cast<size_t>(std::clamp<off_t>(in.size(), 4096, static_cast<off_t>(kCopyBuffer)));
    if (pos < to && !kernelCopy && !buffer)
        buffer = std::make_unique_for_overwrite<char[]>(capacity);
    while (pos < to && !kernelCopy) {
        const auto size = static_cast<size_t>(std::min<off_t>(to - pos, static_cast<off_t>(capacity)));
        const ssize_t n = readAt(in.fd(), buffer.get(), size, pos);
        if (n < 0)
            throw in.failure(errno);
        if (n == 0)
            break;
        if (const int err = writeAt(out, buffer.get(), static_cast<size_t>(n), pos); err != 0)
            return err;
        pos += n;
    }
    end = pos;
    return 0;
}

// Fills out with the bytes of in: the data parts only, the holes of a sparse
// file staying holes, then the length of in.
int copyContents(const Source& in, int out)
{
    std::unique_ptr<char[]> buffer;
    bool kernelCopy = true;
    off_t pos = 0;
    for (;;) {
        const off_t data = in.nextData(pos);
        const off_t end = ::lseek(in.fd(), 0, SEEK_END);
        if (data >= end && end >= 0) {
            // Nothing but a hole up to the end.
            pos = std::max(pos, end);
            break;
        }
        // Up to the next hole (where the file system cannot tell, the end).
        off_t hole = ::lseek(in.fd(), data, SEEK_HOLE);
        if (hole <= data)
            hole = std::numeric_limits<off_t>::max();
        off_t reached = data;
        if (const int err = copyRange(in, out, data, hole, buffer, kernelCopy, reached); err != 0)
            return err;
        pos = reached;
        if (reached < hole)
            break; // the end of the file
    }
    if (::ftruncate(out, pos) != 0)
        return errno;
    struct stat st {};
    if (::fstat(out, &st) != 0)
        return errno;
    // A copy that came out shorter than its source was when opened has lost
    // bytes on the way (a card taken out while read).
    if (st.st_size != pos || pos < in.size())
        throw in.failure(EIO);
    return 0;
}

} // namespace

void writeFileAtomic(const QString& path, const QByteArray& data, bool hidden, bool flush)
{
    writeThroughTemporary(path, bytes(data), hidden, true, flush);
}

void writeFileNew(const QString& path, const QByteArray& data) { writeThroughTemporary(path, bytes(data), false, false, true); }

void copyFileAtomic(const QString& from, const QString& to, bool hidden, bool flush)
{
    const Source in(from);
    writeThroughTemporary(to, [&in](int out) { return copyContents(in, out); }, hidden, true, flush);
}

bool sameContents(const QString& a, const QString& b)
{
    try {
        const Source first(a);
        const Source second(b);
        if (first.size() != second.size())
            return false;
        // A piece one byte larger than a small file reads it in one go.
        const auto half =
            static_cast<size_t>(std::clamp<off_t>(first.size() + 1, 4096, static_cast<off_t>(kCopyBuffer / 2)));
        const auto buffer = std::make_unique_for_overwrite<char[]>(2 * half);
        for (off_t pos = 0;; pos += static_cast<off_t>(half)) {
            // Where both files have a hole, both read as zeros: no need to.
            pos = std::max(pos, std::min(first.nextData(pos), second.nextData(pos)));
            const ssize_t n = readAt(first.fd(), buffer.get(), half, pos);
            const ssize_t m = readAt(second.fd(), buffer.get() + half, half, pos);
            if (n < 0 || n != m || std::memcmp(buffer.get(), buffer.get() + half, static_cast<size_t>(n)) != 0)
                return false;
            if (static_cast<size_t>(n) < half)
                return true;
        }
    } catch (...) {
        // Unreadable, or no memory for the buffer: not known to be the same.
        return false;
    }
}

namespace {
FlushObserver g_flushObserver;
}

FlushObserver setFlushObserver(FlushObserver observer)
{
    std::swap(g_flushObserver, observer);
    return observer;
}

QStringList flushFiles(const QStringList& files)
{
    if (g_flushObserver)
        g_flushObserver(files);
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
