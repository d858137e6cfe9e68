#pragma once
// Long-name helpers for the current and the browser folder. On Linux a
// folder's "long form" is its absolute path with every component spelled as
// the file system spells it (names match without regard to case).

#include <QString>

namespace lumvane {

// The name the file system reports for the last component of path: the
// exact name when it exists, else the one entry of the folder that matches
// it without regard to case. Raises "Error in findfirst" when none does.
QString FindLongName(const QString& path);

// Makes path absolute and spells each component as found; "/" stays "/".
// When a component cannot be found the result is the root "/". The result
// is cut to maxLength characters.
void ExpandLongPath(QString& path, int maxLength);

} // namespace lumvane
