/*
 * Builds the Fuji camera side panel and its handlers: a two-column thumbnail grid on side page 1,
 * command buttons on side page 2, and the setup page's port, speed and test controls. Picture n
 * sits at column (n-1)%2 and row (n-1)/2. The selection is form_.FnCameraSelection[0], indexed by
 * picture number, and form_.CameraPictureCount bounds every cell. Camera work goes through
 * form_.FujiThumbs and form_.FujiEngine. Most commands first check idle() or take the form's busy
 * state, and release it through a small End struct whose destructor runs even when the work
 * throws. Whenever the count changes, SetRows then repaintGrid refresh the grid.
 */
#include "editions/fuji/main/fncampanel.h"

#include "app/hourglass.h"
#include "app/widgets/named.h"
#include "editions/fuji/camera/fujicamint.h"
#include "editions/fuji/main/fnform.h"
#include "editions/fuji/thumbmanager.h"
#include "library/pixel/jpegimage.h"
#include "library/ui/diskthumbmanager.h"
#include "library/ui/drawgrid1.h"
#include "platform/clock.h"
#include "platform/guard.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lumvane::fn {

namespace {

// A line from (x1, y1) up to but not including (x2, y2), horizontal or vertical.
void line(QPainter& p, int x1, int y1, int x2, int y2, const QColor& colour)
{
    // The end point is excluded: line(0, 5, 3, 5) fills x 0 to 2 on row 5, and equal end points
    // draw nothing.
    if (y1 == y2)
        p.fillRect(QRect(QPoint(std::min(x1, x2), y1), QSize(std::abs(x2 - x1), 1)), colour);
    else
        p.fillRect(QRect(QPoint(x1, std::min(y1, y2)), QSize(1, std::abs(y2 - y1))), colour);
}

} // namespace

void DrawThumbnailCell(QPainter& canvas, const QRect& cell, bool selected, const QString& caption,
                       const QImage* thumbnail)
{
    const int left = cell.left(), top = cell.top();
    // right and bottom lie one past the cell, as left + width.
    const int right = left + cell.width(), bottom = top + cell.height();
    const QColor silver(0xC0, 0xC0, 0xC0), grey(0x80, 0x80, 0x80);
    canvas.save();
    // The clip keeps the drawing inside this cell, and save/restore hands the grid its painter
    // back unchanged.
    canvas.setClipRect(cell, Qt::IntersectClip);

    // The tile, inset by 1, with its raised edge.
    const QRect tile(QPoint(left + 1, top + 1), QPoint(right - 2, bottom - 2));
    // QRect built from two points is inclusive, so the tile spans left+1 to right-2.
    canvas.fillRect(tile, QApplication::palette().color(QPalette::Button));
    // Two-pixel silver top and left edges, then one-pixel grey bottom and right edges; the + 1
    // lets each grey line reach the corner.
    canvas.fillRect(QRect(tile.left(), tile.top(), tile.width(), 2), silver);
    canvas.fillRect(QRect(tile.left(), tile.top(), 2, tile.height()), silver);
    line(canvas, tile.left(), tile.bottom(), tile.right() + 1, tile.bottom(), grey);
    line(canvas, tile.right(), tile.top(), tile.right(), tile.bottom() + 1, grey);

    // The caption below the picture.
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(7);
    canvas.setFont(font);
    canvas.setPen(selected ? QColor(Qt::red) : QColor(Qt::black));
    // The caption starts 52 below the top, under the frame. std::max keeps the size non-negative
    // in small cells.
    canvas.drawText(QRect(left + 4, top + 52, std::max(right - left - 6, 0), std::max(bottom - top - 53, 0)),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);

    // The sunken frame from (left + 2, top + 3) to (right - 4, top + 52).
    const int fl = left + 2, ft = top + 3, fr = right - 4, fb = top + 52;
    line(canvas, fl, ft, fr, ft, grey);
    line(canvas, fl, ft, fl, fb, grey);
    // The white bottom edge runs to fr + 1 so the corner pixel (fr, fb) is white as well.
    line(canvas, fl, fb, fr + 1, fb, Qt::white);
    line(canvas, fr, ft, fr, fb, Qt::white);

    if (thumbnail && !thumbnail->isNull())
        canvas.drawImage(QPoint(left + 3, top + 4), *thumbnail);

    if (selected) {
        canvas.setPen(Qt::red);
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(QRect(left + 1, top + 1, cell.width() - 3, cell.height() - 3));
    }
    canvas.restore();
}

