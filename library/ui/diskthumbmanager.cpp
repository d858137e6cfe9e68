/*
 * Drives a thumbnail grid for the picture browser. collection_ holds the listed files, and items_
 * holds each entry's selection flag, thumbnail and picture data at the same 1-based index; grid
 * cell (col, row) stands for index row * Columns() + col + 1. A listing comes from SetDirectory or
 * Refresh through Rescan, or from ShowFileList, and each ends in CreateItems and StartListing,
 * which may start LoadThumbnails. Thumbnail passes, and Rescan in KX-Lumvane, pump events, so a
 * handler may replace the listing meanwhile. listing_, bumped by every clear and every new item
 * list, lets code detect that.
 */
#include "library/ui/diskthumbmanager.h"

#include "library/catalogue/thumbnails.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/fs_names.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace lumvane {

namespace {

// Width and height of a grid cell in pixels; the 72 by 12 caption box at offset (4, 64) in
// DrawCell fits inside it.
constexpr int kCell = 80;

void pumpEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// A folder name without trailing "/" (the root keeps its one).
QString bareFolder(QString name)
{
    // For example "/pics//" becomes "/pics", while "/" stays "/".
    while (name.size() > 1 && name.endsWith(QLatin1Char('/')))
        name.chop(1);
    return name;
}

// The caption of a cell: lower case with the first character upper-cased.
QString captionOf(const QString& name)
{
    // "IMG_01.JPG" is shown as "Img_01.jpg".
    QString text = name.toLower();
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// True when two folder names name the folder shown: the same text, or the
// same text but for case on a file system that ignores case (both names
// reach one folder). On a case-sensitive file system "Pics" and "pics" are
// two folders.
bool sameFolder(const QString& a, const QString& b)
{
    const QString x = bareFolder(a), y = bareFolder(b);
    if (x == y)
        return true;
    // Names that differ in more than case are different folders, decided without touching the
    // disk.
    if (x.compare(y, Qt::CaseInsensitive) != 0)
        return false;
    // Names that differ only in case count as one folder only when both exist and stat reports the
    // same device and inode.
    struct stat sx {}, sy {};
    return ::stat(fs::encodeName(x).constData(), &sx) == 0 && ::stat(fs::encodeName(y).constData(), &sy) == 0 &&
           sx.st_dev == sy.st_dev && sx.st_ino == sy.st_ino;
}

bool isMovie(int kind) { return kind >= 0 && (kind == diskkind::Avi() || kind == diskkind::Mov()); }

} // namespace

tdiskthumbmanager::tdiskthumbmanager(TDrawGrid1* grid)
    : grid_(grid), filter_(diskfilter::Default()), captionFont_(QStringLiteral("Arial"))
{
    captionFont_.setPointSize(7);
    grid->SetDefaultColWidth(kCell);
    grid->SetDefaultRowHeight(kCell);
    grid->OnDblClick = [this] { OpenCurrent(); };
    grid->OnClick = [this] { GridClick(); };
    grid->OnDrawCell = [this](int col, int row, QPainter& p, const QRect& rect) {
        // With 5 columns, cell col 2, row 1 is index 1 * 5 + 2 + 1 = 8. Valid is checked before
        // items_ is indexed, because the last row may have empty cells.
        const int index = row * Columns() + col + 1;
        DrawCell(index, p, Valid(index) && items_[static_cast<size_t>(index - 1)].selected != 0, rect);
    };
    grid->OnKeyDown = [this](int key, Qt::KeyboardModifiers mods) {
        // The key-down is remembered so that a key-up whose key-down went to another widget is
        // ignored.
        lastKey_ = static_cast<uint16_t>(key);
        modifiers_ = mods;
    };
    grid->OnKeyUp = [this](int key, Qt::KeyboardModifiers mods) {
        modifiers_ = mods;
        const bool mine = key != 0 && key == lastKey_;
        lastKey_ = 0;  // a key-up acts once, and only after its key-down here
        if (!mine)
            return;
        if (key == vk::Return)
            OpenCurrent();
        else if (key == vk::Delete && OnDelete)
            OnDelete(this);
    };
    grid->OnKeyPress = [this](QChar c) {
        // Ctrl+A arrives as the control character with code 1.
        if (c.unicode() == 1)  // Ctrl+A
            SelectAll();
    };
    grid->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers mods, const QPoint& pos) {
        modifiers_ = mods;
        // The menu opens at the click point, mapped from viewport to screen coordinates.
        if (button == Qt::RightButton && grid_ && grid_->PopupMenu())
            grid_->PopupMenu()->popup(grid_->viewport()->mapToGlobal(pos));
    };
    grid->OnMouseUp = [this](Qt::MouseButton, Qt::KeyboardModifiers mods, const QPoint&) { modifiers_ = mods; };
    LayoutGrid();
}

