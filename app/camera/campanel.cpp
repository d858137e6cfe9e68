/*
 * Builds and drives the camera side panel: a two-column thumbnail grid, a camera-control page with
 * a battery gauge, and the port, speed, link and size settings. It turns grid clicks, keys, menu
 * commands and button presses into calls on a protocol engine and a thumbnail manager. Every
 * engine or list access goes through engine() and list(), which throw until Attach has supplied
 * both. Long operations are bracketed by the host's busy codes so only one runs at a time, and
 * their loops pump events and poll the host's stop request. Picture numbers run from 1, and the
 * grid, the selection array and the thumbnail cache all cover at most kMaxPictures of them.
 */
#include "app/camera/campanel.h"

#include "app/camera/camdialogs.h"
#include "app/camera/connectionwiz.h"
#include "app/camera/thumbcell.h"
#include "app/hourglass.h"
#include "app/plumvane.h"
#include "camera/qv/qvengine.h"
#include "camera/thumbmanager.h"
#include "library/pixel/filters.h"
#include "library/pixel/jpegimage.h"
#include "library/ui/drawgrid1.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/guard.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace lumvane {

namespace {

// Upper bound on picture numbers the panel tracks; counts above it are clamped by CoveredCount,
// and selection and thumbnail indices are checked against it.
constexpr int kMaxPictures = 300;
// Width and height in pixels of each grid cell, so a viewport 320 pixels tall shows 5 rows.
constexpr int kCellSize = 64;

// Sets a widget's object name and hands the same pointer back, so a widget can be created, named
// and stored in one expression.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Makes a text-only tool button that stretches across the column but keeps a fixed height; its
// click handler is wrapped by guardedHandler before it is connected.
QToolButton* speedButton(QWidget* parent, const char* name, const QString& caption, std::function<void()> handler)
{
    auto* b = named(new QToolButton(parent), name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QObject::connect(b, &QToolButton::clicked, b, guardedHandler(std::move(handler)));
    return b;
}

// Error text for a picture that came back empty, for example "...no data for picture 7; nothing
// was saved".
QString noDataText(int n) { return QStringLiteral("The camera sent no data for picture %1; nothing was saved").arg(n); }

} // namespace

// ---------------------------------------------------------------------------
// Battery gauge

TGauge::TGauge(QWidget* parent) : QWidget(parent) {}

// Values outside 0..100 are clamped, so 130 draws a full bar and -5 an empty one.
void TGauge::SetProgress(int progress)
{
    progress_ = std::clamp(progress, 0, 100);
    update();
}

void TGauge::SetForeColor(const QColor& colour)
{
    fore_ = colour;
    update();
}

// The bar's width is proportional to progress_: a 200-pixel gauge at 40 fills 80 pixels in the
// fore colour over the cyan background, then a black frame is drawn one pixel inside the edge.
void TGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, QColor(0, 255, 255));
    p.fillRect(QRect(r.left(), r.top(), r.width() * progress_ / 100, r.height()), fore_);
    p.setPen(QColor(Qt::black));
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

// Threshold is in tenths of a volt; 0 means the default of 40. For 4.0 volts with threshold 0:
// text "4.0 volts", position (4.0 - 3.5) * 40 = 20, and since 40 is not above 40 but below 43 the
// colour is yellow. At 4.5 volts: position 40, green. The position reaches 100 at 6.0 volts and is
// 0 at or below 3.5.
BatteryReport MakeBatteryReport(double volts, i32 threshold)
{
    BatteryReport report;
    // Only the first four characters of the number are kept, so 3.14159 shows as "3.14 volts".
    report.text = QString::number(volts, 'g', 15).left(4) + QStringLiteral(" volts");
    report.position = static_cast<int>(std::trunc(std::min(100.0, std::max(0.0, (volts - 3.5) * 40))));
    const double t = threshold == 0 ? 40 : threshold;
    // Red when the voltage in tenths is below the threshold, yellow when it is less than 3 tenths
    // above it, green otherwise.
    if (t > 10 * volts)
        report.colour = QColor(255, 0, 0);
    else if (10 * volts < t + 3)
        report.colour = QColor(255, 255, 0);
    else
        report.colour = QColor(0, 128, 0);
    return report;
}

// ---------------------------------------------------------------------------
// Construction

tcamerapanel::tcamerapanel(tcamerapanelhost& host, const tcamerapanelfields& fields, QObject* parent)
    : QObject(parent), CameraPictureCount(fields.CameraPictureCount), CameraSelection(fields.CameraSelection),
      CurrentCameraPicture(fields.CurrentCameraPicture), host_(host), config_(fields.ConfigData),
      ftpConfig_(fields.FtpConfigData), extra_(fields.ExtraData), contact_(fields.ContactData)
{
    // Captures the shared fields and host references first, then builds the four free-standing
    // pages the host will place.
    setObjectName(QStringLiteral("CameraPanel"));
    buildControls();
}

// Clears the callbacks it installed so the manager and engine cannot call back into a destroyed
// panel, then deletes only those pages the host never reparented; pages with a parent are owned by
// it, and QPointer is null for any already deleted.
tcamerapanel::~tcamerapanel()
{
    if (list_)
        list_->OnThumbnail = nullptr;
    if (engine_)
        engine_->OnLowVoltage = nullptr;
    for (QPointer<QWidget>* group : {&ThumbnailPage, &ControlPage, &SetupGroup, &SizeGroup})
        if (*group && !(*group)->parent())
            delete group->data();
}

