#pragma once
// `tdiskthumbmanager`: shows a folder of the disk (or a list of found files)
// as a grid of 80 x 80 thumbnail cells on a `TDrawGrid1`, one cell per entry
// of its `timagecollection`, with the entry's name under it. It keeps the
// current item and the selection, makes thumbnails lazily while the user
// keeps working, reacts to clicks, double-clicks and keys, and tells its
// owner what happened through six callbacks. It never changes files.
//
// The thumbnail pass runs inside the call that starts it and lets waiting
// events run before each item, so any event may run in the middle of a pass,
// a new listing included. Nothing here keeps an item, index or iterator
// across such a pump: after every pump the pass looks at the stop flag
// first, and every change of listing stops the pass.

#include "library/catalogue/imagecollection.h"
#include "library/ui/drawgrid1.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace lumvane {

struct tthumbitem {
    QImage thumbnail;         // the finished 80 x 80 thumbnail; null when none
    uint8_t selected = 0;     // 0 or 1
    uint8_t camQuality = 0;   // 0 none yet, 1 normal, 2 fine
    int32_t pictureWidth = 0; // learnt while decoding a JPEG; 0 = none
    int32_t pictureHeight = 0;
};

class tdiskthumbmanager {
public:
    // Takes over the grid's events and lays it out in 80 x 80 cells.
    explicit tdiskthumbmanager(TDrawGrid1* grid);
    ~tdiskthumbmanager();
    tdiskthumbmanager(const tdiskthumbmanager&) = delete;
    tdiskthumbmanager& operator=(const tdiskthumbmanager&) = delete;

    // Shows another folder; an empty name clears the browser. Raises
    // name + " : directory does not exist".
    void SetDirectory(const QString& folder);
    // Lists the shown folder again, keeping the current index; never raises.
    void Refresh();
    void SetFilter(int bits);
    int Filter() const { return filter_; }
    void SetAutoLoad(bool on);
    bool AutoLoad() const { return autoLoad_; }
    // One thumbnail pass.
    void LoadThumbnails();
    // A running pass ends before its next item.
    void StopLoading() { stop_ = true; }
    // Shows the given files instead of a folder; stops at the first missing
    // file with path + " does not exist", showing the ones before it.
    void ShowFileList(const QStringList& paths);

    // Full paths of the selected items whose kind is in the set, in item order.
    void GetSelectedFiles(QStringList& list, uint8_t kinds) const;
    // Selected pictures and movies.
    int SelectedCount() const;
    bool IsSelected(int index) const;
    // A copy of the item's thumbnail, or its kind's placeholder; a null image
    // for folders and other files.
    QImage ThumbnailOf(int index) const;
    int CamQualityOf(int index) const;
    int PictureWidthOf(int index) const;
    int PictureHeightOf(int index) const;

    void GoTo(int index);
    void GoNext() { GoTo(current_ + 1); }
    void GoPrevious() { GoTo(current_ - 1); }
    void SelectAll();
    void SelectNone();
    void InvertSelection();
    // Lays the grid out again after it changed size.
    void Resize() { LayoutGrid(); }

    const QString& Folder() const { return folder_; }
    const QString& CurrentFile() const { return currentFile_; }
    int CurrentIndex() const { return current_; }
    timagecollection& Collection() { return collection_; }
    const timagecollection& Collection() const { return collection_; }
    TDrawGrid1* Grid() const { return grid_; }

    // Set by the owner once its start-up is complete; until then clicks,
    // double-clicks, Enter, thumbnail making and refreshing do nothing.
    bool Active = false;

    std::function<void(tdiskthumbmanager*)> OnOpen;
    std::function<void(tdiskthumbmanager*)> OnDelete;
    std::function<void(tdiskthumbmanager*)> OnFolderChange;
    std::function<void(tdiskthumbmanager*)> OnLoadStart;
    std::function<void(tdiskthumbmanager*)> OnLoadDone;
    std::function<void(tdiskthumbmanager*, int index)> OnThumbLoaded;

    // Cell handlers of the grid (public for the owner's own grid wiring and tests).
    void GridClick();
    void OpenCurrent();
    void DrawCell(int index, QPainter& canvas, bool selected, const QRect& rect) const;

private:
    void LayoutGrid();
    // Lists folder_ again; returns the number of the listing it made, or 0
    // when a listing made by an event during its pump took its place.
    uint64_t Rescan();
    void ClearListing();
    void StartListing(bool runPass);
    void CreateItems();
    int Columns() const;
    int CursorIndex() const;
    void MoveCursorTo(int index);
    void InvalidateItem(int index);
    void SetSelected(int index, bool on);
    void RepaintAll();
    bool Valid(int index) const { return index >= 1 && index <= static_cast<int>(items_.size()); }

    uint16_t lastKey_ = 0;
    QPointer<TDrawGrid1> grid_;
    int filter_;
    bool autoLoad_ = false;
    QString folder_;
    std::vector<tthumbitem> items_;
    QString currentFile_;
    bool stop_ = false;
    Qt::KeyboardModifiers modifiers_;
    int current_ = 0;
    timagecollection collection_;
    QFont captionFont_;
    // Goes up with every new listing (or clearing), so code that pumps
    // events can tell whether the listing it made is still the one shown.
    uint64_t listing_ = 0;
};

} // namespace lumvane