tdiskthumbmanager::~tdiskthumbmanager()
{
    stop_ = true;
    // The callbacks capture this, so they are cleared before the object goes away while the grid
    // may live on.
    if (grid_) {
        grid_->OnDrawCell = nullptr;
        grid_->OnClick = nullptr;
        grid_->OnDblClick = nullptr;
        grid_->OnKeyDown = nullptr;
        grid_->OnKeyUp = nullptr;
        grid_->OnKeyPress = nullptr;
        grid_->OnMouseDown = nullptr;
        grid_->OnMouseUp = nullptr;
    }
}

int tdiskthumbmanager::Columns() const
{
    // Never below 1, since the index arithmetic divides by it.
    return grid_ ? std::max(1, grid_->ColCount()) : 1;
}

void tdiskthumbmanager::LayoutGrid()
{
    if (!grid_)
        return;
    // A grid 410 pixels wide gives 5 columns, and 12 items then need (12 + 4) / 5 = 3 rows. A
    // narrow grid still gets one column.
    const int cols = std::max(1, grid_->width() / kCell);
    const int count = static_cast<int>(items_.size());
    const int rows = (count + cols - 1) / cols;
    if (grid_->ColCount() == cols && grid_->RowCount() == rows)
        return;
    grid_->SetColCount(cols);
    grid_->SetRowCount(rows);
    grid_->viewport()->update();
}

void tdiskthumbmanager::RepaintAll()
{
    if (grid_)
        grid_->viewport()->update();
}

int tdiskthumbmanager::CursorIndex() const
{
    // Without a cursor cell the result is 0, which lies outside the 1-based index range.
    if (!grid_ || grid_->Col() < 0 || grid_->Row() < 0)
        return 0;
    return grid_->Row() * Columns() + grid_->Col() + 1;
}

void tdiskthumbmanager::MoveCursorTo(int index)
{
    // The inverse of the cell mapping: index 8 with 5 columns is col 7 % 5 = 2, row 7 / 5 = 1.
    if (grid_ && index >= 1)
        grid_->SetCursor((index - 1) % Columns(), (index - 1) / Columns());
}

void tdiskthumbmanager::InvalidateItem(int index)
{
    if (grid_ && index >= 1)
        grid_->InvalidateCell((index - 1) % Columns(), (index - 1) / Columns());
}

void tdiskthumbmanager::SetSelected(int index, bool on)
{
    // index must lie in 1..items_.size(); no bounds check is made here.
    tthumbitem& item = items_[static_cast<size_t>(index - 1)];
    // Only a real change invalidates the cell, so loops over all items repaint just the cells that
    // changed.
    if ((item.selected != 0) != on) {
        item.selected = on ? 1 : 0;
        InvalidateItem(index);
    }
}

void tdiskthumbmanager::ClearListing()
{
    StopLoading();
    collection_.Clear();
    items_.clear();
    folder_.clear();
    // Every cleared or new listing bumps listing_, so code that noted its value before pumping
    // events can tell whether the listing it worked on was replaced.
    ++listing_;
}

void tdiskthumbmanager::CreateItems()
{
    // One default item per collection entry, stored at the entry's index minus one.
    items_.assign(static_cast<size_t>(collection_.Count()), tthumbitem{});
    ++listing_;
}

void tdiskthumbmanager::StartListing(bool runPass)
{
    current_ = 0;
    currentFile_.clear();
    // A non-empty listing starts with item 1 current and selected; an empty one has no current
    // item (0).
    if (!items_.empty()) {
        current_ = 1;
        items_[0].selected = 1;
        currentFile_ = collection_.FileName(1);
    }
    LayoutGrid();
    if (!items_.empty())
        MoveCursorTo(1);
    RepaintAll();
    // ShowFileList passes false after a failed add, so no thumbnail pass runs in that case.
    if (runPass && autoLoad_)
        LoadThumbnails();
}

uint64_t tdiskthumbmanager::Rescan()
{
    StopLoading();
    if (Edition::isKX()) {
        // In KX-Lumvane the stopped pass gets to end first. If an event it handles makes a new
        // listing, that listing is kept, and 0 tells the caller this scan did nothing.
        const uint64_t before = listing_;
        pumpEvents();  // lets an interrupted pass end
        if (listing_ != before)
            return 0;  // an event listed a folder meanwhile: that listing stands
    }
    // The folder becomes the process's current folder; KX-Lumvane goes on
    // with whatever the current folder is when that fails.
    if (::chdir(fs::encodeName(folder_).constData()) != 0 && !Edition::isKX())
        throw Error(systemErrorText(errno));
    folder_ = fs::currentFolder();
    items_.clear();
    collection_.Clear();
    collection_.ScanFolder(folder_, filter_);
    CreateItems();
    // The counter is read before StartListing, whose thumbnail pass pumps events; Refresh compares
    // it afterwards.
    const uint64_t made = listing_;
    StartListing(true);
    return made;
}