// Creates the thumbnail page, the control page, the setup group and the size group without
// parents; the host is expected to place or adopt them. The folder box stays hidden until
// LoadCameraFolders finds a DCIM camera, and the grid starts with two columns and no rows until
// RefreshCount sets them.
void tcamerapanel::buildControls()
{
    // Thumbnails: the folder box above the grid.
    ThumbnailPage = named(new QWidget, "CameraThumbnails");
    auto* thumbs = new QVBoxLayout(ThumbnailPage);
    thumbs->setContentsMargins(0, 0, 0, 0);
    thumbs->setSpacing(0);
    Panel10 = named(new QWidget(ThumbnailPage), "Panel10");
    auto* folderRow = new QVBoxLayout(Panel10);
    folderRow->setContentsMargins(2, 2, 2, 2);
    ComboBox5 = named(new QComboBox(Panel10), "ComboBox5");
    folderRow->addWidget(ComboBox5);
    Panel10->hide();
    DrawGrid11 = named(new TDrawGrid1(ThumbnailPage), "DrawGrid11");
    DrawGrid11->SetColCount(2);
    DrawGrid11->SetRowCount(0);
    DrawGrid11->SetDefaultColWidth(kCellSize);
    DrawGrid11->SetDefaultRowHeight(kCellSize);
    DrawGrid11->setToolTip(QStringLiteral("Double click once to load thumbnail; again to load picture"));
    thumbs->addWidget(Panel10);
    thumbs->addWidget(DrawGrid11, 1);
    DrawGrid11->OnDrawCell = [this](int col, int row, QPainter& p, const QRect& r) { DrawGrid1DrawCell(col, row, p, r); };
    DrawGrid11->OnClick = [this] { DrawGrid11Click(); };
    DrawGrid11->OnDblClick = [this] { DrawGrid11DblClick(); };
    DrawGrid11->OnKeyDown = [this](int key, Qt::KeyboardModifiers m) { DrawGrid11KeyDown(key, m); };
    DrawGrid11->OnKeyUp = [this](int key, Qt::KeyboardModifiers m) { DrawGrid11KeyUp(key, m); };
    DrawGrid11->OnKeyPress = [this](QChar c) { DrawGrid11KeyPress(c); };
    // A mouse press only records the modifier keys; the later click reads ShiftState to choose
    // between single, added and range selection.
    DrawGrid11->OnMouseDown = [this](Qt::MouseButton, Qt::KeyboardModifiers m, const QPoint&) { ShiftState = m; };
    QObject::connect(ComboBox5, &QComboBox::activated, this, guardedHandler([this] { ComboBox5Change(); }));

    // Camera control.
    ControlPage = named(new QWidget, "CameraControl");
    auto* control = new QVBoxLayout(ControlPage);
    control->setContentsMargins(2, 4, 2, 4);
    // The buttons' captions in the designed 8-point size, so they fit the panel.
    QFont small = ControlPage->font();
    small.setPointSize(8);
    ControlPage->setFont(small);
    control->setSpacing(3);
    SpeedButton20 = speedButton(ControlPage, "SpeedButton20", QStringLiteral("Take Picture"), [this] { TakePicture1Click(); });
    SpeedButton1 = speedButton(ControlPage, "SpeedButton1", QStringLiteral("Switch Power Off"), [this] { SpeedButton1Click(); });
    SpeedButton2 = speedButton(ControlPage, "SpeedButton2", QStringLiteral("Reset Camera"), [this] { SpeedButton2Click(); });
    SpeedButton12 = speedButton(ControlPage, "SpeedButton12", QStringLiteral("Delete All Pictures"),
                                [this] { DeleteAllPictures1Click(); });
    SpeedButton23 = speedButton(ControlPage, "SpeedButton23", QStringLiteral("Delete Selected Pictures"),
                                [this] { DeleteSelec1Click(); });
    SpeedButton3 = speedButton(ControlPage, "SpeedButton3", QStringLiteral("Report Battery State"),
                               [this] { SpeedButton3Click(); });
    SpeedButton11 = speedButton(ControlPage, "SpeedButton11", QStringLiteral("Voltage Threshold..."),
                                [this] { SpeedButton11Click(); });
    Gauge1 = named(new TGauge(ControlPage), "Gauge1");
    Gauge1->setFixedHeight(16);
    Label2 = named(new QLabel(ControlPage), "Label2");
    // Gauge and label sit between the battery report button and the threshold button, then a
    // stretch pushes the whole column to the top.
    for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton20, SpeedButton1, SpeedButton2, SpeedButton12, SpeedButton23,
                                                      SpeedButton3, Gauge1, Label2, SpeedButton11})
        control->addWidget(w);
    control->addStretch(1);

    // Camera settings of the Setup page.
    SetupGroup = named(new QWidget, "CameraSetup");
    auto* setup = new QVBoxLayout(SetupGroup);
    setup->setContentsMargins(4, 4, 4, 4);
    setup->setSpacing(3);
    auto* portLabel = named(new QLabel(QStringLiteral("Port:"), SetupGroup), "LabelPort");
    ComboBox2 = named(new QComboBox(SetupGroup), "ComboBox2");
    // Items are COM1: to COM8:, so the combo index is the port digit minus one; SettingsToControls
    // and ConnectionWizard1Click rely on this mapping.
    for (int k = 1; k <= 8; ++k)
        ComboBox2->addItem(QStringLiteral("COM%1:").arg(k));
    auto* speedLabel = named(new QLabel(QStringLiteral("Baud Rate:"), SetupGroup), "Label15");
    ComboBox1 = named(new QComboBox(SetupGroup), "ComboBox1");
    ComboBox1->addItems({QStringLiteral("Auto"), QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"),
                         QStringLiteral("57600"), QStringLiteral("115200")});
    RadioButton7 = named(new QRadioButton(QStringLiteral("Cable"), SetupGroup), "RadioButton7");
    RadioButton8 = named(new QRadioButton(QStringLiteral("IrDA"), SetupGroup), "RadioButton8");
    RadioButton7->setChecked(true);
    Button5 = named(new QPushButton(QStringLiteral("Test Communications"), SetupGroup), "Button5");
    Label16 = named(new QLabel(SetupGroup), "Label16");
    Button13 = named(new QPushButton(QStringLiteral("Connection Wizard"), SetupGroup), "Button13");
    for (QWidget* w : std::initializer_list<QWidget*>{portLabel, ComboBox2, speedLabel, ComboBox1, RadioButton7, RadioButton8,
                                                      Button5, Label16, Button13})
        setup->addWidget(w);
    setup->addStretch(1);

    // The Size box of the Saving page.
    SizeGroup = named(new QWidget, "CameraSize");
    auto* size = new QVBoxLayout(SizeGroup);
    size->setContentsMargins(4, 4, 4, 4);
    size->addWidget(named(new QLabel(QStringLiteral("Size"), SizeGroup), "Label30"));
    ComboBox4 = named(new QComboBox(SizeGroup), "ComboBox4");
    ComboBox4->addItems({QStringLiteral("Default"), QStringLiteral("160 x 120"), QStringLiteral("320 x 240"),
                         QStringLiteral("480 x 360"), QStringLiteral("640 x 480"), QStringLiteral("1280 x 960"),
                         QStringLiteral("Half Size"), QStringLiteral("Quarter Size")});
    size->addWidget(ComboBox4);
    // Settings signals are connected here and again in AdoptSettingsControls after the pointers
    // are swapped.
    connectSettingsControls();
}

