#include "platform/settings/settings_key.h"

#include "platform/edition.h"
#include "platform/error.h"
#include "platform/settings/private_file.h"
#include "platform/settings/secret.h"
#include "platform/xdg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <unistd.h>

namespace lumvane {

namespace {

const QString kBinarySuffix = QStringLiteral("bin");

// The value name a file stands for and its suffix ("" for none).
void splitFileName(const QString& fileName, QString& name, QString& suffix)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) {
        name = fileName;
        suffix.clear();
    } else {
        name = fileName.left(dot);
        suffix = fileName.mid(dot + 1);
    }
}

// Every file in the folder that stands for the value, whatever its case or suffix.
QStringList filesOfValue(const QString& folder, const QString& valueName)
{
    QStringList found;
    const QStringList entries =
        QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        QString name, suffix;
        splitFileName(entry, name, suffix);
        if (name.compare(valueName, Qt::CaseInsensitive) == 0)
            found << entry;
    }
    return found;
}

bool isBinaryFile(const QString& fileName)
{
    QString name, suffix;
    splitFileName(fileName, name, suffix);
    return suffix.compare(kBinarySuffix, Qt::CaseInsensitive) == 0;
}

} // namespace

SettingsKey::SettingsKey() : folder_(editionFolder()) {}

SettingsKey::SettingsKey(const QString& folder) : folder_(folder) {}

QString SettingsKey::editionFolder() { return xdg::configDir() + QLatin1Char('/') + Edition::settingsKey(); }

void SettingsKey::open()
{
    if (open_)
        return;
    const QByteArray native = QFile::encodeName(folder_);
    if (!xdg::makePrivateDir(folder_) || ::access(native.constData(), R_OK | W_OK | X_OK) != 0)
        throw Error("Registry open key failed");
    open_ = true;
    // The first open of a run clears away what an earlier run left half
    // written when it was killed.
    if (!tidied_) {
        tidied_ = true;
        removeStaleTemporaries(folder_);
    }
}

SettingsKey::ValueInfo SettingsKey::info(const QString& name) const
{
    ValueInfo result;
    const QStringList files = filesOfValue(folder_, name);
    if (files.isEmpty())
        return result;
    // The exact name wins over other spellings; a binary file over others.
    QString chosen = files.first();
    const QString exact = name + QLatin1Char('.') + kBinarySuffix;
    for (const QString& f : files)
        if (isBinaryFile(f) && (!isBinaryFile(chosen) || f == exact))
            chosen = f;
    result.path = folder_ + QLatin1Char('/') + chosen;
    const QFileInfo fi(result.path);
    result.type = isBinaryFile(chosen) && fi.isFile() && !fi.isSymLink() ? ValueType::Binary : ValueType::Other;
    result.size = fi.size();
    return result;
}

std::optional<QByteArray> SettingsKey::readBinary(const QString& name, qint64 maxSize) const
{
    const ValueInfo value = info(name);
    if (value.type != ValueType::Binary || value.size > maxSize)
        return std::nullopt;
    return readPrivateFile(value.path, maxSize);
}

void SettingsKey::writeBinary(const QString& name, const QByteArray& bytes)
{
    const QString fileName = name + QLatin1Char('.') + kBinarySuffix;
    if (const int err = writePrivateFile(folder_ + QLatin1Char('/') + fileName, bytes))
        throw Error(QStringLiteral("Failed to set data for '%1': %2").arg(name, systemErrorText(err)));
    // The new value replaces every older one of the name.
    for (const QString& other : filesOfValue(folder_, name))
        if (other != fileName)
            QFile::remove(folder_ + QLatin1Char('/') + other);
}

std::optional<QByteArray> SettingsKey::readProtected(const QString& name, qint64 maxSize) const
{
    // The sealed text carries a nonce and a tag besides the password.
    const auto sealed = readBinary(name, maxSize + 64);
    if (!sealed)
        return std::nullopt;
    return secret::unprotect(*sealed, name.toUpper().toUtf8());
}

void SettingsKey::writeProtected(const QString& name, const QByteArray& plain)
{
    const auto sealed = secret::protect(plain, name.toUpper().toUtf8());
    if (!sealed) {
        // An older value would bring back a password the user has since
        // changed or cleared: it goes, and the field reads empty next time.
        for (const QString& file : filesOfValue(folder_, name))
            QFile::remove(folder_ + QLatin1Char('/') + file);
        throw Error(QStringLiteral("The password could not be stored protected (%1)").arg(name));
    }
    writeBinary(name, *sealed);
}

void readRecord(SettingsKey& key, const QString& name, void* buffer, qint64 size, const void* defaults)
{
    std::memcpy(buffer, defaults, static_cast<size_t>(size));
    OpenedKey opened(key);
    const SettingsKey::ValueInfo value = key.info(name);
    if (value.type != SettingsKey::ValueType::Binary || value.size == 0 || value.size > size)
        return;
    if (const auto bytes = key.readBinary(name, size))
        std::memcpy(buffer, bytes->constData(), static_cast<size_t>(bytes->size()));
}

} // namespace lumvane
