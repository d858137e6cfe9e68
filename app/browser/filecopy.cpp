/*
 * Copies a picture or its properties file onto a target, never onto itself, and turns any thrown
 * failure into false or Failed. Paths reach std::filesystem through the platform's name encoding,
 * so SameFile compares the same files the platform would open.
 */
#include "app/browser/filecopy.h"

#include "library/catalogue/pictureproperties.h"
#include "platform/fs.h"
#include "platform/fs_names.h"

#include <filesystem>
#include <system_error>

namespace lumvane {

namespace {

std::filesystem::path nativePath(const QString& path)
{
    const QByteArray native = fs::encodeName(path);
    return std::filesystem::path(std::string(native.constData(), static_cast<size_t>(native.size())));
}

// The properties file of a picture as it exists, or empty.
QString existingProperties(const QString& picture)
{
    try {
        return fs::existingPath(PropertiesFileName(picture));
    } catch (...) {
        return QString();
    }
}

} // namespace

bool SameFile(const QString& a, const QString& b)
{
    std::error_code error;
    // Any error, such as a path that does not exist, makes the answer false, so a missing target
    // never counts as the same file.
    return std::filesystem::equivalent(nativePath(a), nativePath(b), error) && !error;
}

QString TargetPath(const QString& path)
{
    const QString existing = fs::existingPath(path);
    return existing.isEmpty() ? path : existing;
}

bool CopyFileReplacing(const QString& from, const QString& to, bool flush)
{
    if (SameFile(from, to))
        return false;
    try {
        fs::copyFileAtomic(from, to, false, flush);
    } catch (...) {
        // Unreadable, unwritable or out of memory alike: the copy failed.
        return false;
    }
    return true;
}

PropertiesCopy CopyPropertiesFile(const QString& from, const QString& to)
{
    const QString source = existingProperties(from);
    if (source.isEmpty())
        return PropertiesCopy::None;
    try {
        const QString target = TargetPath(PropertiesFileName(to));
        // When the target's properties file already is the source, for example the same picture
        // under another spelling, it counts as copied without writing anything.
        if (SameFile(source, target))
            return PropertiesCopy::Copied;
        fs::copyFileAtomic(source, target, true);
    } catch (...) {
        return PropertiesCopy::Failed;
    }
    return PropertiesCopy::Copied;
}

void DeletePropertiesFile(const QString& picture)
{
    const QString properties = existingProperties(picture);
    if (!properties.isEmpty())
        fs::removeFile(properties);
}

} // namespace lumvane