tfncamerapanel::tfncamerapanel(TForm1& form) : QObject(&form), form_(form)
{
    setObjectName(QStringLiteral("FnCameraPanel"));

    // The grid fills the "Camera" page.
    QWidget* thumbnails = form.SidePage(1);
    auto* layout = new QVBoxLayout(thumbnails);
    layout->setContentsMargins(0, 0, 0, 0);
    DrawGrid11 = named(new TDrawGrid1, "DrawGrid11");
    DrawGrid11->SetColCount(2);
    DrawGrid11->SetDefaultColWidth(GridCellWidth);
    DrawGrid11->SetDefaultRowHeight(GridCellHeight);
    DrawGrid11->SetRowCount(0);
    DrawGrid11->setToolTip(QStringLiteral("Double-click a picture to fetch its thumbnail, again to show it"));
    layout->addWidget(DrawGrid11, 1);
    DrawGrid11->OnDrawCell = [this](int col, int row, QPainter& p, const QRect& r) { DrawGrid1DrawCell(col, row, p, r); };
    DrawGrid11->OnClick = [this] { DrawGrid11Click(); };
    DrawGrid11->OnDblClick = [this] { DrawGrid11DblClick(); };
    // The modifiers are kept at press time, because the click handler has no access to them.
    DrawGrid11->OnMouseDown = [this](Qt::MouseButton, Qt::KeyboardModifiers m, const QPoint&) { ShiftState = m; };
    DrawGrid11->OnKeyDown = [this](int, Qt::KeyboardModifiers m) { ShiftState = m; };

    // The camera page's commands.
    QWidget* control = form.SidePage(2);
    auto* commands = new QVBoxLayout(control);
    commands->setContentsMargins(4, 4, 4, 4);
    // Creates a named button, connects it through guardedHandler and adds it to the command
    // column; the member pointer is captured by value.
    auto button = [&](QPushButton*& field, const char* name, const char* caption, void (tfncamerapanel::*handler)()) {
        field = named(new QPushButton(QString::fromLatin1(caption)), name);
        connect(field, &QPushButton::clicked, this, guardedHandler([this, handler] { (this->*handler)(); }));
        commands->addWidget(field);
    };
    button(ShowButton, "SpeedButton20", "Show Thumbnails", &tfncamerapanel::ShowThumbnails1Click);
    button(TakePictureButton, "SpeedButton12", "Take Picture", &tfncamerapanel::TakePicture1Click);
    button(DeleteAllButton, "SpeedButton11", "Delete All Pictures", &tfncamerapanel::DeleteAllPictures1Click);
    button(WizardButton, "SpeedButton23", "Connection Wizard", &tfncamerapanel::ConnectionWizard1Click);
    commands->addStretch(1);

    // The "Setup" page's camera controls.
    connect(form.Button5, &QPushButton::clicked, this, guardedHandler([this] { Button5Click(); }));
    connect(form.Button13, &QPushButton::clicked, this, guardedHandler([this] { ConnectionWizard1Click(); }));
    connect(form.ComboBox1, &QComboBox::activated, this, guardedHandler([this] { ComboBox1Change(); }));
    connect(form.ComboBox2, &QComboBox::activated, this, guardedHandler([this] { ComboBox2Change(); }));
}

// Commands return without acting when this is false.
bool tfncamerapanel::idle() { return form_.SetBusy(BusyQuery); }

void tfncamerapanel::repaintGrid() { DrawGrid11->viewport()->repaint(); }

void tfncamerapanel::progress(int position, const QString& text, int n)
{
    form_.ShowProgress(nullptr, position, n, text);
}

// ---------------------------------------------------------------------------
// The grid

bool tfncamerapanel::GridNeedsScrollBar() const
{
    // A scroll bar is needed once all rows together are taller than the viewport.
    return DrawGrid11->RowCount() * DrawGrid11->DefaultRowHeight() > DrawGrid11->viewport()->height();
}

