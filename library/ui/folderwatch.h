#pragma once

// Keeps a folder model in step with the file system at a bounded cost.
//
// QFileSystemModel's own watching lists a folder again, all of it, on every
// change in it: beside a folder where other programs make and remove folders
// many times a second it lists that folder without pause. Here the model's
// own watching is off. A folder the model has listed is watched, and a change
// in it is read by listing it again, at most once a second: the first change
// at once, the ones after it together when the second is over. Only folders
// whose entries a folder list on the screen shows (its top folder and the
// open branches down to it) are listed again; one that changed while no list
// showed it is listed when a list shows it again.

#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QFileSystemModel;
class QTreeView;

namespace lumvane {

class tfolderwatch : public QObject
{
public:
    // The least time between two listings of one folder, on the clock service.
    static constexpr qint64 kListingGapMs = 1000;

    // Takes over the model's watching; the model owns the watch.
    explicit tfolderwatch(QFileSystemModel* model);
    // The watch of a model, or nullptr when the model watches by itself.
    static tfolderwatch* of(const QFileSystemModel* model);

    // A list over the model: what it shows is listed again when it changes.
    void addView(QTreeView* view);
    // Called when a list has come to show the folder's entries (and those
    // of the open branches below it); "" when a list has come on the screen.
    void showing(const QString& folder);

private:
    struct Folder {
        bool listed = false;   // listed again since it was first watched
        qint64 listedMs = 0;   // when, on the clock service's monotonic clock
        bool due = false;      // a listing is on its way
        bool stale = false;    // changed while no list showed it
    };

    void changed(const QString& folder);
    void schedule(const QString& folder);
    void listAgain(const QString& folder);
    bool shown(const QString& folder) const;

    QFileSystemModel* model_;
    QFileSystemWatcher watcher_;
    QList<QPointer<QTreeView>> views_;
    QHash<QString, Folder> folders_;
};

} // namespace lumvane