void tdiskthumbmanager::SetDirectory(const QString& folder)
{
    if (folder.isEmpty()) {
        ClearListing();
        return;
    }
    // The same folder, even spelled in another case on a case-ignoring file system, is not scanned
    // again.
    if (!folder_.isEmpty() && sameFolder(folder, folder_))
        return;
    QString actual = bareFolder(folder);
    // A name not found as typed is replaced by the existing spelling that fs::existingPath finds.
    // It fails if there is none or the spelling is not a folder, and the same-folder test is
    // repeated with that spelling.
    if (!fs::isFolder(actual)) {
        actual = fs::existingPath(actual);
        if (actual.isEmpty() || !fs::isFolder(actual))
            throw Error(folder + QStringLiteral(" : directory does not exist"));
        if (!folder_.isEmpty() && sameFolder(actual, folder_))
            return;
    }
    folder_ = actual;
    Rescan();
}

void tdiskthumbmanager::Refresh()
{
    if (!Active)
        return;
    try {
        StopLoading();
        // Without a folder (a list from ShowFileList, or nothing) there is nothing to rescan, only
        // a repaint.
        if (folder_.isEmpty()) {
            RepaintAll();
            return;
        }
        if (Edition::isFN()) {
            // This edition lists the folder anew with the first item current.
            const QString folder = folder_;
            folder_.clear();
            SetDirectory(folder);
            return;
        }
        // After the rescan, GoTo restores the current index and treats the move like a click under
        // the present modifier keys.
        const int remembered = current_;
        // The pass pumps events: the remembered index only counts for the
        // listing made here, not for one an event made meanwhile.
        if (Rescan() == listing_)
            GoTo(remembered);
    } catch (const std::exception&) {
        // A refresh never reports a failure.
    }
}

void tdiskthumbmanager::SetFilter(int bits)
{
    if (bits == filter_)
        return;
    filter_ = bits;
    Refresh();
}

void tdiskthumbmanager::SetAutoLoad(bool on)
{
    if (on == autoLoad_)
        return;
    autoLoad_ = on;
    // Turning it on starts a pass at once; turning it off affects only later listings, not a pass
    // already running.
    if (on)
        LoadThumbnails();
}

void tdiskthumbmanager::ShowFileList(const QStringList& paths)
{
    ClearListing();
    try {
        for (const QString& path : paths)
            collection_.AddFile(path);
    } catch (const Error&) {
        // If a file cannot be added, the files added before it are still shown, without a
        // thumbnail pass, and the error is passed on.
        CreateItems();
        StartListing(false);
        throw;
    }
    CreateItems();
    StartListing(true);
}

