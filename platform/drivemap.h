#pragma once
// The drive map: the programs pick "drives" (a drive box, the root of a
// drive) where Linux has one tree of mounted volumes.
//
// $XDG_CONFIG_HOME/Tarnholt/drives.conf holds lines such as
//     E:=/media/me/CARD
// (blank lines and lines starting with '#' are ignored; the letter matches
// without regard to case, the colon may be left out). "C:" stands for "/"
// unless the file maps it elsewhere. Removable volumes mounted under /media,
// /run/media or /mnt that the file does not name get the free letters from
// "D:" on, in mount-point order.

#include <QChar>
#include <QList>
#include <QString>

namespace lumvane::drives {

struct Drive {
    QChar letter;  // upper case, 'A'..'Z'
    QString root;  // the folder the drive stands for, ending in "/"
};

// The full path of the map file.
QString mapFile();

// Every drive, in letter order. Mapped folders that do not exist are left out.
QList<Drive> list();

// True when folder is the root of a drive (the same folder, however spelt).
bool isDriveRoot(const QString& folder);

// The drive whose root holds path (the longest root that does), or the
// first drive when none does; an empty letter when there are no drives.
Drive driveOf(const QString& path);

} // namespace lumvane::drives
