#include "library/ui/foldertree.h"

#include "library/ui/folderwatch.h"

#include <QDir>
#include <QFileIconProvider>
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

// Qt's own icon provider asks the MIME database for the icon and the type
// name of every entry the model gathers, and the database opens and reads
// any file whose name alone does not tell its type. The model gathers every
// entry of each folder it lists (the hidden files too), and the tree lists
// "/" and every folder above the one shown, so a start read files all over
// those folders. This provider decides by the kind of entry alone and reads
// nothing.
class FolderIconProvider : public QFileIconProvider {
public:
    FolderIconProvider() : folder_(icon(Folder)), drive_(icon(Drive)), file_(icon(File)) {}
    using QFileIconProvider::icon;
    // Called on the model's gathering thread too: the icons are made beforehand.
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return drive_;
        return info.isDir() ? folder_ : file_;
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return QStringLiteral("Drive");
        return info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File");
    }

private:
    QIcon folder_, drive_, file_;
};

// A model does not own its icon provider, and its gathering thread may still
// ask it while the model is being destroyed: one provider serves every model
// for the whole run.
FolderIconProvider& sharedIconProvider()
{
    static FolderIconProvider* provider = new FolderIconProvider;
    return *provider;
}

} // namespace

QFileSystemModel* tfoldertree::NewModel(QObject* owner)
{
    auto* model = new QFileSystemModel(owner);
    model->setIconProvider(&sharedIconProvider());
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, model,
                     [model] { model->setProperty(kRemovingRows, true); });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, model,
                     [model] { model->setProperty(kRemovingRows, false); });
    new tfolderwatch(model);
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
    if (tfolderwatch* watch = tfolderwatch::of(model))
        watch->addView(this);
    setRootIndex(model->index(QStringLiteral("/")));
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { currentMoved(current); });
    // A user who scrolls the list decides what it shows (a turn of the wheel
    // moves the bar as a drag of it does).
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
        connect(bar, &QAbstractSlider::actionTriggered, this, [this] { following_ = false; });
    // Branches load in the background: the chosen folder is brought into
    // view, or chosen again, once its branch is there.
    connect(model, &QFileSystemModel::directoryLoaded, this, [this] {
        if (model_->filePath(currentIndex()) != chosen_)
            settle();
        if (following_)
            showCurrent();
    });
}

void tfoldertree::setRootIndex(const QModelIndex& index)
{
    QTreeView::setRootIndex(index);
    if (tfolderwatch* watch = tfolderwatch::of(model_))
        watch->showing(model_->filePath(index));
}

void tfoldertree::showEvent(QShowEvent* event)
{
    QTreeView::showEvent(event);
    if (tfolderwatch* watch = tfolderwatch::of(model_))
        watch->showing(QString());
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
    following_ = true;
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
