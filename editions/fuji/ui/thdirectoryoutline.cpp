#include "editions/fuji/ui/thdirectoryoutline.h"

#include "platform/drivemap.h"
#include "platform/fs.h"

#include <QFileSystemModel>

namespace lumvane::fn {

QString CapitaliseFirst(const QString& text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

QString FolderLineText(const QString& folder) { return QStringLiteral("  ") + CapitaliseFirst(folder); }

Tthdirectoryoutline::Tthdirectoryoutline(QFileSystemModel* model, QWidget* parent) : tfoldertree(model, parent)
{
    // The model lists the root's parent in the background: entries that
    // arrive there later are hidden as well.
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) {
        if (parent == rootIndex())
            hideOtherEntries();
    });
    BuildTree();
}

void Tthdirectoryoutline::BuildTree()
{
    const QString folder = Folder();
    // A folder that no drive holds (the map put "C:" elsewhere) is shown
    // from the top of the file system.
    const QString root = drives::driveOf(folder.isEmpty() ? QStringLiteral("/") : folder).root;
    driveRoot_ = !root.isEmpty() && fs::withSlash(folder).startsWith(root) ? root : QStringLiteral("/");
    auto* fsModel = qobject_cast<QFileSystemModel*>(model());
    const QModelIndex top = fsModel->index(fs::withoutSlash(driveRoot_));
    collapseAll();
    // The entries hidden beside the previous drive's root are folders of
    // the new drive's tree now and then.
    const QModelIndex before = rootIndex();
    for (int row = 0; row < fsModel->rowCount(before); ++row)
        setRowHidden(row, before, false);
    setRootIndex(top.parent());
    hideOtherEntries();
    if (top.isValid())
        expand(top);
    if (!folder.isEmpty())
        Choose(folder);
    viewport()->update();
}

void Tthdirectoryoutline::hideOtherEntries()
{
    const QModelIndex parent = rootIndex();
    const QString top = fs::withoutSlash(driveRoot_);
    auto* fsModel = qobject_cast<QFileSystemModel*>(model());
    for (int row = 0; row < fsModel->rowCount(parent); ++row)
        setRowHidden(row, parent, fsModel->filePath(fsModel->index(row, 0, parent)) != top);
}

} // namespace lumvane::fn