// Both radio buttons go to RadioButton7Click, which reads which one is checked rather than which
// was clicked.
void tcamerapanel::connectSettingsControls()
{
    QObject::connect(ComboBox1, &QComboBox::activated, this, guardedHandler([this] { ComboBox1Change(); }));
    QObject::connect(ComboBox2, &QComboBox::activated, this, guardedHandler([this] { ComboBox2Change(); }));
    QObject::connect(RadioButton7, &QRadioButton::clicked, this, guardedHandler([this] { RadioButton7Click(); }));
    QObject::connect(RadioButton8, &QRadioButton::clicked, this, guardedHandler([this] { RadioButton7Click(); }));
    QObject::connect(Button5, &QPushButton::clicked, this, guardedHandler([this] { Button5Click(); }));
    QObject::connect(Button13, &QPushButton::clicked, this, guardedHandler([this] { ConnectionWizard1Click(); }));
    QObject::connect(ComboBox4, &QComboBox::activated, this, guardedHandler([this] { ComboBox4Change(); }));
}

// Swaps in the window's own settings controls, moves the status label next to the adopted test
// button, and deletes the panel's own setup and size groups. Label16 must be reparented before
// SetupGroup is deleted, or it would be destroyed along with its old parent. Connections to the
// old controls go away when they are deleted.
void tcamerapanel::AdoptSettingsControls(QComboBox* port, QComboBox* speed, QRadioButton* cable, QRadioButton* infrared,
                                         QPushButton* test, QPushButton* wizard, QComboBox* size)
{
    // The window's buttons lose what they did before the panel came.
    QObject::disconnect(test, &QPushButton::clicked, nullptr, nullptr);
    QObject::disconnect(wizard, &QPushButton::clicked, nullptr, nullptr);
    ComboBox2 = port;
    ComboBox1 = speed;
    RadioButton7 = cable;
    RadioButton8 = infrared;
    Button5 = test;
    Button13 = wizard;
    ComboBox4 = size;
    QWidget* holder = test->parentWidget();
    Label16->setParent(holder);
    // The label is inserted directly after the test button only when the holder uses a box layout;
    // otherwise it just becomes a child of the holder.
    if (auto* layout = qobject_cast<QBoxLayout*>(holder ? holder->layout() : nullptr))
        layout->insertWidget(layout->indexOf(test) + 1, Label16);
    Label16->show();
    connectSettingsControls();
    delete SetupGroup.data();
    delete SizeGroup.data();
}

// Either pointer may be null; the callbacks are installed only on objects that exist, and engine()
// and list() keep throwing for a missing one.
void tcamerapanel::Attach(tqvProtocolEngine* engine, tthumbmanager* list)
{
    engine_ = engine;
    list_ = list;
    if (list_)
        list_->OnThumbnail = [this](tthumbmanager*, int n, bool& stop) { CameraThumbFetched(n, stop); };
    if (engine_)
        engine_->OnLowVoltage = [this](tqvProtocolEngine* e) { LowVoltageEvent(e); };
}

// The dialog is created on first use and wired to the live engine, so its picture count and
// display actions always use the engine attached at the time of the call.
Tshowpicnum& tcamerapanel::ShowPicNum()
{
    if (!showPicNum_) {
        showPicNum_ = std::make_unique<Tshowpicnum>();
        showPicNum_->PictureCount = [this] { return engine().GetPictureCount(); };
        showPicNum_->ShowPictureOnCamera = [this](int n) { engine().ShowPictureOnCamera(n); };
        showPicNum_->FetchCameraPicture = [this](int n) { FetchCameraPicture(n); };
    }
    return *showPicNum_;
}

TLowvolts& tcamerapanel::LowVolts()
{
    if (!lowVolts_)
        lowVolts_ = std::make_unique<TLowvolts>();
    return *lowVolts_;
}

Tconfirmdelete& tcamerapanel::ConfirmDelete()
{
    if (!confirmDelete_) {
        confirmDelete_ = std::make_unique<Tconfirmdelete>();
        // The dialog holds a pointer into config_, so a choice it makes about future confirmation
        // changes the setting that DeleteSelectedCameraPictures checks.
        confirmDelete_->Confirm = &config_.confirmCameraDelete;
        confirmDelete_->DrawCell = [this](QPainter& p, const QRect& r, int n) { DrawPictureCell(p, r, n, false); };
    }
    return *confirmDelete_;
}