void tdiskthumbmanager::LoadThumbnails()
{
    if (!Active)
        return;
    // The pass runs while stop_ stays false; whatever sets it true ends the loop at the next item.
    stop_ = false;
    if (OnLoadStart)
        OnLoadStart(this);
    // finish runs on both a normal end and an exception, so every OnLoadStart is matched by one
    // OnLoadDone.
    auto finish = [this] {
        stop_ = true;
        if (OnLoadDone)
            OnLoadDone(this);
    };
    try {
        const int count = collection_.Count();
        for (int i = 1; i <= count; ++i) {
            pumpEvents();
            // Whatever ran in the pump may have listed another folder: only
            // the stop flag and the present listing count from here on.
            if (stop_ || i > static_cast<int>(items_.size()))
                break;
            const int kind = collection_.KindOf(i);
            // Items that already have a thumbnail are skipped, so a later pass loads only the
            // missing ones.
            if (!diskkind::IsPicture(kind) || !items_[static_cast<size_t>(i - 1)].thumbnail.isNull())
                continue;
            const QString path = collection_.FileName(i);
            QImage thumb;
            try {
                if (kind == diskkind::Jpg()) {
                    // The stored size is passed in, and the values after the call are stored back.
                    int w = items_[static_cast<size_t>(i - 1)].pictureWidth;
                    int h = items_[static_cast<size_t>(i - 1)].pictureHeight;
                    MakeJPEGThumbnail(path, thumb, w, h);
                    items_[static_cast<size_t>(i - 1)].pictureWidth = w;
                    items_[static_cast<size_t>(i - 1)].pictureHeight = h;
                } else {
                    bool fine = false;
                    MakeCAMThumbnail(path, thumb, fine);
                    // Once a CAM thumbnail is made: 2 when fine is reported, 1 otherwise.
                    items_[static_cast<size_t>(i - 1)].camQuality = fine ? 2 : 1;
                }
            } catch (const std::exception&) {
                continue;  // the item keeps its placeholder
            }
            if (thumb.isNull())
                continue;
            items_[static_cast<size_t>(i - 1)].thumbnail = thumb;
            if (grid_) {
                InvalidateItem(i);
                // The cell is painted now rather than at the next paint event, so each thumbnail
                // appears before the next one is made.
                grid_->RepaintCell((i - 1) % Columns(), (i - 1) / Columns());
            }
            if (OnThumbLoaded)
                OnThumbLoaded(this, i);
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void tdiskthumbmanager::GetSelectedFiles(QStringList& list, uint8_t kinds) const
{
    list.clear();
    for (int i = 1; i <= static_cast<int>(items_.size()); ++i)
        if (items_[static_cast<size_t>(i - 1)].selected && (kinds & diskkind::Bit(collection_.KindOf(i))))
            list.append(collection_.FileName(i));
}

int tdiskthumbmanager::SelectedCount() const
{
    int n = 0;
    for (int i = 1; i <= static_cast<int>(items_.size()); ++i) {
        const int kind = collection_.KindOf(i);
        // Only pictures and movies count; a selected folder does not.
        if (items_[static_cast<size_t>(i - 1)].selected && (diskkind::IsPicture(kind) || isMovie(kind)))
            ++n;
    }
    return n;
}

bool tdiskthumbmanager::IsSelected(int index) const
{
    return Valid(index) && items_[static_cast<size_t>(index - 1)].selected != 0;
}

QImage tdiskthumbmanager::ThumbnailOf(int index) const
{
    if (!Valid(index))
        return QImage();
    const tthumbitem& item = items_[static_cast<size_t>(index - 1)];
    const int kind = collection_.KindOf(index);
    // Copies are returned so callers cannot change the stored thumbnail or a shared placeholder.
    if (kind == diskkind::Jpg())
        return item.thumbnail.isNull() ? Placeholder(5).copy() : item.thumbnail.copy();
    if (kind == diskkind::Cam())
        return item.thumbnail.isNull() ? Placeholder(1).copy() : item.thumbnail.copy();
    if (isMovie(kind))
        return Placeholder(7).copy();
    return QImage();
}

int tdiskthumbmanager::CamQualityOf(int index) const
{
    return Valid(index) ? items_[static_cast<size_t>(index - 1)].camQuality : 0;
}

int tdiskthumbmanager::PictureWidthOf(int index) const
{
    return Valid(index) ? items_[static_cast<size_t>(index - 1)].pictureWidth : 0;
}

int tdiskthumbmanager::PictureHeightOf(int index) const
{
    return Valid(index) ? items_[static_cast<size_t>(index - 1)].pictureHeight : 0;
}

void tdiskthumbmanager::GoTo(int index)
{
    // Moving to the current item or to an invalid index does nothing.
    if (index == current_ || !Valid(index))
        return;
    const bool shift = modifiers_ & Qt::ShiftModifier;
    const bool ctrl = modifiers_ & Qt::ControlModifier;
    // A plain move drops the old item from the selection; with Shift or Ctrl it stays selected.
    if (!shift && !ctrl && Valid(current_))
        SetSelected(current_, false);
    current_ = index;
    currentFile_ = collection_.FileName(index);
    MoveCursorTo(index);
    // The move counts as a click on the new item.
    if (ctrl) {
        SetSelected(index, !IsSelected(index));
    } else {
        // Plain: the new item is the only one selected; Shift: the range from
        // the anchor, which is now the item itself, is the item alone.
        for (int i = 1; i <= static_cast<int>(items_.size()); ++i)
            SetSelected(i, i == index);
    }
}

void tdiskthumbmanager::SelectAll()
{
    for (tthumbitem& item : items_)
        item.selected = 1;
    RepaintAll();
}

void tdiskthumbmanager::SelectNone()
{
    for (tthumbitem& item : items_)
        item.selected = 0;
    RepaintAll();
}

void tdiskthumbmanager::InvertSelection()
{
    for (tthumbitem& item : items_)
        item.selected = item.selected ? 0 : 1;
    RepaintAll();
}

void tdiskthumbmanager::GridClick()
{
    if (!Active)
        return;
    const int clicked = CursorIndex();
    const int count = static_cast<int>(items_.size());
    // A click on an empty cell past the last item deselects the current item and puts the cursor
    // back on it.
    if (clicked < 1 || clicked > count) {
        if (Valid(current_)) {
            SetSelected(current_, false);
            MoveCursorTo(current_);
        }
        return;
    }
    if (modifiers_ & Qt::ControlModifier) {
        SetSelected(clicked, !IsSelected(clicked));
        return;
    }
    if (modifiers_ & Qt::ShiftModifier) {
        // Without a valid anchor, the clicked item becomes the anchor.
        if (!Valid(current_)) {
            current_ = clicked;
            currentFile_ = collection_.FileName(clicked);
        }
        // With the anchor at 3 and a click on 7, items 3 to 7 are selected and all others cleared;
        // current_ stays 3 for the next Shift-click.
        const int lo = std::min(current_, clicked), hi = std::max(current_, clicked);
        for (int i = 1; i <= count; ++i)
            SetSelected(i, i >= lo && i <= hi);
        return;
    }
    // A plain click leaves only the clicked item selected, or none when it was already selected,
    // and makes it current.
    const bool was = IsSelected(clicked);
    for (int i = 1; i <= count; ++i)
        SetSelected(i, false);
    SetSelected(clicked, !was);
    current_ = clicked;
    currentFile_ = collection_.FileName(clicked);
}

void tdiskthumbmanager::OpenCurrent()
{
    if (!Active)
        return;
    const int index = CursorIndex();
    if (!Valid(index))
        return;
    // Opening selects the item under the cursor without clearing other selections.
    current_ = index;
    SetSelected(index, true);
    const int kind = collection_.KindOf(index);
    const QString path = collection_.FileName(index);
    if (kind == diskkind::Folder()) {
        // SetDirectory may throw for a folder that is gone; OnFolderChange is then not called.
        SetDirectory(path);
        if (OnFolderChange)
            OnFolderChange(this);
    } else if (diskkind::IsPicture(kind)) {
        currentFile_ = path;
        if (OnOpen)
            OnOpen(this);
    } else if (isMovie(kind)) {
        currentFile_ = path;
        // Movies open in the desktop's default application for the file.
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
}

void tdiskthumbmanager::DrawCell(int index, QPainter& canvas, bool selected, const QRect& rect) const
{
    if (!Valid(index)) {
        // Cells past the last item are cleared: white in FN-Lumvane, the palette's base colour
        // otherwise.
        canvas.fillRect(rect, Edition::isFN() ? QColor(Qt::white) : QApplication::palette().color(QPalette::Base));
        return;
    }
    const tthumbitem& item = items_[static_cast<size_t>(index - 1)];
    const int kind = collection_.KindOf(index);
    const QString name = collection_.DisplayName(index);
    // Kinds not tested below keep this default image; pictures show a placeholder until their
    // thumbnail is loaded.
    const QImage* picture = &Placeholder(4);
    if (kind == diskkind::Folder())
        picture = &Placeholder(name == QLatin1String("..") ? 6 : 3);
    else if (isMovie(kind))
        picture = &Placeholder(7);
    else if (kind == diskkind::Jpg())
        picture = item.thumbnail.isNull() ? &Placeholder(5) : &item.thumbnail;
    else if (kind == diskkind::Cam())
        picture = item.thumbnail.isNull() ? &Placeholder(1) : &item.thumbnail;
    canvas.drawImage(rect, *picture);

    const QString caption = captionOf(name);
    const QRect box(rect.left() + 4, rect.top() + 64, 72, 12);
    // The painter state is saved so the font, pen and clip do not carry over to other cells.
    canvas.save();
    canvas.setFont(captionFont_);
    const QFontMetrics fm(captionFont_);
    // The caption is centred in the 72-pixel box: a 40-pixel caption gets dx = 16, while a wider
    // one starts at the left edge and the clip cuts it off.
    const int dx = std::max(0, (72 - fm.horizontalAdvance(caption)) / 2);
    const int dy = std::max(0, (12 - fm.height()) / 2);
    canvas.setClipRect(box, Qt::IntersectClip);
    // A selected item shows its caption in the palette's highlight colours.
    if (selected) {
        const QPalette pal = QApplication::palette();
        canvas.fillRect(box, pal.color(QPalette::Highlight));
        canvas.setPen(pal.color(QPalette::HighlightedText));
    } else {
        canvas.setPen(Qt::black);
    }
    canvas.drawText(box.left() + dx, box.top() + dy + fm.ascent(), caption);
    canvas.restore();
}

} // namespace lumvane
