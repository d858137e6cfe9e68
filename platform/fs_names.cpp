/*
 * Converts between file names as bytes and QString text without loss, and opens, reads, sizes and
 * removes files by those exact bytes. decodeName first checks the whole name for valid UTF-8 and
 * escapes byte by byte only when some byte fails; encodeName reverses that. openFile turns a Qt
 * open mode into POSIX flags and hands the descriptor to QFile, and openForReading and
 * readWholeFile build on it, turning each failure into an Error with the system's text.
 */
#include "platform/fs_names.h"

#include "platform/error.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumvane::fs {

namespace {

// A stray byte b in 80..FF becomes the single unit kEscapeBase + b, so 0xE9 becomes U+DCE9; bytes
// below 80 are always valid one-byte sequences and are never escaped.
constexpr char16_t kEscapeBase = 0xDC00; // U+DC80..U+DCFF stand for the bytes 80..FF

// The length of the valid UTF-8 sequence at the start of s (1..4) with its
// code point, or 0 when the bytes there are not one.
int utf8Sequence(const unsigned char* s, qsizetype left, char32_t& code)
{
    const unsigned char b = s[0];
    int length;
    char32_t min;
    if (b < 0x80) {
        code = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        length = 2, min = 0x80, code = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3, min = 0x800, code = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        length = 4, min = 0x10000, code = b & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name is rejected, so its bytes are escaped one by one.
    if (left < length)
        return 0;
    // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (s[i] & 0x3F);
    }
    // Over-long forms, surrogates and code points past Unicode are not UTF-8.
    if (code < min || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

int openFlags(QIODevice::OpenMode mode)
{
    const bool read = mode & QIODevice::ReadOnly;
    const bool write = mode & QIODevice::WriteOnly;
    // As QFile: writing creates the file; write-only empties it unless it
    // appends.
    int flags = O_CLOEXEC;
    // ReadWrite sets both bits, so the file is created but keeps its contents unless Truncate is
    // also asked; WriteOnly alone empties it.
    if (read && write)
        flags |= O_RDWR | O_CREAT;
    else if (write)
        flags |= O_WRONLY | O_CREAT;
    else
        flags |= O_RDONLY;
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    else if (write && (!read || (mode & QIODevice::Truncate)))
        flags |= O_TRUNC;
    return flags;
}

} // namespace

QString decodeName(const QByteArray& bytes)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype valid = 0;
    // Scans until the first byte that starts no valid sequence; when the scan reaches size, the
    // name is all UTF-8 and Qt's conversion gives the same characters.
    for (char32_t code = 0; valid < size;) {
        const int length = utf8Sequence(s + valid, size - valid, code);
        if (length == 0)
            break;
        valid += length;
    }
    if (valid == size)
        return QString::fromUtf8(bytes);
    QString name;
    name.reserve(size);
    for (qsizetype i = 0; i < size;) {
        char32_t code = 0;
        if (const int length = utf8Sequence(s + i, size - i, code)) {
            const char32_t one[1] = {code};
            name += QString::fromUcs4(one, 1);
            i += length;
        } else {
            // Only the one bad byte is escaped and decoding resumes right after it, so in E9 41
            // the 41 still becomes "A".
            name += QChar(static_cast<char16_t>(kEscapeBase + s[i]));
            ++i;
        }
    }
    return name;
}

QByteArray encodeName(const QString& name)
{
    // Text without surrogate units holds neither escapes nor pairs, so plain UTF-8 already gives
    // the exact bytes.
    if (std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.isSurrogate(); }))
        return name.toUtf8();
    QByteArray out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < name.size() && QChar::isLowSurrogate(name[i + 1].unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(u, name[i + 1].unicode()));
            ++i;
        } else if (u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF) {
            // An escape unit U+DC80..U+DCFF gives back its original byte 80..FF.
            out += static_cast<char>(u - kEscapeBase);
        } else if (QChar::isSurrogate(u)) {
            appendUtf8(out, 0xFFFD); // half of a pair: no name holds one
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

bool openFile(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    // open is retried while a signal interrupts it; a new file gets 0666 reduced by the process's
    // umask.
    int fd;
    do
        fd = ::open(encodeName(path).constData(), openFlags(mode), 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    // With AutoCloseHandle the QFile owns the descriptor once it accepts it; when it refuses, the
    // descriptor is closed here and errno is set to EIO so the caller still has a reason.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        errno = EIO;
        return false;
    }
    return true;
}

namespace {

Error cannotOpen(const QString& path, int err)
{
    return Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, systemErrorText(err)));
}

} // namespace

void openForReading(QFile& file, const QString& path, QIODevice::OpenMode extra)
{
    if (!openFile(file, path, QIODevice::ReadOnly | extra))
        throw cannotOpen(path, errno);
    struct stat st {};
    // Opening a folder read-only succeeds on Linux, so fstat catches it and the file is closed
    // before raising EISDIR.
    if (::fstat(file.handle(), &st) == 0 && S_ISDIR(st.st_mode)) {
        file.close();
        throw cannotOpen(path, EISDIR);
    }
}

QByteArray readWholeFile(const QString& path)
{
    QFile file;
    openForReading(file, path);
    // The size is checked before reading, so a file above 256 MiB is refused without allocating
    // anything.
    if (file.size() > kWholeFileLimit)
        throw cannotOpen(path, EFBIG);
    QByteArray data;
    try {
        data = file.readAll();
    } catch (const std::bad_alloc&) {
        throw cannotOpen(path, ENOMEM);
    }
    // The file's error state decides whether readAll was cut short.
    if (file.error() != QFileDevice::NoError)
        throw cannotOpen(path, EIO);
    return data;
}

qint64 fileSize(const QString& path)
{
    struct stat st {};
    if (::stat(encodeName(path).constData(), &st) != 0)
        return -1;
    return static_cast<qint64>(st.st_size);
}

bool exists(const QString& path)
{
    struct stat st {};
    return ::stat(encodeName(path).constData(), &st) == 0;
}

bool isFile(const QString& path)
{
    struct stat st {};
    return ::stat(encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool removeFile(const QString& path) { return ::unlink(encodeName(path).constData()) == 0; }

bool removeFolder(const QString& path) { return ::rmdir(encodeName(path).constData()) == 0; }

QString currentFolder()
{
    // getcwd with a null buffer and size 0 allocates the buffer it needs, freed here with
    // std::free; a null result gives the empty string.
    std::unique_ptr<char, void (*)(void*)> path(::getcwd(nullptr, 0), std::free);
    return path ? decodeName(QByteArray(path.get())) : QString();
}

} // namespace lumvane::fs
