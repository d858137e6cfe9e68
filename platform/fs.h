#pragma once
// File-system helpers that make a Linux folder behave the way the programs
// expect a camera card or picture folder to behave:
// - names match without regard to case within a folder (masks such as
//   "*.JPG", "does this file exist", the name of an existing file);
// - hidden entries are skipped: dot names everywhere, and entries with the
//   hidden or system attribute on FAT volumes;
// - a rename never silently replaces an existing file;
// - folder walks never follow symbolic links.
// Paths use "/".

#include <QString>
#include <QStringList>

#include <functional>

namespace lumvane::fs {

// Case-insensitive wildcard match of a whole name: "*" any run, "?" one character.
bool matchesMask(const QString& name, const QString& mask);

// Orders names without regard to case in the user's locale order (ties broken
// by the exact spelling so the order is total). Returns <0, 0 or >0.
int compareNames(const QString& a, const QString& b);
inline bool nameLess(const QString& a, const QString& b) { return compareNames(a, b) < 0; }

// Names (not paths) of the plain files in folder matching mask, hidden entries
// skipped, in the order the folder gives them. A symbolic link counts as the
// file it points at. A missing folder gives an empty list.
QStringList listFiles(const QString& folder, const QString& mask);

// Names of the subfolders of folder, hidden ones skipped, in folder order.
// Symbolic links are never listed as folders. ".." is included when the
// folder is not the file system's root; "." never is.
QStringList listSubfolders(const QString& folder);

// True when the entry name in folder is hidden: a dot name (other than "." and
// ".."), or on a FAT volume an entry with the hidden or system attribute.
bool isHidden(const QString& folder, const QString& name);

// Sets the FAT hidden attribute (clearing read-only, system and archive) on a
// file on a FAT volume. Returns false where the volume has no such attribute
// or it cannot be set; the caller goes on either way.
bool setHiddenAttribute(const QString& path);

// The path of an existing entry whose name equals the last part of path
// without regard to case (the exact spelling first); empty when there is none.
// Only the last part is matched loosely; the folders above it are taken as given.
QString existingPath(const QString& path);
inline bool existsIgnoringCase(const QString& path) { return !existingPath(path).isEmpty(); }

// Folder test that does not care about a trailing "/".
bool isFolder(const QString& path);

// Renames from to to; never replaces an existing entry (renameat2 with
// RENAME_NOREPLACE, or link and unlink where the file system has no such
// rename). Returns 0 on success, otherwise the errno (EEXIST when to exists).
int renameNoReplace(const QString& from, const QString& to);

// The whole file (as fs_names' readWholeFile); raises lumvane::Error with
// failure as its message when the file cannot be opened or read.
QByteArray readWholeFile(const QString& path, const QString& failure);

// Writes data to path through a temporary file in the same folder: write,
// flush to disk (unless the caller flushes later, see flushFiles), optional
// FAT hidden attribute, then rename over path (a file replaced so keeps its
// access rights). A failure leaves the old file untouched and raises
// lumvane::Error "Cannot create file "<path>". <the system's text>".
void writeFileAtomic(const QString& path, const QByteArray& data, bool hidden, bool flush = true);
// The same for a file that must not exist yet: when a file of that name
// (without regard to case) is there, nothing is written and the error says
// the file exists.
void writeFileNew(const QString& path, const QByteArray& data);

// Copies the bytes of from to to (replacing it) the way writeFileAtomic
// writes: through a temporary file beside to, flushed unless the caller
// flushes later, with the optional FAT hidden attribute, renamed over to
// once whole. Whatever the size of from, the
// copy holds a few MiB at most (the kernel copies where it can); the holes
// of a sparse file stay holes. Raises lumvane::Error "Cannot open file
// "<from>". <the system's text>" when from cannot be read whole, "Cannot
// create file "<to>". ..." when the copy cannot be written; either way, and
// when memory runs out, no temporary file remains and an existing to is
// untouched.
void copyFileAtomic(const QString& from, const QString& to, bool hidden, bool flush = true);

// True when both files can be read (links followed) and hold the same bytes;
// compared a piece of a few MiB at a time.
bool sameContents(const QString& a, const QString& b);

// Flushes files written without flushing to disk: one flush of each file
// system they are on, then each file's own. Returns the files that could not
// be flushed (a write the disk refused, a file no longer there).
QStringList flushFiles(const QStringList& files);
// Watches flushFiles: observer is called with the files before they are
// flushed. Returns the observer it replaces; an empty one watches nothing.
// For tests: set it while no other thread flushes files.
using FlushObserver = std::function<void(const QStringList& files)>;
FlushObserver setFlushObserver(FlushObserver observer);

// Visits folder and every folder below it (depth first, folder order), never
// entering symbolic links and skipping hidden folders. The visitor returns
// false to end the walk.
void walkFolders(const QString& folder, const std::function<bool(const QString& folder)>& visit);

// Appends "/" unless the text already ends in one.
QString withSlash(const QString& folder);
// Drops the trailing "/"s, except of the root folder itself.
QString withoutSlash(QString folder);

// Makes folder (one level: its parent must exist) unless it already is a
// folder; a trailing "/" is allowed. False when it is not a folder afterwards.
bool makeFolder(const QString& folder);

} // namespace lumvane::fs
