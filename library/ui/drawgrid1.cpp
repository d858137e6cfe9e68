/*
 * Implements TDrawGrid1, a scroll area whose scroll bar values count whole cells rather than
 * pixels. TopRow and LeftCol are those values, and CellRect turns them into viewport pixels. Cell
 * counts and sizes feed updateScrollBars. SetCursor clamps the cursor and scrolls it into view,
 * and paintEvent hands each visible cell that needs painting to OnDrawCell. Mouse and key events
 * go to the owner's callbacks first and then move the cursor through moveAndClick, which raises
 * OnClick.
 */
#include "library/ui/drawgrid1.h"

#include "platform/guard.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace lumvane {

// Qt codes for A–Z and 0–9 equal their upper-case character codes, so they pass through unchanged;
// any key not listed yields 0.
int VirtualKeyOf(int qtKey)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;  // same codes as the characters
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Shift: return vk::Shift;
    case Qt::Key_Control: return vk::Control;
    case Qt::Key_PageUp: return vk::Prior;
    case Qt::Key_PageDown: return vk::Next;
    case Qt::Key_End: return vk::End;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Delete: return vk::Delete;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Insert: return 45;
    default: return 0;
    }
}

TDrawGrid1::TDrawGrid1(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    verticalScrollBar()->setTracking(true);
    horizontalScrollBar()->setTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    updateScrollBars();
}

void TDrawGrid1::SetColCount(int cols)
{
    // A negative count becomes 0. SetCursor then pulls the cursor back inside the new bounds:
    // shrinking from 5 to 3 columns with the cursor on column 4 moves it to 2, and zero columns
    // sets it to -1.
    cols_ = std::max(0, cols);
    SetCursor(col_, row_);
    updateScrollBars();
    viewport()->update();
}

void TDrawGrid1::SetRowCount(int rows)
{
    rows_ = std::max(0, rows);
    SetCursor(col_, row_);
    updateScrollBars();
    viewport()->update();
}

void TDrawGrid1::SetDefaultColWidth(int w)
{
    // Kept at least 1 because MouseToCell, visibleRows and visibleCols divide by it.
    cellW_ = std::max(1, w);
    updateScrollBars();
    viewport()->update();
}

void TDrawGrid1::SetDefaultRowHeight(int h)
{
    cellH_ = std::max(1, h);
    updateScrollBars();
    viewport()->update();
}

// Example: 4 visible rows, top row 0, cursor sent to row 6; since 6 >= 0 + 4 the bar is set to 6 -
// 4 + 1 = 3, so rows 3–6 are shown with the cursor at the bottom.
void TDrawGrid1::SetCursor(int col, int row)
{
    const int oldCol = col_, oldRow = row_;
    if (cols_ == 0 || rows_ == 0) {
        col_ = row_ = -1;
    } else {
        col_ = std::clamp(col, 0, cols_ - 1);
        row_ = std::clamp(row, 0, rows_ - 1);
        // Scroll the cursor into view.
        QScrollBar* v = verticalScrollBar();
        if (row_ < v->value())
            v->setValue(row_);
        else if (row_ >= v->value() + std::max(1, visibleRows()))
            v->setValue(row_ - std::max(1, visibleRows()) + 1);
        QScrollBar* h = horizontalScrollBar();
        if (col_ < h->value())
            h->setValue(col_);
        else if (col_ >= h->value() + std::max(1, visibleCols()))
            h->setValue(col_ - std::max(1, visibleCols()) + 1);
    }
    // Only a real move repaints, and InvalidateCell skips the -1 cell of an empty grid.
    if (oldCol != col_ || oldRow != row_) {
        InvalidateCell(oldCol, oldRow);
        InvalidateCell(col_, row_);
    }
}

int TDrawGrid1::TopRow() const { return verticalScrollBar()->value(); }
int TDrawGrid1::LeftCol() const { return horizontalScrollBar()->value(); }

// Example: 80-pixel cells, LeftCol 2, column 3 gives x = (3 - 2) * 80 = 80.
QRect TDrawGrid1::CellRect(int col, int row) const
{
    return QRect((col - LeftCol()) * cellW_, (row - TopRow()) * cellH_, cellW_, cellH_);
}

bool TDrawGrid1::MouseToCell(const QPoint& pos, int* col, int* row) const
{
    // Negative points are rejected here because integer division truncates toward zero: x = -10
    // would otherwise give -10 / 80 = 0 and land on the left column.
    if (pos.x() < 0 || pos.y() < 0)
        return false;
    const int c = pos.x() / cellW_ + LeftCol();
    const int r = pos.y() / cellH_ + TopRow();
    if (c >= cols_ || r >= rows_)
        return false;
    *col = c;
    *row = r;
    return true;
}

void TDrawGrid1::InvalidateCell(int col, int row)
{
    if (col >= 0 && row >= 0)
        viewport()->update(CellRect(col, row));
}

// Unlike InvalidateCell, this paints before returning instead of queueing an update.
void TDrawGrid1::RepaintCell(int col, int row)
{
    if (col >= 0 && row >= 0)
        viewport()->repaint(CellRect(col, row));
}

int TDrawGrid1::visibleRows() const { return viewport()->height() / cellH_; }
int TDrawGrid1::visibleCols() const { return viewport()->width() / cellW_; }

