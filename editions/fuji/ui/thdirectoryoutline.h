#pragma once
// FN-Lumvane's folder tree of the disk page, and the folder line above the
// browser, which shows every folder with its first letter upper-cased.
//
// The tree is an outline of one drive's folders: the drive's root is its
// one top entry (the drive box above the tree says which drive it is), and
// the branch down to the chosen folder is open.

#include "library/ui/foldertree.h"

#include <QString>

namespace lumvane::fn {

// The text with its first character upper-cased.
QString CapitaliseFirst(const QString& text);
// The folder line's text for a folder: two blanks and the capitalised folder.
QString FolderLineText(const QString& folder);

class Tthdirectoryoutline : public tfoldertree {
public:
    explicit Tthdirectoryoutline(QFileSystemModel* model, QWidget* parent = nullptr);

    // Shows the tree afresh from the root of the drive that holds the chosen
    // folder (the root of "/" before anything is chosen): that root as the
    // one top entry, expanded, and the branch down to the chosen folder.
    void BuildTree();
    // The root of the drive the tree shows, ending in "/".
    QString DriveRoot() const { return driveRoot_; }

private:
    // Under the root's parent only the root itself is shown.
    void hideOtherEntries();

    QString driveRoot_;
};

} // namespace lumvane::fn
