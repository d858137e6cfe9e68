#include "library/ui/folderwatch.h"

#include "platform/clock.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace lumvane {

namespace {

constexpr const char* kWatchProperty = "lumvaneFolderWatch";

} // namespace

tfolderwatch::tfolderwatch(QFileSystemModel* model) : QObject(model), model_(model)
{
    model->setOption(QFileSystemModel::DontWatchForChanges);
    model->setProperty(kWatchProperty, QVariant::fromValue<QObject*>(this));
    // A folder is watched from its first listing on. A folder that is
    // removed drops out of the watcher, and is watched again if one of its
    // name is made and listed.
    connect(model, &QFileSystemModel::directoryLoaded, this, [this](const QString& folder) {
        if (!folder.isEmpty() && !watcher_.directories().contains(folder) && QFileInfo(folder).isDir())
            watcher_.addPath(folder);
    });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& folder) { changed(folder); });
}

tfolderwatch* tfolderwatch::of(const QFileSystemModel* model)
{
    return static_cast<tfolderwatch*>(model->property(kWatchProperty).value<QObject*>());
}

void tfolderwatch::addView(QTreeView* view)
{
    views_.removeAll(nullptr);
    views_.append(view);
    connect(view, &QTreeView::expanded, this, [this](const QModelIndex& index) { showing(model_->filePath(index)); });
}

void tfolderwatch::showing(const QString& folder)
{
    // Opening a branch shows again the open branches below it.
    const QString below = folder.endsWith(u'/') ? folder : folder + u'/';
    QStringList due;
    for (auto it = folders_.cbegin(); it != folders_.cend(); ++it) {
        if (it->stale && (it.key() == folder || it.key().startsWith(below) || folder.isEmpty()) && shown(it.key()))
            due << it.key();
    }
    for (const QString& stale : due)
        schedule(stale);
}

void tfolderwatch::changed(const QString& folder)
{
    if (!shown(folder)) {
        folders_[folder].stale = true;
        return;
    }
    schedule(folder);
}

void tfolderwatch::schedule(const QString& folder)
{
    Folder& f = folders_[folder];
    if (f.due)
        return;
    f.due = true;
    // A clock that was put back or replaced never makes the wait longer
    // than the gap.
    const qint64 wait =
        f.listed ? std::clamp(f.listedMs + kListingGapMs - clockService().monotonicMs(), qint64(0), kListingGapMs) : 0;
    QTimer::singleShot(clockService().timerMs(wait), this, [this, folder] { listAgain(folder); });
}

void tfolderwatch::listAgain(const QString& folder)
{
    Folder& f = folders_[folder];
    f.due = false;
    if (!shown(folder)) {
        f.stale = true;
        return;
    }
    f.stale = false;
    f.listed = true;
    f.listedMs = clockService().monotonicMs();
    // The model lists a folder it has listed once more only after the
    // folder has been its root path: the root path goes to the folder and
    // on to "" (the list of drives, one entry), which marks the folder for
    // listing, and the listing is asked for at once. Where the model's root
    // path is does not change what the lists show.
    model_->setRootPath(folder);
    model_->setRootPath(QString());
    model_->fetchMore(model_->index(folder));
}

bool tfolderwatch::shown(const QString& folder) const
{
    const QModelIndex index = model_->index(folder);
    if (!index.isValid())
        return false;
    for (const QPointer<QTreeView>& view : views_) {
        // A list on a page behind another shows nothing.
        if (!view || !view->isVisible())
            continue;
        const QModelIndex top = view->rootIndex();
        if (index == top)
            return true;
        // Shown when it and every folder above it up to the list's top are open.
        QModelIndex up = index;
        while (up.isValid() && up != top && view->isExpanded(up))
            up = up.parent();
        if (up == top)
            return true;
    }
    return false;
}

} // namespace lumvane