Tconnectionwiz& tcamerapanel::ConnectionWiz()
{
    if (!connectionWiz_)
        connectionWiz_ = std::make_unique<Tconnectionwiz>();
    return *connectionWiz_;
}

// ---------------------------------------------------------------------------
// Helpers

template <class F>
void tcamerapanel::withActivity(int begin, F&& f)
{
    // SetBusy returning false means another activity is running, so nothing is done. The end code
    // is begin + 1 and is sent on both the normal and the exception path, so each Begin code must
    // sit directly before its End code.
    if (!host_.SetBusy(begin))
        return;
    try {
        f();
    } catch (...) {
        host_.SetBusy(begin + 1);
        throw;
    }
    host_.SetBusy(begin + 1);
}

// Asks the host with QueryIdle whether no activity is running; handlers that do not open their own
// activity check this first.
bool tcamerapanel::idle() { return host_.SetBusy(QueryIdle); }

tqvProtocolEngine& tcamerapanel::engine()
{
    if (!engine_)
        throw Error(QvNotConnectedText);
    return *engine_;
}

tthumbmanager& tcamerapanel::list()
{
    if (!list_)
        throw Error(QvNotConnectedText);
    return *list_;
}

void tcamerapanel::pump() { QCoreApplication::processEvents(); }

// Counts below zero become 0 and counts above kMaxPictures become kMaxPictures, so loops over
// pictures stay inside the selection array.
int tcamerapanel::CoveredCount() const { return std::clamp(CameraPictureCount, 0, kMaxPictures); }

void tcamerapanel::setRows(int rows)
{
    DrawGrid11->SetRowCount(rows);
    // Passes the total rows and the number of whole rows that fit in the viewport, for example 10
    // rows against a 320-pixel viewport gives 10 and 5.
    host_.GridRowsChanged(rows, DrawGrid11->viewport()->height() / DrawGrid11->DefaultRowHeight());
    if (host_.CurrentSidePage() == CameraThumbnailPage)
        host_.SetSidePanelWidth(GridNeedsScrollBar());
}

bool tcamerapanel::GridNeedsScrollBar() const
{
    // True when the rows' total height exceeds the viewport: 6 rows of 64 pixels need 384, more
    // than a 320-pixel viewport.
    return DrawGrid11->RowCount() * DrawGrid11->DefaultRowHeight() > DrawGrid11->viewport()->height();
}

// Asks the thumbnail manager for the count and sizes the grid to two pictures per row: 7 pictures
// give 4 rows, with the last right-hand cell left blank.
void tcamerapanel::RefreshCount()
{
    setRows(0);
    CameraPictureCount = list().GetPictureCount();
    setRows((CoveredCount() + 1) / 2);
}

void tcamerapanel::repaintGrid() { DrawGrid11->viewport()->repaint(); }

// Picture n lives at column (n - 1) % 2 and row (n - 1) / 2, so picture 5 is column 0, row 2;
// numbers below 1 are ignored.
void tcamerapanel::repaintCell(int n)
{
    if (n >= 1)
        DrawGrid11->RepaintCell((n - 1) % 2, (n - 1) / 2);
}

void tcamerapanel::engineProgress(tqvProtocolEngine*, int position, int count, const QString& text)
{
    host_.ShowProgress(position, count, text);
}

// ---------------------------------------------------------------------------
// Thumbnails

void tcamerapanel::ShowThumbnails1Click()
{
    // Opens the side page, loads the DCIM folder list if needed and switches the engine to the
    // chosen folder, resizes the grid, then starts the thumbnail fetch. The done step ends the
    // activity and repaints on either path. The folder list must be loaded before ChangeDcimFolder
    // reads the combo's text.
    if (!host_.SetBusy(BeginCameraThumbnails))
        return;
    const auto done = [this] {
        host_.SetBusy(EndCameraThumbnails);
        repaintGrid();
    };
    try {
        host_.ShowSidePage(CameraThumbnailPage);
        host_.SetSidePanelWidth(GridNeedsScrollBar());
        LoadCameraFolders();
        if (engine().IsDcimCamera())
            engine().ChangeDcimFolder(ComboBox5->currentText());
        RefreshCount();
        host_.SetStatusText(QStringLiteral(" Fetching thumbnails"));
        // Pumping lets the status text paint before the fetch blocks.
        pump();
        list().RefreshThumbnails();
    } catch (...) {
        done();
        throw;
    }
    done();
}

// Callback for each fetched thumbnail. For picture 3 of 12 it repaints that cell, shows 3 * 100 /
// 12 = 25 percent, optionally saves the thumbnail as JPEG, and announces picture 4 next. The
// host's stop request is copied into stop so the manager can end the loop.
void tcamerapanel::CameraThumbFetched(int n, bool& stop)
{
    repaintCell(n);
    if (CameraPictureCount > 0)
        host_.ShowProgress(n * 100 / CameraPictureCount, 0, QString());
    if (config_.saveThumbnails && n >= 1 && n <= kMaxPictures && list().IsLoaded(n))
        if (const QImage* thumb = list().GetBitmap(n))
            host_.SaveThumbnailAsJpeg(n, *thumb);
    if (n < CameraPictureCount)
        host_.SetStatusText(QStringLiteral(" Fetching thumbnail %1 of %2").arg(n + 1).arg(CameraPictureCount));
    pump();
    stop = host_.StopRequested();
}

void tcamerapanel::ensureThumbnail(int n)
{
    list().EnsureThumbnail(n);
    repaintCell(n);
}

