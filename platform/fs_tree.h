#pragma once
// Folder-tree helpers of the catalogue searches (find by properties,
// clean-up of properties files). Unlike the browser's listings they also see
// hidden files, because properties files are written hidden.

#include <QString>
#include <QStringList>

namespace lumvane::fs {

// The folder itself, then for each subfolder (in the order the folder gives
// them) its own collection, depth first; every path ends in "/". Hidden
// folders (dot names; hidden or system ones on FAT) are skipped, symbolic
// links are never entered and the walk stays on the file system of start,
// so a link loop or a mounted tree below it cannot make it run away. With
// subfolders false the list holds start alone.
QStringList collectFolders(const QString& start, bool subfolders = true);

// Names of the plain files in folder matching mask (without regard to case,
// see matchesMask), normal and hidden ones alike (dot names included), but
// not system files of a FAT volume, not symbolic links and not folders.
// A mask ending in ".*" also matches names without a dot, as "*.*" does on
// the programs' home system. A missing folder gives an empty list.
QStringList listFilesWithHidden(const QString& folder, const QString& mask);

} // namespace lumvane::fs
