#pragma once
// Small private files (settings values, the secret key): written atomically
// with mode 0600, read without following a symbolic link.

#include <QByteArray>
#include <QString>

#include <optional>

namespace lumvane {

// Writes bytes into a temporary file beside path (mode 0600), flushes it to
// disk and renames it over path, then flushes the folder. On failure nothing
// at path has changed; the result says whether it worked.
bool writePrivateFile(const QString& path, const QByteArray& bytes);

// The whole file, or nothing when it is missing, not a plain file, a link,
// larger than maxSize or unreadable.
std::optional<QByteArray> readPrivateFile(const QString& path, qint64 maxSize);

} // namespace lumvane
