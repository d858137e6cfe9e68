#include "library/ui/foldertree.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace lumvane {

namespace {

// Set on the model while it removes rows. The connections that keep it are
// made before any view uses the model, so they run before the views move
// their current rows.
constexpr const char* kRemovingRows = "lumvaneRemovingRows";

bool removingRows(const QFileSystemModel* model) { return model->property(kRemovingRows).toBool(); }

} // namespace

QFileSystemModel* tfoldertree::NewModel(QObject* owner)
{
    auto* model = new QFileSystemModel(owner);
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, model,
                     [model] { model->setProperty(kRemovingRows, true); });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, model,
                     [model] { model->setProperty(kRemovingRows, false); });
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model->setRootPath(QStringLiteral("/"));
    return model;
}

tfoldertree::tfoldertree(QFileSystemModel* model, QWidget* parent) : QTreeView(parent), model_(model)
{
    setModel(model);
    for (int c = 1; c < model->columnCount(); ++c)
        hideColumn(c);
    header()->hide();
    setIndentation(10);
    // Deep folders scroll sideways rather than losing their names.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setRootIndex(model->index(QStringLiteral("/")));
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { currentMoved(current); });
    // Branches load in the background: the chosen folder is brought into
    // view, or chosen again, once its branch is there.
    connect(model, &QFileSystemModel::directoryLoaded, this, [this] {
        if (model_->filePath(currentIndex()) != chosen_)
            settle();
        showCurrent();
    });
}

bool tfoldertree::Choose(const QString& folder)
{
    const QModelIndex index = model_->index(QDir::cleanPath(folder));
    if (!index.isValid())
        return false;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        expand(up);
    choosing_ = true;
    setCurrentIndex(index);
    choosing_ = false;
    chosen_ = model_->filePath(index);
    showCurrent();
    return true;
}

void tfoldertree::currentMoved(const QModelIndex& current)
{
    if (choosing_)
        return;
    if (removingRows(model_) && !chosen_.isEmpty()) {
        // Told apart once the model has finished.
        if (!settling_) {
            settling_ = true;
            QTimer::singleShot(0, this, [this] {
                settling_ = false;
                settle();
            });
        }
        return;
    }
    const QString folder = model_->filePath(current);
    if (folder == chosen_)
        return;
    chosen_ = folder;
    if (OnChange)
        OnChange();
}

void tfoldertree::settle()
{
    const QString shown = model_->filePath(currentIndex());
    if (chosen_.isEmpty() || shown == chosen_)
        return;
    if (QFileInfo(chosen_).isDir()) {
        Choose(chosen_);
        return;
    }
    // The chosen folder is gone: where the view moved is the choice now.
    chosen_ = shown;
    if (OnChange)
        OnChange();
}

// Brings the current folder into view with its name's start visible.
void tfoldertree::showCurrent()
{
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    scrollTo(index, QAbstractItemView::PositionAtCenter);
    QScrollBar* bar = horizontalScrollBar();
    const int left = visualRect(index).left() + bar->value() - 2 * indentation();
    bar->setValue(std::max(0, left));
}

} // namespace lumvane
