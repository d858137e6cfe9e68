#include "app/widgets/foldermodel.h"

#include <QFileInfo>
#include <QFileSystemModel>

namespace lumvane {

namespace {

// A model does not own its icon provider, and its gathering thread may still
// ask it while the model is being destroyed: one provider serves every model
// for the whole run.
FolderIconProvider& sharedProvider()
{
    static FolderIconProvider* provider = new FolderIconProvider;
    return *provider;
}

} // namespace

FolderIconProvider::FolderIconProvider()
    : folder_(QFileIconProvider::icon(Folder)), drive_(QFileIconProvider::icon(Drive)),
      file_(QFileIconProvider::icon(File))
{
}

// Called on the model's gathering thread too: the icons are made beforehand.
QIcon FolderIconProvider::icon(const QFileInfo& info) const
{
    if (info.isRoot())
        return drive_;
    return info.isDir() ? folder_ : file_;
}

QString FolderIconProvider::type(const QFileInfo& info) const
{
    if (info.isRoot())
        return QStringLiteral("Drive");
    return info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File");
}

QFileSystemModel* newFolderModel(QObject* owner)
{
    auto* model = new QFileSystemModel(owner);
    model->setIconProvider(&sharedProvider());
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model->setRootPath(QStringLiteral("/"));
    return model;
}

} // namespace lumvane
