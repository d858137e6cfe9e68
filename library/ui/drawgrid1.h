#pragma once
// `TDrawGrid1`: an owner-drawn grid of equal cells, with a cursor cell, no
// fixed rows or columns and no grid lines. Its owner draws every cell and
// hears of clicks, double-clicks, keys and mouse buttons through the event
// members below. The cursor moves with the left mouse button and the arrow,
// Home, End, Page Up and Page Down keys; each such move raises OnClick (also
// when the cell does not change). Moves made through SetCursor raise nothing.
// Rows and columns scroll whole cells; scroll bars follow the thumb.
// Every event member runs under the handler guard.

#include <QAbstractScrollArea>
#include <QMenu>
#include <QPointer>

#include <functional>

namespace lumvane {

// Windows virtual-key codes the grid reports for the keys it knows.
namespace vk {
constexpr int Return = 13;
constexpr int Shift = 16;
constexpr int Control = 17;
constexpr int Prior = 33;
constexpr int Next = 34;
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Delete = 46;
} // namespace vk

// The virtual-key code of a Qt key (letters and digits as their upper-case
// character code; 0 for keys with no code here).
int VirtualKeyOf(int qtKey);

class TDrawGrid1 : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TDrawGrid1(QWidget* parent = nullptr);

    int ColCount() const { return cols_; }
    int RowCount() const { return rows_; }
    void SetColCount(int cols);
    void SetRowCount(int rows);
    int DefaultColWidth() const { return cellW_; }
    int DefaultRowHeight() const { return cellH_; }
    void SetDefaultColWidth(int w);
    void SetDefaultRowHeight(int h);

    // The cursor cell (0-based); -1 when the grid has no cells.
    int Col() const { return col_; }
    int Row() const { return row_; }
    // Moves the cursor and scrolls it into view; raises no click.
    void SetCursor(int col, int row);

    int TopRow() const;
    int LeftCol() const;
    // The cell's rectangle in viewport coordinates (it may lie outside the view).
    QRect CellRect(int col, int row) const;
    // The cell under a viewport point; false when there is none.
    bool MouseToCell(const QPoint& pos, int* col, int* row) const;

    // Marks one cell for repainting.
    void InvalidateCell(int col, int row);
    // Paints one cell now.
    void RepaintCell(int col, int row);

    void SetPopupMenu(QMenu* menu) { popup_ = menu; }
    QMenu* PopupMenu() const { return popup_; }

    // Events. Modifiers are those of the event.
    std::function<void(int col, int row, QPainter& canvas, const QRect& rect)> OnDrawCell;
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void(int key, Qt::KeyboardModifiers)> OnKeyDown;
    std::function<void(int key, Qt::KeyboardModifiers)> OnKeyUp;
    std::function<void(QChar)> OnKeyPress;
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, const QPoint&)> OnMouseDown;
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, const QPoint&)> OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void updateScrollBars();
    void moveAndClick(int col, int row);
    int visibleRows() const;
    int visibleCols() const;

    int cols_ = 0;
    int rows_ = 0;
    int cellW_ = 80;
    int cellH_ = 80;
    int col_ = -1;
    int row_ = -1;
    QPointer<QMenu> popup_;
};

} // namespace lumvane
