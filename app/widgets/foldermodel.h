#pragma once
// The file-system model behind the folder trees: folders only, from "/".
//
// Qt's own icon provider asks the MIME database for the icon and the type
// name of every entry the model gathers, and the database opens and reads
// any file whose name alone does not tell its type. The model gathers every
// entry of each folder it lists (the hidden files too), and the tree lists
// "/" and every folder above the one shown, so a start read files all over
// those folders. The provider here decides by the kind of entry alone and
// reads nothing.

#include <QFileIconProvider>

class QFileSystemModel;
class QObject;

namespace lumvane {

class FolderIconProvider : public QFileIconProvider {
public:
    FolderIconProvider();
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QIcon folder_, drive_, file_;
};

// A new model for a folder tree, owned by owner.
QFileSystemModel* newFolderModel(QObject* owner);

} // namespace lumvane
