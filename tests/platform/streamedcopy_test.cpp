/*
 * Tests fs::copyFileAtomic, fs::sameContents and fs::readWholeFile on files of many shapes: empty,
 * small, larger than the copy buffer, held in memory on another file system, sparse with holes at
 * either end, and copied over a longer target. Failures run through inLimitedChild with a memory
 * limit and an optional file-size limit; its text is the callable's result or the message of what
 * was thrown. After a failure the older target must be unchanged and no temporary file may remain.
 * A 2 GiB sparse file under a 512 MiB limit shows that copying and comparing work without holding
 * the whole file in memory.
 */
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/fs_names.h"
#include "tests/support/helpers.h"
#include "tests/support/memory_limit.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumvane::test {
namespace {

constexpr qint64 MiB = qint64{1} << 20;
constexpr qint64 GiB = qint64{1} << 30;

QByteArray randomBytes(qint64 size, quint32 seed)
{
    QByteArray data(size, Qt::Uninitialized);
    // Fills size / 4 whole 32-bit words from a generator seeded with seed.
    QRandomGenerator(seed).fillRange(reinterpret_cast<quint32*>(data.data()), size / 4);
    return data;
}

// Everything in folder, hidden entries (a left-over temporary file) included.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

qint64 diskBytes(const QString& path)
{
    struct stat st {};
    // st_blocks counts 512-byte units actually allocated; -1 means stat failed.
    return ::stat(fs::encodeName(path).constData(), &st) == 0 ? qint64{st.st_blocks} * 512 : -1;
}

// A file that only lives in memory (another file system than the test
// folder, so the kernel cannot copy it for us and the buffer carries it).
class MemoryFile {
public:
    // memfd_create makes an anonymous file that lives only in memory.
    explicit MemoryFile(const QByteArray& data) : fd_(::memfd_create("source", MFD_CLOEXEC))
    {
        // The whole payload must go in with one write.
        EXPECT_EQ(::write(fd_, data.constData(), static_cast<size_t>(data.size())), data.size());
    }
    ~MemoryFile() { ::close(fd_); }
    // The same memory file, reached by path through /proc.
    QString path() const { return QStringLiteral("/proc/self/fd/%1").arg(fd_); }

private:
    int fd_;
};

TEST(StreamedCopy, EveryShapeOfFileArrivesByteForByte)
{
    const QString dir = freshDir(QStringLiteral("shapes")) + QLatin1Char('/');
    // 9 MiB + 3 spans several buffer pieces and ends partway through one.
    const QByteArray large = randomBytes(9 * MiB + 3, 1); // more than one piece of the buffer
    const MemoryFile inMemory(large);
    writeFile(dir + "empty", {});
    writeFile(dir + "small", "picture bytes");
    writeFile(dir + "large", large);
    writeSparseFile(dir + "sparse", 16 * MiB, "head", "tail");
    writeSparseFile(dir + "hole-at-end", 8 * MiB, "only a head", {});
    writeSparseFile(dir + "hole-at-start", 8 * MiB, {}, "only a tail");
    // Longer than "picture bytes", so a copy over it must also shorten it.
    writeFile(dir + "target-existing", "older and longer contents than the new");

    const struct {
        const char* what;
        QString from;
        const char* to;
    } cases[] = {
        {"empty", dir + "empty", "empty.copy"},
        {"small", dir + "small", "small.copy"},
        {"large, copied by the kernel", dir + "large", "large.copy"},
        {"large, through the buffer", inMemory.path(), "memory.copy"},
        {"sparse", dir + "sparse", "sparse.copy"},
        {"hole at the end", dir + "hole-at-end", "end.copy"},
        {"hole at the start", dir + "hole-at-start", "start.copy"},
        {"over a longer file", dir + "small", "target-existing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString to = dir + c.to;
        fs::copyFileAtomic(c.from, to, false);
        // Compared twice, by full reads and by sameContents.
        EXPECT_EQ(readFile(to), readFile(c.from));
        EXPECT_TRUE(fs::sameContents(c.from, to));
    }
    // The holes stay holes: the 16 MiB copy takes no more disk than its source.
    EXPECT_LT(diskBytes(dir + "sparse.copy"), MiB);
    // Only sources and copies remain; any hidden temporary file would show in this list.
    EXPECT_EQ(entriesOf(dir),
              (QStringList{"empty", "empty.copy", "end.copy", "hole-at-end", "hole-at-start", "large", "large.copy",
                           "memory.copy", "small", "small.copy", "sparse", "sparse.copy", "start.copy",
                           "target-existing"}));
}

TEST(StreamedCopy, AFailedCopyLeavesTheOlderTargetAndNoTemporaryFile)
{
    const QString dir = freshDir(QStringLiteral("failures")) + QLatin1Char('/');
    writeFile(dir + "source.jpg", randomBytes(3 * MiB, 2));
    // 40 GiB sparse takes little disk, yet it is far past the 1 MiB file limit below.
    writeSparseFile(dir + "sparse.avi", 40 * GiB, "RIFF", "end");
    QDir().mkdir(dir + "folder");
    const QByteArray older = "the older target";
    const struct {
        const char* what;
        QString from;
        QString to;
        qint64 fileLimit;
        // Messages read "Cannot open" or "Cannot create file", the quoted path, then the system's
        // reason.
        QString message;
    } cases[] = {
        {"no source", dir + "gone.jpg", dir + "target.jpg", 0,
         "Cannot open file \"" + dir + "gone.jpg\". No such file or directory"},
        {"a folder as source", dir + "folder", dir + "target.jpg", 0,
         "Cannot open file \"" + dir + "folder\". Is a directory"},
        {"no target folder", dir + "source.jpg", dir + "missing/target.jpg", 0,
         "Cannot create file \"" + dir + "missing/target.jpg\". No such file or directory"},
        {"disk full while writing", dir + "source.jpg", dir + "target.jpg", MiB,
         "Cannot create file \"" + dir + "target.jpg\". File too large"},
        {"disk full for a sparse file", dir + "sparse.avi", dir + "target.jpg", MiB,
         "Cannot create file \"" + dir + "target.jpg\". File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The older target is restored before each case.
        writeFile(dir + "target.jpg", older);
        // The child gets 256 MiB of memory, and with fileLimit MiB any write past 1 MiB fails with
        // "File too large".
        const QString text = inLimitedChild(256 * MiB, c.fileLimit, [&] {
            fs::copyFileAtomic(c.from, c.to, false);
            return QStringLiteral("copied");
        });
        EXPECT_EQ(text, c.message);
        EXPECT_EQ(readFile(dir + "target.jpg"), older);
        // No partial target or temporary file is left in the folder.
        EXPECT_EQ(entriesOf(dir), (QStringList{"source.jpg", "sparse.avi", "target.jpg"}));
    }
}

TEST(StreamedCopy, AFileFarLargerThanTheMemoryAllowedIsCopiedComparedAndRefusedWhole)
{
    const QString dir = freshDir(QStringLiteral("beyond-memory")) + QLatin1Char('/');
    writeSparseFile(dir + "movie.avi", 2 * GiB, "RIFF head", "the last bytes");
    // Same size as movie.avi, differing only in the case of the last byte.
    writeSparseFile(dir + "other.avi", 2 * GiB, "RIFF head", "the last byteS");

    // The 512 MiB limit is a quarter of each file.
    const QString text = inLimitedChild(512 * MiB, 0, [&] {
        QStringList seen;
        fs::copyFileAtomic(dir + "movie.avi", dir + "copy.avi", false);
        seen << QStringLiteral("copied");
        seen << (fs::sameContents(dir + "movie.avi", dir + "copy.avi") ? "same" : "differs");
        seen << (fs::sameContents(dir + "movie.avi", dir + "other.avi") ? "same" : "differs");
        // readWholeFile refuses the 2 GiB file at once instead of running out of memory.
        seen << errorText([&] { fs::readWholeFile(dir + "movie.avi"); });
        return seen.join(QLatin1Char('|'));
    });

    EXPECT_EQ(text, "copied|same|differs|Cannot open file \"" + dir + "movie.avi\". File too large");
    // The limit is real: holding the file whole is refused.
    const QString whole = inLimitedChild(512 * MiB, 0, [&] {
        QByteArray all(2 * GiB, Qt::Uninitialized);
        return QStringLiteral("allocated");
    });
    EXPECT_NE(whole, "allocated");
    // The copy has the source's full size.
    EXPECT_EQ(QFileInfo(dir + "copy.avi").size(), 2 * GiB);
    EXPECT_EQ(entriesOf(dir), (QStringList{"copy.avi", "movie.avi", "other.avi"}));
}

TEST(StreamedCopy, SameContentsComparesEveryByteOfReadableFiles)
{
    const QString dir = freshDir(QStringLiteral("compare")) + QLatin1Char('/');
    const QByteArray data = randomBytes(5 * MiB, 3); // more than one piece
    QByteArray lastByteOff = data;
    // Flips every bit of the last byte.
    lastByteOff[lastByteOff.size() - 1] = static_cast<char>(~lastByteOff.back());
    writeFile(dir + "a", data);
    writeFile(dir + "same", data);
    writeFile(dir + "last-byte-off", lastByteOff);
    // One byte short of "a", with the same prefix.
    writeFile(dir + "shorter", data.left(data.size() - 1));
    writeFile(dir + "empty", {});
    writeFile(dir + "empty-too", {});
    const struct {
        const char* other;
        const char* with;
        bool same;
    } cases[] = {
        {"a", "same", true},         {"a", "last-byte-off", false}, {"a", "shorter", false},
        {"shorter", "a", false},     {"empty", "empty-too", true},  {"a", "missing", false},
        {"missing", "missing", false},
    };
    // Shorter versus longer is false in both orders; a missing file is never the same, even
    // compared with itself.
    for (const auto& c : cases)
        EXPECT_EQ(fs::sameContents(dir + c.other, dir + c.with), c.same) << c.other << " / " << c.with;
}

} // namespace
} // namespace lumvane::test
