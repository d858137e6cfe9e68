#pragma once
// FN-Lumvane's folder tree of the disk page, and the folder line above the
// browser, which shows every folder with its first letter upper-cased.

#include "library/ui/foldertree.h"

#include <QString>

namespace lumvane::fn {

// The text with its first character upper-cased.
QString CapitaliseFirst(const QString& text);
// The folder line's text for a folder: two blanks and the capitalised folder.
QString FolderLineText(const QString& folder);

class Tthdirectoryoutline : public tfoldertree {
public:
    using tfoldertree::tfoldertree;

    // Shows the tree afresh from the root of the drive that holds the chosen
    // folder: that root expanded, and the branch down to the chosen folder.
    void BuildTree();
    // The root of the drive the tree shows, ending in "/".
    QString DriveRoot() const { return driveRoot_; }

private:
    QString driveRoot_;
};

} // namespace lumvane::fn