// Runs step for every covered picture, or for selected ones only. When selectedOnly is set and
// none are selected, noneText is shown and nothing runs. The stop request is polled before and
// after each step, so a stop takes effect between pictures.
void tcamerapanel::forSelectedOrAll(bool selectedOnly, const QString& noneText, void (tcamerapanel::*step)(int))
{
    RefreshCount();
    const int covered = CoveredCount();
    // The selection array is indexed by picture number, so the scan starts at index 1 and covers
    // exactly the covered pictures.
    if (selectedOnly && std::none_of(CameraSelection.begin() + 1, CameraSelection.begin() + 1 + covered, [](u8 m) { return m; })) {
        informationBox(noneText);
        return;
    }
    for (int n = 1; n <= covered; ++n) {
        if (selectedOnly && !CameraSelection[static_cast<size_t>(n)])
            continue;
        pump();
        if (host_.StopRequested())
            break;
        (this->*step)(n);
        pump();
        if (host_.StopRequested())
            break;
    }
}

void tcamerapanel::ShowSelectedThumbnails1Click()
{
    withActivity(BeginCameraThumbnails, [this] {
        forSelectedOrAll(true, QStringLiteral("Select one or more Camera Thumbnails to display using the panel on the right"),
                         &tcamerapanel::ensureThumbnail);
    });
}

// Fills the folder combo once, for DCIM cameras only; after the flag is set nothing in this file
// clears it. The folder box is shown only if the thumbnail page is the current side page. For
// other cameras it is hidden.
void tcamerapanel::LoadCameraFolders()
{
    if (CameraFoldersLoaded)
        return;
    if (engine().IsDcimCamera()) {
        QStringList folders;
        engine().ListDcimFolders(folders);
        ComboBox5->clear();
        ComboBox5->addItems(folders);
        ComboBox5->setCurrentIndex(folders.isEmpty() ? -1 : 0);
        CameraFoldersLoaded = true;
        if (host_.CurrentSidePage() == CameraThumbnailPage)
            Panel10->show();
    } else {
        Panel10->hide();
    }
}

// Cached thumbnails belong to the old folder, so the list is cleared before switching folders and
// reloading the grid.
void tcamerapanel::ComboBox5Change()
{
    list().Clear();
    engine().ChangeDcimFolder(ComboBox5->currentText());
    ShowThumbnails1Click();
}

// Cells past the last covered picture, such as column 1 of row 3 when there are 7 pictures, are
// filled with the palette's base colour.
void tcamerapanel::DrawGrid1DrawCell(int col, int row, QPainter& canvas, const QRect& rect)
{
    const int n = PictureAt(col, row);
    if (n > CoveredCount()) {
        canvas.fillRect(rect, QApplication::palette().color(QPalette::Base));
        return;
    }
    DrawPictureCell(canvas, rect, n, CameraSelection[static_cast<size_t>(n)] != 0);
}

void tcamerapanel::DrawPictureCell(QPainter& canvas, const QRect& cell, int n, bool selected)
{
    // Checks list_ directly so a paint before Attach draws an empty numbered cell instead of
    // throwing.
    const bool inRange = list_ && n >= 1 && n <= kMaxPictures;
    const QImage* thumb = inRange && list().IsLoaded(n) ? list().GetBitmap(n) : nullptr;
    DrawThumbnailCell(canvas, cell, inRange && list().IsMovie(n), inRange && list().IsFinePicture(n), selected,
                      QString::number(n), thumb);
}

// ---------------------------------------------------------------------------
// Selection and the grid's mouse and keys

void tcamerapanel::DrawGrid11Click()
{
    // Ctrl adds the clicked picture to the selection. Shift selects the range from the anchor to
    // the clicked picture, so anchor 3 and a click on 7 select 3 to 7. A plain click selects only
    // that picture. Without a previous anchor the range is the clicked picture alone.
    if (!idle())
        return;
    const int n = PictureAt(DrawGrid11->Col(), DrawGrid11->Row());
    if (DrawGrid11->Col() < 0 || n > CoveredCount())
        return;
    auto& sel = CameraSelection;
    if (ShiftState & Qt::ControlModifier) {
        sel[static_cast<size_t>(n)] = 1;
    } else if (ShiftState & Qt::ShiftModifier) {
        const int anchor = SelectionAnchor == 0 ? n : std::min(SelectionAnchor, kMaxPictures);
        sel.fill(0);
        for (int k = std::min(anchor, n); k <= std::max(anchor, n); ++k)
            sel[static_cast<size_t>(k)] = 1;
    } else {
        sel.fill(0);
        sel[static_cast<size_t>(n)] = 1;
    }
    SelectionAnchor = n;
    repaintGrid();
    // A plain click on a picture whose thumbnail is not loaded asks the camera to show that
    // picture on its own display.
    if (!(ShiftState & (Qt::ControlModifier | Qt::ShiftModifier)) && !list().IsLoaded(n))
        engine().ShowPictureOnCamera(n);
}

// The first double click on a cell loads its thumbnail, and a later one, once the thumbnail is
// loaded, fetches the full picture, as the tooltip says.
void tcamerapanel::DrawGrid11DblClick()
{
    const int n = PictureAt(DrawGrid11->Col(), DrawGrid11->Row());
    if (DrawGrid11->Col() < 0 || n > CoveredCount())
        return;
    if (!idle())
        return;
    if (list().IsLoaded(n))
        FetchCameraPicture(n);
    else
        ensureThumbnail(n);
}

void tcamerapanel::DrawGrid11KeyDown(int, Qt::KeyboardModifiers shift) { ShiftState = shift; }

