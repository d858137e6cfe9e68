/*
 * Write, read, and create files and folders for the catalogue tests, with no error reporting.
 */
#pragma once
// Small file helpers shared by the catalogue tests.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace lumvane::test {

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    // An unreadable file gives an empty array, which looks the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void makeDirs(const QString& root, const QStringList& names)
{
    for (const QString& n : names)
        QDir().mkpath(root + "/" + n);
}

inline void touchFiles(const QString& root, const QStringList& names)
{
    // Each file holds one byte, "x", which imagecollection_test relies on when it expects FileSize
    // 1.
    for (const QString& n : names)
        writeBytes(root + "/" + n, "x");
}

} // namespace lumvane::test
