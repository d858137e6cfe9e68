#pragma once
// Small private files (settings values, the secret key): written atomically
// with mode 0600, read without following a symbolic link.

#include <QByteArray>
#include <QString>

#include <optional>

namespace lumvane {

// Writes bytes into a temporary file beside path (".<name>.XXXXXX", mode
// 0600, locked while it is written), flushes it to disk and renames it over
// path, then flushes the folder. On failure nothing at path has changed and
// the temporary file is gone. Returns 0, or the errno of the step that failed.
int writePrivateFile(const QString& path, const QByteArray& bytes);

// Removes the temporary files that writePrivateFile left in folder when its
// program ended between making and renaming one (a kill, a crash, a power
// cut). A temporary file that another running program still writes is
// locked and stays. Returns how many were removed.
int removeStaleTemporaries(const QString& folder);

// The whole file, or nothing when it is missing, not a plain file, a link,
// larger than maxSize or unreadable.
std::optional<QByteArray> readPrivateFile(const QString& path, qint64 maxSize);

} // namespace lumvane
