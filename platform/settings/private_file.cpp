#include "platform/settings/private_file.h"

#include <QFile>
#include <QFileInfo>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumvane {

namespace {

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// ".<name>.XXXXXX": the temporary files of writePrivateFile (mkostemp's
// six letters and digits).
bool isTemporaryName(const char* name)
{
    const size_t length = std::strlen(name);
    if (length < 9 || name[0] != '.' || name[length - 7] != '.')
        return false;
    for (size_t i = length - 6; i < length; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

} // namespace

int writePrivateFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(path);
    const QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                                 QStringLiteral(".XXXXXX"));
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = pattern;
        fd = ::mkostemp(temp.data(), O_CLOEXEC); // mode 0600
        if (fd < 0)
            return errno;
        // The lock tells removeStaleTemporaries that the file is being
        // written. One that took the file away before the lock was in place
        // leaves it unlinked: start again with a new one.
        struct stat st {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink == 0 && attempt < 3) {
            ::close(fd);
            fd = -1;
        }
    }
    int err = 0;
    auto step = [&err](bool ok) {
        if (!ok && err == 0)
            err = errno != 0 ? errno : EIO;
    };
    errno = 0;
    step(::fchmod(fd, 0600) == 0);
    if (err == 0)
        step(writeAll(fd, bytes.constData(), bytes.size()));
    if (err == 0)
        step(::fsync(fd) == 0);
    if (err == 0)
        step(::rename(temp.constData(), target.constData()) == 0);
    if (err != 0)
        ::unlink(temp.constData());
    ::close(fd); // after the rename, so the lock covers the whole write
    if (err != 0)
        return err;
    syncFolder(QFile::encodeName(info.absolutePath()));
    return 0;
}

int removeStaleTemporaries(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(native.constData()), ::closedir);
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!isTemporaryName(entry->d_name))
            continue;
        const int fd = ::openat(::dirfd(dir.get()), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        // A writer holds its lock until the file is renamed or removed; a
        // file whose lock is free has no writer left.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlinkat(::dirfd(dir.get()), entry->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

std::optional<QByteArray> readPrivateFile(const QString& path, qint64 maxSize)
{
    // O_NONBLOCK: a pipe put in the file's place must not hold the open up
    // (it is then refused below as not a plain file).
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<QByteArray> result;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxSize) {
        QByteArray bytes(static_cast<qsizetype>(st.st_size), '\0');
        qint64 done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        if (done == bytes.size())
            result = bytes;
    }
    ::close(fd);
    return result;
}

} // namespace lumvane