void tfncamerapanel::SetRows()
{
    // Two pictures per row, rounded up: 5 pictures give 3 rows, 0 gives none.
    DrawGrid11->SetRowCount((form_.CameraPictureCount + 1) / 2);
    form_.CameraGridRows = DrawGrid11->RowCount();
    // Integer division, so a partly visible row is not counted.
    form_.CameraGridVisibleRows = DrawGrid11->viewport()->height() / GridCellHeight;
    if (form_.pagecontrol1->currentWidget() == form_.SidePage(1))
        form_.SetSidePanelWidth(GridNeedsScrollBar());
}

void tfncamerapanel::DrawGrid1DrawCell(int col, int row, QPainter& canvas, const QRect& rect)
{
    const int n = PictureAt(col, row);
    // Cells past the count, such as the second cell of an odd last row, are painted plain white.
    if (n > form_.CameraPictureCount || !form_.FujiThumbs) {
        canvas.fillRect(rect, Qt::white);
    } else {
        tcampicinfo info;
        form_.FujiThumbs->GetPictureInfo(n, info);
        // The caption is cut to 8 characters, and a non-zero selection byte draws the red state.
        DrawThumbnailCell(canvas, rect, form_.FnCameraSelection[0][static_cast<size_t>(n)] != 0, info.Name.left(8),
                          form_.FujiThumbs->GetBitmap(n));
    }
    // The panel is as wide as the grid needs.
    if (form_.pagecontrol1->currentWidget() == form_.SidePage(1))
        form_.pagecontrol1->setFixedWidth(GridNeedsScrollBar() ? WideCameraPanel : NarrowCameraPanel);
}

void tfncamerapanel::DrawGrid11Click()
{
    if (!idle())
        return;
    const int n = PictureAt(DrawGrid11->Col(), DrawGrid11->Row());
    // A column below 0 means no cell is current.
    if (DrawGrid11->Col() < 0 || n > form_.CameraPictureCount)
        return;
    auto& sel = form_.FnCameraSelection[0];
    // Ctrl adds n and keeps the rest. Shift selects exactly anchor..n: anchor 3, click 7 selects 3
    // to 7. With no anchor yet (0), shift selects only n. A plain click clears everything else and
    // toggles n.
    if (ShiftState & Qt::ControlModifier) {
        sel[static_cast<size_t>(n)] = 1;
    } else if (ShiftState & Qt::ShiftModifier) {
        const int anchor = SelectionAnchor == 0 ? n : SelectionAnchor;
        for (int k = 1; k <= MaxCameraPictures; ++k)
            sel[static_cast<size_t>(k)] = k >= std::min(anchor, n) && k <= std::max(anchor, n);
    } else {
        const u8 was = sel[static_cast<size_t>(n)];
        sel.fill(0);
        sel[static_cast<size_t>(n)] = was ? 0 : 1;
    }
    // Every branch moves the anchor, so the next shift-click ranges from here.
    SelectionAnchor = n;
    repaintGrid();
}

void tfncamerapanel::DrawGrid11DblClick()
{
    const int n = PictureAt(DrawGrid11->Col(), DrawGrid11->Row());
    if (DrawGrid11->Col() < 0 || n > form_.CameraPictureCount || !idle())
        return;
    // The first double-click fetches the thumbnail; once it is loaded, a double-click fetches the
    // whole picture.
    if (form_.FujiThumbs->IsLoaded(n)) {
        FetchCameraPicture(n);
        return;
    }
    // False means the form is already busy, and nothing is fetched.
    if (!form_.SetBusy(0))
        return;
    struct End {
        TForm1& f;
        ~End() { f.SetBusy(1); }
    } end{form_};
    form_.FujiThumbs->EnsureThumbnail(n);
    DrawGrid11->RepaintCell(DrawGrid11->Col(), DrawGrid11->Row());
}

void tfncamerapanel::CameraThumbFetched(int n, bool& stop)
{
    // Called as thumbnails arrive. For 3 of 12 the bar shows 25, and std::max avoids division by
    // zero on an empty count.
    if (n >= 1) {
        DrawGrid11->RepaintCell((n - 1) % 2, (n - 1) / 2);
        progress(n * 100 / std::max(form_.CameraPictureCount, 1), QStringLiteral("Thumbnail"), n);
    }
    QCoreApplication::processEvents();
    // Events are pumped first, so a stop pressed meanwhile reaches the fetching loop through stop.
    stop = form_.StopRequested;
}

