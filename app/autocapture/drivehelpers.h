#pragma once
// Helpers over a camera drive or card reader: its "DCIM" folder holds
// numbered folders (names beginning with a digit) with the pictures
// ("*.JPG") and movies ("*.AVI"). AutoCapture and timed capture list, copy
// and clear such a card through these.
//
// Folder arguments end in "/"; listed folders come back as folder + name +
// "/", listed files as folder + name. No walk, copy or delete follows a
// symbolic link or leaves the file system of the folder it starts in.

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace lumvane {

// Adds folder + name + "/" for every subfolder of folder whose name begins
// with a digit, in the order the folder gives them. The list is not cleared.
void ListNumberedFolders(QStringList& list, const QString& folder);

// Adds folder + name for every plain "*.JPG" file of folder, then for every
// "*.AVI" file, then (withMov) for every "*.MOV" file (read-only ones
// included; hidden entries, links and folders not).
void ListPictureFiles(const QString& folder, QStringList& list, bool withMov = false);

// The size of the file in bytes (read-only files included); -1 when there is
// no plain file of that name.
qint64 FileSizeOf(const QString& file);

// Removes every entry of folder matching mask: files are deleted, subfolders
// emptied with "*" and removed; links, devices and other file systems are
// left alone. Failures are ignored entry by entry; the result is false when
// a file or folder matching could not be removed.
bool DeleteFilesRecursive(const QString& folder, const QString& mask);

// Empties folder (files and subfolders), keeping the folder itself.
void ClearFolder(const QString& folder);

// One file copied and checked: the card file and its copy.
using CopiedFile = std::pair<QString, QString>;

// Copies the tree of source into target: subfolders keep their names,
// files are written under their lower-cased names, replacing a file of that
// name. A copy that fails or does not come out the size of its source raises
// "Error saving file <target> -- AutoCapture Aborted"; with failed given,
// the card file goes there instead and the copy goes on. Returns the files
// copied, in copy order. Without flush the caller flushes the copies
// (FlushCopies).
std::vector<CopiedFile> CopyFolderTree(const QString& source, const QString& target, QStringList* failed = nullptr,
                                       bool flush = true);

// The pictures and movies of every numbered folder of the DCIM folder, in
// folder order (ListNumberedFolders, then ListPictureFiles for each). A
// failure leaves what was listed so far.
QStringList ListDcimPictures(const QString& dcimFolder);

// Copies from to to (replacing to) and flushes the copy to disk (unless the
// caller flushes later); true when the copy is there with the size of from.
bool CopyFileChecked(const QString& from, const QString& to, bool flush = true);

// Flushes copies made without flushing and checks their sizes again; moves
// those that did not reach the disk whole from copied to the result.
std::vector<CopiedFile> FlushCopies(std::vector<CopiedFile>& copied);

// True when name can be used as a file name on this system as it was on the
// card: no control characters and no path separator.
bool UsableCardName(const QString& name);

// True when both are plain files (links not followed) with the same bytes.
bool SameFileContents(const QString& a, const QString& b);

// The letter of the last drive whose root holds a "DCIM" folder; a null
// character when none does.
QChar LocateCardDrive();

// Deletes the card files of copied (never anything else), then removes the
// folders below top that this left empty. Failures are ignored.
void DeleteCopiedFiles(const std::vector<CopiedFile>& copied, const QString& top);

} // namespace lumvane