void tcamerapanel::DrawGrid11KeyPress(QChar key)
{
    // A key press with character code 1 selects every covered picture.
    if (key.unicode() == 1) {
        SelectAllCameraPictures();
        repaintGrid();
    }
}

void tcamerapanel::DrawGrid11KeyUp(int key, Qt::KeyboardModifiers shift)
{
    ShiftState = shift;
    // Releasing Delete while idle deletes the selected pictures, with the same confirmation as the
    // menu command.
    if (key == vk::Delete && idle())
        DeleteSelectedCameraPictures();
}

void tcamerapanel::SelectAllCameraPictures()
{
    for (int n = 1; n <= CoveredCount(); ++n)
        CameraSelection[static_cast<size_t>(n)] = 1;
}

// When the disk browser is showing, the matching host method runs instead. On the thumbnail page,
// mark maps each covered picture's flag to its new value. On any other page nothing happens.
void tcamerapanel::selectionCommand(void (tcamerapanelhost::*disk)(), u8 (*mark)(u8))
{
    if (host_.DiskBrowserShowing()) {
        (host_.*disk)();
    } else if (host_.CurrentSidePage() == CameraThumbnailPage) {
        for (int n = 1; n <= CoveredCount(); ++n)
            CameraSelection[static_cast<size_t>(n)] = mark(CameraSelection[static_cast<size_t>(n)]);
        repaintGrid();
    }
}

void tcamerapanel::SelectAll1Click()
{
    selectionCommand(&tcamerapanelhost::DiskBrowserSelectAll, [](u8) -> u8 { return 1; });
}

void tcamerapanel::SelectNone1Click()
{
    selectionCommand(&tcamerapanelhost::DiskBrowserSelectNone, [](u8) -> u8 { return 0; });
}

void tcamerapanel::InvertSelection1Click()
{
    selectionCommand(&tcamerapanelhost::DiskBrowserInvertSelection, [](u8 m) -> u8 { return m ? 0 : 1; });
}

void tcamerapanel::SelectedPictureonCameraDisplay1Click()
{
    if (!idle())
        return;
    // Picks the lowest selected picture number; a selection beyond the current count is treated as
    // no selection.
    int n = 0;
    for (int k = 1; k <= kMaxPictures && n == 0; ++k)
        if (CameraSelection[static_cast<size_t>(k)])
            n = k;
    if (n == 0 || n > CameraPictureCount) {
        warningBox(QStringLiteral("Select a Camera Thumbnail to display"));
        return;
    }
    engine().ShowPictureOnCamera(n);
}

// ---------------------------------------------------------------------------
// Pictures

void tcamerapanel::ShowPictures1Click()
{
    // With the disk browser showing, the command opens its current item. Otherwise it needs the
    // thumbnail page and fetches the picture under the grid cursor.
    if (host_.DiskBrowserShowing()) {
        host_.OpenDiskBrowserItem();
        return;
    }
    if (host_.CurrentSidePage() != CameraThumbnailPage) {
        warningBox(QStringLiteral("Please select a disk or camera picture to show"));
        return;
    }
    withActivity(BeginCameraPictures, [this] {
        const int n = PictureAt(DrawGrid11->Col(), DrawGrid11->Row());
        if (DrawGrid11->Col() >= 0 && n <= CoveredCount())
            FetchCameraPicture(n);
    });
}

void tcamerapanel::ShowAllPictures1Click()
{
    withActivity(BeginCameraPictures, [this] { forSelectedOrAll(false, QString(), &tcamerapanel::FetchCameraPicture); });
}

void tcamerapanel::ShowSelectedPictures1Click()
{
    withActivity(BeginCameraPictures, [this] {
        forSelectedOrAll(true, QStringLiteral("Select one or more Camera Thumbnails to display using the panel on the right"),
                         &tcamerapanel::FetchCameraPicture);
    });
}

void tcamerapanel::PicturebyNumber1Click()
{
    withActivity(BeginCameraPictures, [this] { ShowPicNum().Execute(); });
}

void tcamerapanel::SetEnginePictureOptions()
{
    // Copies the saved conversion choices into the engine before each download, so settings
    // changed since the last fetch take effect.
    engine().OutputSize = config_.pictureSize;
    engine().ReencodeSameSize = config_.colorOption != 0;
    engine().ColorRangeExpand = config_.colorRangeExpand != 0;
    engine().ColorRangeLevel = config_.colorRangeLevel;
    engine().SetJpegQuality(config_.jpegQuality);
    engine().Progressive = config_.progressiveJpeg != 0;
    engine().PlainResize = config_.resizeWithoutSmoothing != 0;
    // The FTP record's smoothing option has no effect on the conversion.
}

// Downloads a DCIM movie with progress reported through the host, fails on an empty stream, and
// writes an AVI file when the host allows overwriting. The name is recorded and passed to the host
// even when the write is declined.
void tcamerapanel::fetchDcimMovie(int n)
{
    MovieStream.clear();
    host_.ShowProgress(10, n, QStringLiteral("Fetching AVI"));
    engine().OnProgress = [this](tqvProtocolEngine* e, int p, int c, const QString& t) { engineProgress(e, p, c, t); };
    uint8_t kind = 0;
    engine().DownloadPicture(n, MovieStream, kind);
    host_.SetPictureKind(PictureKindAvi);
    if (MovieStream.isEmpty())
        throw Error(noDataText(n));
    if (config_.dailyFolder)
        host_.MakeDailyFolder();
    const QString name = host_.MakeFileName(n, 0, QStringLiteral("AVI"));
    // A generated name may repeat from one run to the next.
    if (host_.OverwriteAllowed(name))
        fs::writeFileAtomic(name, MovieStream, false);
    CurrentMovieFile = name;
    host_.MovieFetched(MovieStream, name);
}

