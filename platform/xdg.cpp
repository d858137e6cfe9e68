#include "platform/xdg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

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

bool makePrivateDir(const QString& path)
{
    const QString parent = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(parent))
        return false;
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if ((st.st_mode & 0777) != 0700)
        ::chmod(native.constData(), 0700);
    return true;
}

} // namespace lumvane::xdg
