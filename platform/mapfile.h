#pragma once
// The small "NAME=value" files that map Windows names onto this machine
// (ports.conf, drives.conf): one entry a line, blank lines and lines starting
// with "#" skipped, blanks around names and values dropped.

#include <QList>
#include <QString>

#include <utility>

namespace lumvane {

// The entries of a map file in file order; a missing file has none. Lines
// without a name before "=" are skipped.
QList<std::pair<QString, QString>> readMapFile(const QString& path);

} // namespace lumvane