// Moves from the current picture by step, so step -1 from picture 1 gives 0 and does nothing; the
// count is refreshed first so the upper bound is current.
void tcamerapanel::StepCameraPicture(int step)
{
    RefreshCount();
    const int n = CurrentCameraPicture + step;
    if (n >= 1 && n <= CoveredCount())
        FetchCameraPicture(n);
}

// Downloads picture n, rotates it when an orientation is set, writes the caption, shows and
// corrects it, then saves CAM and JPEG copies as configured. DCIM movies are detected from the
// thumbnail and go to fetchDcimMovie instead. Number 0 means no picture and is ignored.
// CurrentCameraPicture changes only after a complete fetch, and "Ready" is shown on every exit.
void tcamerapanel::FetchCameraPicture(int n)
{
    if (n == 0)
        return;
    try {
        HourGlass cursor;
        host_.ClearCaptionMark();
        host_.ControlsToSettings();
        SetEnginePictureOptions();

        if (engine().IsDcimCamera()) {
            // A number past the folder's file list would bring no data.
            if (n > engine().GetPictureCount())
                throw Error(noDataText(n));
            QImage preview(320, 240, QImage::Format_BGR888);
            preview.fill(Qt::black);
            bool fine = false, movie = false;
            // The thumbnail call is used only for its movie flag and preview image; the full
            // picture is loaded separately below.
            engine().GetThumbnailBitmap(n, preview, fine, movie);
            if (movie) {
                host_.ShowPreview(preview);
                fetchDcimMovie(n);
                host_.ShowProgress(0, 0, QStringLiteral("Ready"));
                return;
            }
        }

        JpegImage& picture = host_.NewJpegImage();
        list().LoadPicture(n, picture, [this](tqvProtocolEngine* e, int p, int c, const QString& t) { engineProgress(e, p, c, t); });
        if (picture.isEmpty())
            throw Error(noDataText(n));
        // Size is taken before rotation so the status shows the size of the data the camera sent.
        const qint32 size = static_cast<qint32>(picture.data().size());

        if (const int orientation = ftpConfig_.cameraOrientation; orientation != 0) {
            host_.ShowProgress(80, n, QStringLiteral("Orienting"));
            JpegImage turned;
            turned.setQuality(picture.quality());
            turned.setProgressive(picture.progressive());
            RotateJpeg(picture, turned, orientation);
            // The rotated copy keeps the source's quality and progressive setting before replacing
            // the picture.
            picture = turned;
        }

        host_.ShowProgress(90, n, QStringLiteral("Writing caption"));
        host_.WriteCaption(n);
        host_.ShowPicture(PictureKindCamera);

        host_.ResetExtraRotation();
        host_.ShowProgress(90, n, QStringLiteral("Correcting"));
        host_.CorrectPicture();

        host_.ShowFileStatus(QStringLiteral("picture #%1").arg(n), size);
        if (config_.dailyFolder)
            host_.MakeDailyFolder();
        if (config_.saveCam) {
            const QString camName = host_.MakeFileName(n, 0, QStringLiteral("CAM"));
            if (host_.OverwriteAllowed(camName))
                list().SavePictureAsCam(n, camName);
        }
        if (config_.saveJpeg)
            host_.SaveShownPictureAsJpeg(n);
        CurrentCameraPicture = n;
    } catch (...) {
        host_.ShowProgress(0, 0, QStringLiteral("Ready"));
        throw;
    }
    host_.ShowProgress(0, 0, QStringLiteral("Ready"));
}

// ---------------------------------------------------------------------------
// Camera control

void tcamerapanel::TakePicture1Click()
{
    if (!idle())
        return;
    // Checks the battery, waits 500 ms, takes the shot, then waits 3000 ms and pumps events before
    // reading the new picture count.
    engine().CheckBattery();
    clockService().sleepMs(500);
    engine().TakePicture();
    // The pause after a shot: 2000 + 1000 ms, then one message pump.
    clockService().sleepMs(2000 + 1000);
    pump();
    RefreshCount();
}

void tcamerapanel::SpeedButton1Click()
{
    if (idle())
        engine().PowerOff();
}

void tcamerapanel::SpeedButton2Click()
{
    if (idle())
        engine().ResetSpeed();
}

void tcamerapanel::SpeedButton3Click()
{
    if (!idle())
        return;
    // Threshold in tenths of a volt goes with the measured voltage into MakeBatteryReport; its
    // text, position and colour go to the label and gauge.
    const BatteryReport report = MakeBatteryReport(engine().GetBatteryVoltage(), contact_.lowBatteryThreshold);
    Label2->setText(report.text);
    Gauge1->SetProgress(report.position);
    Gauge1->SetForeColor(report.colour);
}

void tcamerapanel::ReportVoltage1Click()
{
    if (!idle())
        return;
    host_.ShowSidePage(CameraControlPage);
    host_.SetSidePanelWidth(true);
    // The control page is shown first so the refreshed gauge and label are visible.
    SpeedButton3Click();
}

void tcamerapanel::SpeedButton11Click()
{
    LowVolts().Execute(contact_.lowBatteryThreshold);
    // The dialog edits the threshold in tenths of a volt, and the engine takes volts, so 36
    // becomes 3.6.
    engine().SetLowVoltage(contact_.lowBatteryThreshold / 10.0);
}

void tcamerapanel::LowVoltageEvent(tqvProtocolEngine*)
{
    // The low-battery exception that follows tells the user.
}

void tcamerapanel::DeleteSelec1Click()
{
    if (!idle())
        return;
    engine().CheckBattery();
    DeleteSelectedCameraPictures();
}

