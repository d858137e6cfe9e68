#include "platform/xdg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace lumvane::xdg {

namespace {

QString fromEnv(const char* name, const char* fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(name);
    // The rules say a relative value is to be ignored.
    if (!value.isEmpty() && value.startsWith(QLatin1Char('/')))
        return value;
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackUnderHome);
}

} // namespace

QString configHome() { return fromEnv("XDG_CONFIG_HOME", ".config"); }
QString dataHome() { return fromEnv("XDG_DATA_HOME", ".local/share"); }
QString cacheHome() { return fromEnv("XDG_CACHE_HOME", ".cache"); }

QString configDir() { return configHome() + QStringLiteral("/Tarnholt"); }
QString dataDir() { return dataHome() + QStringLiteral("/Tarnholt"); }
QString cacheDir() { return cacheHome() + QStringLiteral("/Tarnholt"); }

namespace {

// Makes one folder with mode 0700 (whatever the umask) or, when it is there,
// makes sure it is a folder.
bool makeOne(const QByteArray& native)
{
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    return ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes the folder and every missing folder above it, each with mode 0700.
bool makeWithParents(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).absolutePath();
    if (parent != clean && !makeWithParents(parent))
        return false;
    return makeOne(QFile::encodeName(clean));
}

// Sets an existing folder of the user's own to 0700; false when it is not a
// plain folder (a link included).
bool makePrivate(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if ((st.st_mode & 07777) != 0700 && st.st_uid == ::geteuid())
        ::chmod(native.constData(), 0700);
    return true;
}

} // namespace

bool makePrivateDir(const QString& path)
{
    if (!makeWithParents(path))
        return false;
    // The "Tarnholt" folder that holds it is as private as the folder itself
    // (it also holds the port and drive maps); one that the user has made a
    // link to a folder elsewhere is left as it is.
    for (const QString& own : {configDir(), dataDir(), cacheDir()})
        if (path.startsWith(own + QLatin1Char('/')))
            makePrivate(own);
    return makePrivate(path);
}

} // namespace lumvane::xdg