// ---------------------------------------------------------------------------
// Commands

void tfncamerapanel::ShowThumbnails1Click()
{
    form_.pagecontrol1->setCurrentWidget(form_.SidePage(1));
    if (!form_.SetBusy(0))
        return;
    struct End {
        TForm1& f;
        ~End() { f.SetBusy(1); }
    } end{form_};
    HourGlass cursor;
    form_.CameraPictureCount = form_.FujiThumbs->GetPictureCount();
    form_.FujiThumbs->ReadDirectory();
    // The count read back after ReadDirectory replaces the camera's count for the rows.
    form_.CameraPictureCount = form_.FujiThumbs->PictureCount();
    SetRows();
    // The grid is painted before the thumbnails arrive, so the empty cells show at once, and again
    // after.
    repaintGrid();
    form_.FujiThumbs->RefreshThumbnails();
    repaintGrid();
}

void tfncamerapanel::FetchCameraPicture(int slot)
{
    // Slot 0 names no picture.
    if (slot == 0)
        return;
    const tbusyuntilready busy(form_);
    form_.ControlsToSettings();
    form_.NewJpegImage();
    QString name;
    form_.FujiThumbs->LoadPicture(slot, form_.CurrentJpeg,
                                  name, [this](tCameraProtocolEngine*, int position, const QString& text, int n) {
                                      progress(position, text, n);
                                  });
    // The size is read before ShowPicture and shown in the status.
    const qint64 size = form_.CurrentJpeg.data().size();
    form_.CurrentCameraName = name;
    form_.ShowPicture(form_.CurrentJpeg, fpkCamera, false, false);
    progress(98, QStringLiteral("Correcting"), 0);
    form_.ShowFileStatus(QStringLiteral("picture #%1").arg(slot), static_cast<qint32>(size));
    form_.MakeDailyFolder();
    // The picture is saved only when the configuration's saveJpeg is set.
    if (form_.Records.ConfigData.saveJpeg)
        form_.Saver->SavePictureJpeg(slot);
    // Set last; StepCameraPicture steps from this number.
    form_.CurrentCameraPicture = slot;
}

void tfncamerapanel::ShowPictures1Click()
{
    // Uses the busy pair 2/3. If the form is busy, the disk-page branch is tried next; on the
    // camera page, only a selected current cell is fetched.
    if (form_.pagecontrol1->currentWidget() == form_.SidePage(1) && form_.SetBusy(2)) {
        struct End {
            TForm1& f;
            ~End() { f.SetBusy(3); }
        } end{form_};
        const int n = PictureAt(DrawGrid11->Col(), DrawGrid11->Row());
        if (DrawGrid11->Col() >= 0 && n <= form_.CameraPictureCount && form_.FnCameraSelection[0][static_cast<size_t>(n)])
            FetchCameraPicture(n);
        return;
    }
    if (form_.PageControl2->currentWidget() == form_.TabSheet12 && form_.DiskManager &&
        form_.DiskManager->CurrentFile().right(4).toUpper() == QLatin1String(".JPG")) {
        form_.DiskItemOpen();
        return;
    }
    informationBox(QStringLiteral("Please select a disk or camera picture to show"));
}

void tfncamerapanel::DeleteAllPictures1Click()
{
    if (!idle())
        return;
    const PromptButton answer =
        ask(PromptKind::Confirmation, QStringLiteral("Are you sure that you want to delete all the pictures from the camera?"),
            YesButton | NoButton | CancelButton, YesButton);
    // No and Cancel both leave the camera untouched.
    if (answer != YesButton)
        return;
    form_.FujiThumbs->DeleteAllPictures();
    // The count is zeroed here instead of being read back from the camera.
    form_.CameraPictureCount = 0;
    SetRows();
    repaintGrid();
    form_.FujiEngine->ResetSpeed();
}

void tfncamerapanel::TakePicture1Click()
{
    if (!idle())
        return;
    HourGlass cursor;
    int result = 0;
    form_.FujiEngine->TakePicture(result);
    // Waits 1050 ms after the shot before the directory is read again.
    clockService().sleepMs(1050);
    // The new picture is in the directory read again.
    form_.CameraPictureCount = form_.FujiThumbs->GetPictureCount();
    form_.FujiThumbs->ReadDirectory();
    form_.CameraPictureCount = form_.FujiThumbs->PictureCount();
    SetRows();
    repaintGrid();
}

