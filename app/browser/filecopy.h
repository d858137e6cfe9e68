#pragma once
// Copying pictures together with their properties files, as the disk
// browser's copy and move, Save As and the CAM to JPEG batch do it. A copy
// goes through a temporary file in the target's folder, so a failed copy
// leaves an existing target as it was; a file is never copied onto itself.

#include <QString>

namespace lumvane {

// True when both paths name the same existing file (hard links and other
// spellings included).
bool SameFile(const QString& a, const QString& b);

// The path a file of this name has in its folder: an existing entry that
// differs only in case, else the path as given.
QString TargetPath(const QString& path);

// Copies from over to (replacing an existing to), flushed to disk unless the
// caller flushes later (fs::flushFiles). False when from cannot be read, to
// cannot be written, or both are the same file.
bool CopyFileReplacing(const QString& from, const QString& to, bool flush = true);

enum class PropertiesCopy { None, Copied, Failed };
// Copies the properties file of picture from to the properties file of
// picture to, replacing one that exists. None: from has no properties file
// (or is of a kind without one).
PropertiesCopy CopyPropertiesFile(const QString& from, const QString& to);

// Deletes a picture's properties file when there is one; failures are ignored.
void DeletePropertiesFile(const QString& picture);

} // namespace lumvane