void TDrawGrid1::updateScrollBars()
{
    QScrollBar* v = verticalScrollBar();
    // The range lets the last rows reach the bottom: 10 rows with 4 visible gives 0..6. max(1)
    // makes a view smaller than one cell count as one row.
    v->setRange(0, std::max(0, rows_ - std::max(1, visibleRows())));
    v->setPageStep(std::max(1, visibleRows()));
    v->setSingleStep(1);
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, std::max(0, cols_ - std::max(1, visibleCols())));
    h->setPageStep(std::max(1, visibleCols()));
    h->setSingleStep(1);
}

// The viewport is marked opaque, so Qt does not clear it first; the fill here is its only
// background.
void TDrawGrid1::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    p.fillRect(event->rect(), palette().color(QPalette::Base));
    if (!OnDrawCell)
        return;
    const int firstCol = LeftCol(), firstRow = TopRow();
    // One partly visible cell is included: a 200-pixel width with 80-pixel cells reaches firstCol
    // + 2, the cell starting at x = 160.
    const int lastCol = std::min(cols_ - 1, firstCol + viewport()->width() / cellW_);
    const int lastRow = std::min(rows_ - 1, firstRow + viewport()->height() / cellH_);
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstCol; c <= lastCol; ++c) {
            const QRect cell = CellRect(c, r);
            if (!cell.intersects(event->rect()))
                continue;
            // Clipping with save and restore keeps one cell's drawing out of its neighbours.
            p.save();
            p.setClipRect(cell);
            guarded([&] { OnDrawCell(c, r, p, cell); });
            p.restore();
        }
}

void TDrawGrid1::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// Scroll values count cells, so nothing is shifted by pixels; the whole viewport is redrawn
// instead.
void TDrawGrid1::scrollContentsBy(int, int)
{
    viewport()->update();
}

void TDrawGrid1::moveAndClick(int col, int row)
{
    SetCursor(col, row);
    if (OnClick)
        guarded(OnClick);
}

void TDrawGrid1::mousePressEvent(QMouseEvent* event)
{
    // Taking focus lets key events reach the grid after a click. OnMouseDown runs before the
    // cursor moves, so it still sees the old cell.
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    if (OnMouseDown)
        guarded([&] { OnMouseDown(event->button(), event->modifiers(), pos); });
    int c = 0, r = 0;
    if (event->button() == Qt::LeftButton && MouseToCell(pos, &c, &r))
        moveAndClick(c, r);
}

void TDrawGrid1::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnMouseUp)
        guarded([&] { OnMouseUp(event->button(), event->modifiers(), event->position().toPoint()); });
}

void TDrawGrid1::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double-click moves the cursor like the first.
    mousePressEvent(event);
    // OnDblClick runs after the second press has moved the cursor, so it sees the double-clicked
    // cell.
    if (event->button() == Qt::LeftButton && OnDblClick)
        guarded(OnDblClick);
}

void TDrawGrid1::keyPressEvent(QKeyEvent* event)
{
    const int key = VirtualKeyOf(event->key());
    if (OnKeyDown)
        guarded([&] { OnKeyDown(key, event->modifiers()); });
    if (cols_ > 0 && rows_ > 0) {
        // A -1 cursor counts as 0. Page Up and Page Down move by one screen of rows, while Home
        // and End stay on the current row.
        const int c = std::max(col_, 0), r = std::max(row_, 0);
        const int page = std::max(1, visibleRows());
        switch (key) {
        case vk::Left: moveAndClick(std::max(0, c - 1), r); break;
        case vk::Right: moveAndClick(std::min(cols_ - 1, c + 1), r); break;
        case vk::Up: moveAndClick(c, std::max(0, r - 1)); break;
        case vk::Down: moveAndClick(c, std::min(rows_ - 1, r + 1)); break;
        case vk::Prior: moveAndClick(c, std::max(0, r - page)); break;
        case vk::Next: moveAndClick(c, std::min(rows_ - 1, r + page)); break;
        case vk::Home: moveAndClick(0, r); break;
        case vk::End: moveAndClick(cols_ - 1, r); break;
        default: break;
        }
    }
    // The character the key makes; Ctrl with a letter makes its control code.
    QChar ch;
    // Ctrl+A gives character 1 and Ctrl+Z gives 26. Return and Enter always give 13 even if the
    // event has no text. Keys without a character raise no OnKeyPress.
    if ((event->modifiers() & Qt::ControlModifier) && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        ch = QChar(event->key() - Qt::Key_A + 1);
    else if (key == vk::Return)
        ch = QChar(13);
    else if (!event->text().isEmpty())
        ch = event->text().at(0);
    if (!ch.isNull() && OnKeyPress)
        guarded([&] { OnKeyPress(ch); });
    // Accepting keeps the key from travelling on to parent widgets.
    event->accept();
}

void TDrawGrid1::keyReleaseEvent(QKeyEvent* event)
{
    // Auto-repeat releases are skipped, so OnKeyUp fires once per physical release while presses
    // keep repeating.
    if (event->isAutoRepeat())
        return;
    if (OnKeyUp)
        guarded([&] { OnKeyUp(VirtualKeyOf(event->key()), event->modifiers()); });
    event->accept();
}

} // namespace lumvane
