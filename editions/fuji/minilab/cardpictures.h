#pragma once
// The pictures of a memory card in a drive, as the MiniLab wizard copies
// them: every "*.jpg" below the drive's root (hidden files included), the
// pictures copied since the last scan, and the deletes after a copy.
//
// A card is read only on a drive of the drive map that is neither the root
// of the file system nor the home folder (nor a folder above it). Two card
// files whose generated names clash never share one copy: the second gets
// the next free number. A card file counts as copied only when its copy was
// read back equal to it, and "delete the copied pictures" deletes a card
// file only while that copy is still there, of the same size.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace lumvane::fn {

// True when folder may be scanned as a card: the root of a drive of the
// drive map, and neither "/" nor the home folder or one above it.
bool IsCardFolder(const QString& folder);

class tcardpictures {
public:
    // The folder and its subfolders, depth first, each ending in "/".
    static QStringList CollectFolders(const QString& folder);
    // folder + name of each "*.jpg" of the folder (any case, hidden ones too).
    static QStringList ListJpegFiles(const QString& folder);

    // Finds the pictures below folder; the copied list starts empty.
    void Scan(const QString& folder);

    // The target of card file number k (1-based) of a copy: the generated
    // name, or, when another card file of this visit was copied under that
    // name, the first generated name of a higher number that is neither
    // taken so nor an existing file.
    QString Target(int k, const QString& cardFile, const std::function<QString(int, const QString&)>& name) const;
    // Copies a card file over the target; true when the copy reads back
    // equal to the card file, which then counts as copied.
    bool Copy(const QString& cardFile, const QString& target);
    // The copied card files whose copy still exists with the card file's size.
    QStringList VerifiedCopies() const;

    QStringList Found;     // every picture found, in folder order
    QStringList DeleteAll; // the pictures "delete all" removes
    QStringList Copied;    // the card files copied since the scan, each once

private:
    QHash<QString, QString> copies_;  // card file -> its copy
    QHash<QString, QString> targets_; // a copy's name (upper-cased) -> its card file
};

} // namespace lumvane::fn
