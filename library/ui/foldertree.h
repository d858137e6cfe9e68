#pragma once

// A folder list over the file system that stays on the folder chosen in it.
//
// QFileSystemModel lists folders in the background and can drop, for a
// moment, the row of a folder that is still there (a listing of its parent
// taken before the folder was made arrives after it was shown); the view then
// moves its current row to a neighbour. That move is nobody's choice: the
// chosen folder is kept, chosen again once the model has it again, and no
// change is reported. Only when the chosen folder is really gone does the
// neighbour the view moved to become the choice.
//
// A chosen folder is brought into view, and kept there while the branches
// above it load and are listed again, until the user scrolls the list.

#include <QTreeView>

#include <functional>

class QFileSystemModel;

namespace lumvane {

class tfoldertree : public QTreeView
{
public:
    // The folder model the trees of a window share: folders only, from "/".
    static QFileSystemModel* NewModel(QObject* owner);

    explicit tfoldertree(QFileSystemModel* model, QWidget* parent = nullptr);

    // The chosen folder as the model spells it (no trailing '/'); empty
    // before anything is chosen.
    QString Folder() const { return chosen_; }
    // Chooses the folder and brings it into view without reporting it;
    // false (and nothing changes) when the file system has no such folder.
    bool Choose(const QString& folder);

    // The folder whose entries are the list's top rows.
    void setRootIndex(const QModelIndex& index) override;

    // Called when another folder is chosen in the list.
    std::function<void()> OnChange;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void currentMoved(const QModelIndex& current);
    void settle();
    void showCurrent();

    QFileSystemModel* model_;
    QString chosen_;
    bool choosing_ = false;
    bool settling_ = false;
    // The list follows the chosen folder: nobody has scrolled it since.
    bool following_ = false;
};

} // namespace lumvane