// Deletes selected pictures in ascending order, asking first when confirmation is on. The number
// passed is k - deleted, assuming each deletion moves later pictures down by one: with 2 and 5
// selected, picture 2 is deleted and then the former 5 as picture 4. Every selection flag up to
// kMaxPictures is cleared, including declined ones.
void tcamerapanel::DeleteSelectedCameraPictures()
{
    RefreshCount();
    const int count = CoveredCount();
    // With nothing selected, the thumbnail page is shown so the user can pick pictures, and
    // nothing is deleted.
    if (std::none_of(CameraSelection.begin() + 1, CameraSelection.begin() + 1 + count, [](u8 m) { return m; })) {
        host_.ShowSidePage(CameraThumbnailPage);
        repaintGrid();
        informationBox(QStringLiteral("Select one or more Camera Thumbnails to delete using the panel on the right"));
        return;
    }
    int deleted = 0;
    for (int k = 1; k <= kMaxPictures; ++k) {
        if (CameraSelection[static_cast<size_t>(k)] && k <= count) {
            const bool yes = !config_.confirmCameraDelete || ConfirmDelete().Execute(k - deleted);
            if (yes) {
                list().DeletePicture(k - deleted);
                ++deleted;
            }
        }
        CameraSelection[static_cast<size_t>(k)] = 0;
    }
    RefreshCount();
    repaintGrid();
    engine().ResetSpeed();
}

void tcamerapanel::DeleteAllPictures1Click()
{
    if (!idle())
        return;
    // Only an explicit Yes goes on; No, Cancel and closing the prompt all leave the camera
    // untouched.
    if (ask(PromptKind::Confirmation, QStringLiteral("Are you sure that you want to delete all the pictures from the camera?"),
            YesButton | NoButton | CancelButton, YesButton) != YesButton)
        return;
    engine().CheckBattery();
    list().DeleteAllPictures();
    CameraPictureCount = 0;
    repaintGrid();
    engine().ResetSpeed();
}

// ---------------------------------------------------------------------------
// Settings

void tcamerapanel::Button5Click()
{
    // The label reports busy rather than testing, since the engine may be in use by another
    // activity.
    if (!idle()) {
        Label16->setText(QStringLiteral("Lumvane is busy"));
        return;
    }
    Label16->setText(QStringLiteral("Testing.."));
    // Repainting now shows "Testing.." before the blocking ping.
    Label16->repaint();
    if (engine().Ping()) {
        Label16->setText(QStringLiteral("Camera is connected"));
        return;
    }
    Label16->setText(QStringLiteral("Camera is NOT connected"));
    // A port the user cannot open is named with what to do about it.
    if (ask(PromptKind::Confirmation,
            WithOpenProblem(*engine().Port, QStringLiteral("KX-Lumvane cannot communicate with the camera.  Do you want "
                                                           "to run the Connection Wizard ?")),
            YesButton | NoButton | CancelButton, YesButton) == YesButton)
        ConnectionWizard1Click();
}

// A port such as "COM3:" is stored as its first five characters, and its fourth character '3'
// selects combo index 2; names without a digit 1 to 8 there leave the combo as it is.
void tcamerapanel::ConnectionWizard1Click()
{
    QString port;
    if (!ConnectionWiz().Execute(engine(), port))
        return;
    config_.portName.set(port.left(5));
    if (port.size() >= 4 && port[3] >= QLatin1Char('1') && port[3] <= QLatin1Char('8'))
        ComboBox2->setCurrentIndex(port[3].unicode() - '1');
}

void tcamerapanel::ComboBox1Change() { engine().SetFastSpeedIndex(static_cast<uint8_t>(EngineSpeedIndex(ComboBox1->currentIndex()))); }

void tcamerapanel::ComboBox2Change() { engine().ChangePort(ComboBox2->currentText()); }

void tcamerapanel::RadioButton7Click()
{
    if (RadioButton7->isChecked())
        engine().SetSlowMode(false);
    else if (RadioButton8->isChecked())
        engine().SetSlowMode(true);
}

// An empty combo index of -1 is stored as 0. The saved size is updated even when no engine is
// attached, and the engine is updated only when one exists.
void tcamerapanel::ComboBox4Change()
{
    const int index = std::max(0, ComboBox4->currentIndex());
    if (engine_)
        engine().OutputSize = static_cast<uint8_t>(index);
    config_.pictureSize = static_cast<u8>(index);
}

// Values outside the controls' ranges clear the port and speed choices to index -1, and an
// out-of-range size falls back to index 0.
void tcamerapanel::SettingsToControls()
{
    const QString port = config_.portName.text();
    ComboBox2->setCurrentIndex(port.size() >= 4 && port[3] >= QLatin1Char('1') && port[3] <= QLatin1Char('8')
                                   ? port[3].unicode() - '1'
                                   : -1);
    ComboBox1->setCurrentIndex(config_.speedChoice >= 0 && config_.speedChoice <= 5 ? config_.speedChoice : -1);
    RadioButton7->setChecked(extra_.cameraLink == 0);
    RadioButton8->setChecked(extra_.cameraLink != 0);
    ComboBox4->setCurrentIndex(config_.pictureSize <= 7 ? config_.pictureSize : 0);
}

// The port name is kept when no port is chosen; speed is stored as the raw index, which may be -1,
// and the size index is raised to at least 0.
void tcamerapanel::ControlsToSettings()
{
    if (ComboBox2->currentIndex() >= 0)
        config_.portName.set(ComboBox2->currentText());
    config_.speedChoice = ComboBox1->currentIndex();
    extra_.cameraLink = RadioButton8->isChecked() ? 1 : 0;
    config_.pictureSize = static_cast<u8>(std::max(0, ComboBox4->currentIndex()));
}

} // namespace lumvane