void tfncamerapanel::Button5Click()
{
    if (!idle()) {
        form_.Label16->setText(QStringLiteral("Lumvane is busy"));
        return;
    }
    // Repainted at once so "Testing.." shows before the blocking ping.
    form_.Label16->setText(QStringLiteral("Testing.."));
    form_.Label16->repaint();
    if (form_.FujiEngine->Ping()) {
        QString model;
        form_.FujiEngine->GetCameraModel(model);
        form_.CameraModel = model;
        form_.Label16->setText(model + QStringLiteral(" connected OK"));
        return;
    }
    form_.Label16->setText(QStringLiteral("Camera is NOT connected"));
    // A port the user cannot open is named with what to do about it.
    if (ask(PromptKind::Confirmation,
            WithOpenProblem(*form_.FujiEngine->Port, QStringLiteral("FN-Lumvane cannot communicate with the camera.  Do "
                                                                    "you want to run the Connection Wizard ?")),
            YesButton | NoButton | CancelButton, YesButton) == YesButton)
        ConnectionWizard1Click();
}

void tfncamerapanel::ComboBox1Change()
{
    static constexpr uint8_t speeds[] = {11, 6, 8, 9, 11, 11};
    const int i = form_.ComboBox1->currentIndex();
    // Maps the list entry through the table; an index outside 0..5 gives 6. Entry 2 gives 8.
    const uint8_t index = i >= 0 && i < 6 ? speeds[i] : 6;
    form_.EngineSpeed = index;
    if (form_.FujiEngine)
        form_.FujiEngine->FastSpeedIndex = index;
}

void tfncamerapanel::ComboBox2Change()
{
    if (form_.FujiEngine)
        form_.FujiEngine->ChangePort(form_.ComboBox2->currentText());
}

void tfncamerapanel::ConnectionWizard1Click()
{
    if (!form_.RunConnectionWizard) {
        TForm1::NotAvailableYet();
        return;
    }
    const QString port = form_.RunConnectionWizard();
    if (port.isEmpty())
        return;
    // Keeps at most 5 characters. The digit at position 3 picks the list entry: "COM3" selects
    // index 2, and digits out of range leave the list as it is.
    form_.Records.ConfigData.portName.set(port.left(5));
    const int digit = port.size() >= 4 && port[3].isDigit() ? port[3].digitValue() : 0;
    if (digit >= 1 && digit <= form_.ComboBox2->count())
        form_.ComboBox2->setCurrentIndex(digit - 1);
}

void tfncamerapanel::selectionCommand(int mode)
{
    // On the disk tab the command goes to the disk manager; otherwise it changes camera pictures 1
    // to min(count, MaxCameraPictures).
    if (form_.PageControl2->currentWidget() == form_.TabSheet12 && form_.DiskManager) {
        if (mode == 0)
            form_.DiskManager->SelectAll();
        else if (mode == 1)
            form_.DiskManager->SelectNone();
        else
            form_.DiskManager->InvertSelection();
        return;
    }
    auto& sel = form_.FnCameraSelection[0];
    for (int k = 1; k <= form_.CameraPictureCount && k <= MaxCameraPictures; ++k) {
        u8& b = sel[static_cast<size_t>(k)];
        // Mode 0 selects, 1 clears, and any other value inverts.
        b = mode == 0 ? 1 : mode == 1 ? 0 : static_cast<u8>(b ? 0 : 1);
    }
    repaintGrid();
}

void tfncamerapanel::SelectAll1Click() { selectionCommand(0); }
void tfncamerapanel::SelectNone1Click() { selectionCommand(1); }
void tfncamerapanel::InvertSelection1Click() { selectionCommand(2); }

void tfncamerapanel::StepCameraPicture(int step)
{
    if (!idle())
        return;
    // The count is read from the camera again, so steps past a deleted last picture are refused.
    form_.CameraPictureCount = form_.FujiThumbs->GetPictureCount();
    const int next = form_.CurrentCameraPicture + step;
    // Only neighbours within 1..count are fetched: stepping back from picture 1 does nothing.
    if (next >= 1 && next <= form_.CameraPictureCount)
        FetchCameraPicture(next);
}

} // namespace lumvane::fn
