#pragma once
// The camera side of FN-Lumvane's main window: the thumbnail grid of the
// "Camera" page with its selection, fetching and showing one camera
// picture, deleting all camera pictures, taking a picture, the
// communications test and the port and speed lists of the "Setup" page.
// It works through the window's Fuji engine and camera picture list.

#include <QImage>
#include <QObject>
#include <QString>

class QPainter;
class QPushButton;
class QRect;
class QWidget;

namespace lumvane {
class TDrawGrid1;
}

namespace lumvane::fn {

class TForm1;

// Grid cells: two columns of 72 x 64 pixels.
inline constexpr int GridCellWidth = 72;
inline constexpr int GridCellHeight = 64;
// Side panel widths with and without the grid's scroll bar.
inline constexpr int WideCameraPanel = 172;
inline constexpr int NarrowCameraPanel = 156;

// One camera picture's cell: the button-face tile with its raised edge, the
// caption (red when selected) below the sunken frame of the 64 x 48
// thumbnail, and a red frame when selected. thumbnail may be null.
void DrawThumbnailCell(QPainter& canvas, const QRect& cell, bool selected, const QString& caption,
                       const QImage* thumbnail);

class tfncamerapanel : public QObject {
public:
    // Builds the grid on the "Camera" page and the buttons of the camera
    // page, and takes over the window's port and speed lists and its test
    // and wizard buttons.
    explicit tfncamerapanel(TForm1& form);

    // ---- grid ----
    void DrawGrid1DrawCell(int col, int row, QPainter& canvas, const QRect& rect);
    void DrawGrid11Click();
    void DrawGrid11DblClick();
    void CameraThumbFetched(int n, bool& stop);
    // Slot of a grid cell.
    static int PictureAt(int col, int row) { return row * 2 + col + 1; }
    // The grid's rows for the current count.
    void SetRows();
    bool GridNeedsScrollBar() const;

    // ---- commands ----
    void ShowThumbnails1Click();
    void FetchCameraPicture(int slot);
    void ShowPictures1Click();
    void DeleteAllPictures1Click();
    void TakePicture1Click();
    void Button5Click();
    void ComboBox1Change();
    void ComboBox2Change();
    void ConnectionWizard1Click();
    void SelectAll1Click();
    void SelectNone1Click();
    void InvertSelection1Click();
    // Steps to the next (+1) or previous (-1) camera picture.
    void StepCameraPicture(int step);

    // The slot last clicked (0: none), anchor of range selections.
    int SelectionAnchor = 0;
    Qt::KeyboardModifiers ShiftState;

    TDrawGrid1* DrawGrid11 = nullptr;
    QPushButton* ShowButton = nullptr;
    QPushButton* TakePictureButton = nullptr;
    QPushButton* DeleteAllButton = nullptr;
    QPushButton* WizardButton = nullptr;

private:
    bool idle();
    void repaintGrid();
    void progress(int position, const QString& text, int n);
    void selectionCommand(int mode);

    TForm1& form_;
};

} // namespace lumvane::fn
