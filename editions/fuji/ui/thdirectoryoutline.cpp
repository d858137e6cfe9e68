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

void Tthdirectoryoutline::BuildTree()
{
    const QString folder = Folder();
    driveRoot_ = drives::driveOf(folder.isEmpty() ? QStringLiteral("/") : folder).root;
    auto* fsModel = qobject_cast<QFileSystemModel*>(model());
    if (!fsModel)
        return;
    collapseAll();
    const QModelIndex root = fsModel->index(fs::withoutSlash(driveRoot_.isEmpty() ? QStringLiteral("/") : driveRoot_));
    if (root.isValid())
        expand(root);
    if (!folder.isEmpty())
        Choose(folder);
    viewport()->update();
}

} // namespace lumvane::fn
