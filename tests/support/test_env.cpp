/*
 * setUpPrivateEnvironment makes one temporary root, points HOME and the XDG folders below it, and
 * fixes the locale; tearDownPrivateEnvironment drops the root, which QTemporaryDir removes. The
 * other helpers make numbered work folders under that root, write and read files, and list files
 * and modes.
 */
#include "tests/support/test_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace lumvane::test {

namespace {
std::unique_ptr<QTemporaryDir> g_root;
std::atomic<int> g_counter{0};

void setPath(const char* var, const QString& path)
{
    QDir().mkpath(path);
    ::setenv(var, QFile::encodeName(path).constData(), 1);
}
} // namespace

// Empty before setUpPrivateEnvironment runs, so freshDir needs the setup first.
QString tempRoot() { return g_root ? g_root->path() : QString(); }

QString freshDir(const QString& name)
{
    // The shared counter makes each call unique: freshDir("a") twice gives a-1 then a-2.
    // removeRecursively clears any leftover folder of that name.
    const QString path = QStringLiteral("%1/work/%2-%3").arg(tempRoot(), name).arg(++g_counter);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // ASSERT returns from this function on failure, so the write is skipped.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    ASSERT_EQ(f.write(bytes), bytes.size()) << qPrintable(path);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, just like an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList filesBelow(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    // Sorted relative paths keep comparisons independent of directory order.
    out.sort();
    return out;
}

int fileMode(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // Only permission, setuid, setgid and sticky bits are kept; a 0600 file gives 384, and a
    // failed stat gives -1.
    return static_cast<int>(st.st_mode & 07777);
}

void setUpPrivateEnvironment()
{
    g_root = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/lumvane-test-XXXXXX"));
    const QString root = g_root->path();
    setPath("HOME", root + QStringLiteral("/home"));
    setPath("XDG_CONFIG_HOME", root + QStringLiteral("/config"));
    setPath("XDG_DATA_HOME", root + QStringLiteral("/data"));
    setPath("XDG_CACHE_HOME", root + QStringLiteral("/cache"));
    setPath("XDG_RUNTIME_DIR", root + QStringLiteral("/runtime"));
    // The runtime folder is made owner-only (0700).
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(root + QStringLiteral("/work"));
    ::setenv("LC_ALL", "C.UTF-8", 1);
    // A platform already set in the environment is kept.
    if (!::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

void tearDownPrivateEnvironment() { g_root.reset(); }

} // namespace lumvane::test
