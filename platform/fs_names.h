#pragma once
// File names are bytes on Linux, and not every name is valid UTF-8 (a card
// written by an older system, a name in a Latin-1 locale). Qt's own
// conversion replaces the bytes it cannot decode, so a name it turned into
// text no longer finds its file. These calls keep every name exact:
// decodeName turns valid UTF-8 into its characters and every other byte into
// one code unit U+DC80..U+DCFF (which no valid name contains), and
// encodeName gives back exactly the bytes. Whatever opens, sizes or removes
// a file whose name came from a folder listing goes through here.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace lumvane::fs {

QString decodeName(const QByteArray& bytes);
QByteArray encodeName(const QString& name);

// Opens file on the exact name of path with the mode's meaning in QFile
// (ReadOnly, WriteOnly, ReadWrite, Append, Truncate); false with errno set
// when it cannot be opened.
bool openFile(QFile& file, const QString& path, QIODevice::OpenMode mode);

// Opens file for reading (ReadOnly and extra) on the exact name of path.
// Raises lumvane::Error "Cannot open file "<path>". <the system's reason>"
// when it cannot be opened or is a folder.
void openForReading(QFile& file, const QString& path, QIODevice::OpenMode extra = {});
// The most readWholeFile holds: far above any picture, record or cache file
// the programs read whole. Files that may be larger (movies on a card) are
// copied and compared through fs.h's streamed calls instead.
constexpr qint64 kWholeFileLimit = qint64{256} << 20;
// The whole file; raises as openForReading, also when it cannot be read, is
// larger than kWholeFileLimit ("File too large") or memory runs out.
QByteArray readWholeFile(const QString& path);

// The size of the file (following a link), or -1 when there is none.
qint64 fileSize(const QString& path);
// True when anything is there under the name (following a link).
bool exists(const QString& path);
// True when a plain file (or a link to one) is there.
bool isFile(const QString& path);
// Removes the file; true when it was there and is gone.
bool removeFile(const QString& path);
// Removes the folder when it is empty; true when it was removed.
bool removeFolder(const QString& path);

// The process's current folder by its exact name (empty when it is gone).
QString currentFolder();

} // namespace lumvane::fs
