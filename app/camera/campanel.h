#pragma once
// The camera panel of KX-Lumvane's main window: the camera thumbnail grid
// with its selection and the DCIM folder box, the camera control page (take
// a picture, power off, reset, delete, battery), the camera settings of the
// Setup page, the picture-size box of the Saving page, and fetching one
// camera picture to show and save it (FetchCameraPicture).
//
// The panel makes its controls; the main window places the four groups on
// its pages (ThumbnailPage, ControlPage, SetupGroup, SizeGroup), connects its
// menu items to the handlers below and serves the panel through
// tcamerapanelhost. The camera engine and the picture list (tthumbmanager)
// are the main window's; the panel only uses them.

#include "app/records/kx_records.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace lumvane {

class JpegImage;
class TDrawGrid1;
class TLowvolts;
class Tconfirmdelete;
class Tconnectionwiz;
class Tshowpicnum;
class tqvProtocolEngine;
class tthumbmanager;

// Side-panel page numbers the panel shows.
inline constexpr int CameraThumbnailPage = 1;
inline constexpr int CameraControlPage = 2;

// Activity codes (begin, end; 16 asks whether camera, capture and MiniLab
// activities are all clear).
inline constexpr int BeginCameraThumbnails = 0;
inline constexpr int EndCameraThumbnails = 1;
inline constexpr int BeginCameraPictures = 2;
inline constexpr int EndCameraPictures = 3;
inline constexpr int QueryIdle = 16;

// Picture kinds of the picture view the panel records.
inline constexpr int PictureKindCamera = 1;
inline constexpr int PictureKindAvi = 7;

// What the panel needs of the main window.
class tcamerapanelhost {
public:
    virtual ~tcamerapanelhost() = default;

    // Activity flags, status line and progress.
    virtual bool SetBusy(int code) = 0;
    virtual void ShowProgress(int position, int count, const QString& text) = 0;
    virtual void SetStatusText(const QString& text) = 0;
    virtual void ShowFileStatus(const QString& name, qint32 size) = 0;
    virtual bool StopRequested() const = 0;

    // Pages.
    virtual void ShowSidePage(int number) = 0;
    virtual int CurrentSidePage() const = 0;
    virtual void SetSidePanelWidth(bool wide) = 0;
    // The disk browser's page and its selection commands.
    virtual bool DiskBrowserShowing() const = 0;
    virtual void DiskBrowserSelectAll() = 0;
    virtual void DiskBrowserSelectNone() = 0;
    virtual void DiskBrowserInvertSelection() = 0;
    virtual void OpenDiskBrowserItem() = 0;

    // Settings from the window's controls.
    virtual void ControlsToSettings() = 0;

    // The picture view: a new, empty current picture; showing it with a
    // picture kind; a preview bitmap as the current picture.
    virtual JpegImage& NewJpegImage() = 0;
    virtual void ShowPicture(int kind) = 0;
    virtual void ShowPreview(const QImage& preview) = 0;
    virtual void SetPictureKind(int kind) = 0;
    // Hooks of the caption and colour-correction features.
    virtual void ClearCaptionMark() {}
    // Writes the general caption into camera picture n on display.
    virtual void WriteCaption(int n) { (void)n; }
    virtual void ResetExtraRotation() {}
    virtual void CorrectPicture() {}

    // Names and saving.
    virtual QString MakeFileName(int number, int kind, const QString& extension) = 0;
    virtual void MakeDailyFolder() = 0;
    // Saves the shown picture (camera picture n) as JPEG.
    virtual void SaveShownPictureAsJpeg(int n) = 0;
    // Saves thumbnail n as a JPEG file.
    virtual void SaveThumbnailAsJpeg(int n, const QImage& thumbnail) = 0;
    // The overwrite question for a file under a generated name: true when it
    // may be written.
    virtual bool OverwriteAllowed(const QString& fileName) { return true; }

    // The grid's rows changed: how many it has and how many it shows.
    virtual void GridRowsChanged(int rows, int visibleRows) {}
    // A movie was fetched and saved under fileName.
    virtual void MovieFetched(const QByteArray& data, const QString& fileName) {}
};

// The battery gauge: an aqua bar filled to Progress percent in ForeColor.
class TGauge : public QWidget {
public:
    explicit TGauge(QWidget* parent = nullptr);
    int Progress() const { return progress_; }
    void SetProgress(int progress);
    QColor ForeColor() const { return fore_; }
    void SetForeColor(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int progress_ = 0;
    QColor fore_ = Qt::black;
};

// The battery report of a reading: Label2's text, the gauge position and colour.
struct BatteryReport {
    QString text;
    int position = 0;
    QColor colour;
};
// threshold: the stored value in tenths of a volt (0: 4.0 V).
BatteryReport MakeBatteryReport(double volts, i32 threshold);

// The main window's settings records and camera state the panel works on.
struct tcamerapanelfields {
    kx::tconfigdata& ConfigData;
    kx::tftpconfigdata& FtpConfigData;
    kx::textradata& ExtraData;
    kx::tcontactdata& ContactData;
    qint32& CameraPictureCount;
    std::array<u8, 301>& CameraSelection; // 1..300
    qint32& CurrentCameraPicture;
};

class tcamerapanel : public QObject {
public:
    tcamerapanel(tcamerapanelhost& host, const tcamerapanelfields& fields, QObject* parent = nullptr);
    ~tcamerapanel() override;

    // The engine and the list, once the main window made them. The panel
    // becomes the list's thumbnail callback and the engine's low-voltage
    // handler.
    void Attach(tqvProtocolEngine* engine, tthumbmanager* list);

    // ---- menu items, buttons and grid events ----
    void ShowThumbnails1Click();
    void ShowSelectedThumbnails1Click();
    void ShowAllPictures1Click();
    void ShowSelectedPictures1Click();
    void ShowPictures1Click();
    void PicturebyNumber1Click();
    void SelectedPictureonCameraDisplay1Click();
    void SelectAll1Click();
    void SelectNone1Click();
    void InvertSelection1Click();
    void SelectAllCameraPictures();
    void DrawGrid11Click();
    void DrawGrid11DblClick();
    void DrawGrid11KeyDown(int key, Qt::KeyboardModifiers shift);
    void DrawGrid11KeyPress(QChar key);
    void DrawGrid11KeyUp(int key, Qt::KeyboardModifiers shift);
    // The window's key-down records the shift state too.
    void FormKeyDown(Qt::KeyboardModifiers shift) { ShiftState = shift; }
    void DrawGrid1DrawCell(int col, int row, QPainter& canvas, const QRect& rect);
    void CameraThumbFetched(int n, bool& stop);
    void LoadCameraFolders();
    void ComboBox5Change();
    void TakePicture1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void ReportVoltage1Click();
    void SpeedButton11Click();
    void DeleteSelec1Click();
    void DeleteAllPictures1Click();
    void DeleteSelectedCameraPictures();
    void Button5Click();
    void ConnectionWizard1Click();
    void ComboBox1Change();
    void ComboBox2Change();
    void RadioButton7Click();
    void ComboBox4Change();
    void LowVoltageEvent(tqvProtocolEngine* engine);

    // ---- used by the other features ----
    void SetEnginePictureOptions();
    void FetchCameraPicture(int n);
    // Next (+1) or previous (-1) camera picture: the count afresh, then the
    // picture beside CurrentCameraPicture when it exists.
    void StepCameraPicture(int step);
    // Draws camera picture n's cell (confirmation, capture panels).
    void DrawPictureCell(QPainter& canvas, const QRect& cell, int n, bool selected);

    // The camera boxes of the settings pages from and into the settings.
    void SettingsToControls();
    void ControlsToSettings();
    // Takes over the window's own camera settings controls (Setup page:
    // port, speed, cable or infrared, the test and wizard buttons; Saving:
    // the Size box) in place of the panel's; Label16 goes under the test
    // button. The panel's own setup and size groups are deleted.
    void AdoptSettingsControls(QComboBox* port, QComboBox* speed, QRadioButton* cable, QRadioButton* infrared,
                               QPushButton* test, QPushButton* wizard, QComboBox* size);

    // Count and grid rows afresh from the camera.
    void RefreshCount();
    // True when the grid's rows do not fit its height.
    bool GridNeedsScrollBar() const;
    // The picture number of a grid cell.
    static int PictureAt(int col, int row) { return row * 2 + col + 1; }
    // The number of pictures the selection marks and slots cover.
    int CoveredCount() const;

    // ---- state (the first three are the main window's) ----
    qint32& CameraPictureCount;
    std::array<u8, 301>& CameraSelection; // 1..300
    qint32& CurrentCameraPicture;
    qint32 SelectionAnchor = 0;
    Qt::KeyboardModifiers ShiftState;
    bool CameraFoldersLoaded = false;
    QByteArray MovieStream;
    QString CurrentMovieFile;

    // ---- controls, by component name ----
    // The four groups; the panel deletes those never placed on a page.
    QPointer<QWidget> ThumbnailPage; // Panel10 above DrawGrid11
    QPointer<QWidget> ControlPage;
    QPointer<QWidget> SetupGroup;
    QPointer<QWidget> SizeGroup;
    TDrawGrid1* DrawGrid11;
    QWidget* Panel10;
    QComboBox* ComboBox5;
    QToolButton* SpeedButton20;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton12;
    QToolButton* SpeedButton23;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton11;
    TGauge* Gauge1;
    QLabel* Label2;
    QComboBox* ComboBox2;
    QComboBox* ComboBox1;
    QRadioButton* RadioButton7;
    QRadioButton* RadioButton8;
    QPushButton* Button5;
    QLabel* Label16;
    QPushButton* Button13;
    QComboBox* ComboBox4;

    // The dialogs, created on first use.
    Tshowpicnum& ShowPicNum();
    TLowvolts& LowVolts();
    Tconfirmdelete& ConfirmDelete();
    Tconnectionwiz& ConnectionWiz();

private:
    void buildControls();
    void connectSettingsControls();
    void setRows(int rows);
    void repaintGrid();
    void repaintCell(int n);
    // Runs f inside a begin/end activity pair; nothing when the start is refused.
    template <class F>
    void withActivity(int begin, F&& f);
    bool idle();
    // The engine and the list; without them every command fails as an
    // unconnected camera does.
    tqvProtocolEngine& engine();
    tthumbmanager& list();
    void pump();
    void forSelectedOrAll(bool selectedOnly, const QString& noneText, void (tcamerapanel::*step)(int));
    void ensureThumbnail(int n);
    // Select All, None and Invert: on the disk browser when its page shows,
    // else on the camera pictures when the thumbnail page shows.
    void selectionCommand(void (tcamerapanelhost::*disk)(), u8 (*mark)(u8));
    void fetchDcimMovie(int n);
    void engineProgress(tqvProtocolEngine*, int position, int count, const QString& text);

    tcamerapanelhost& host_;
    kx::tconfigdata& config_;
    kx::tftpconfigdata& ftpConfig_;
    kx::textradata& extra_;
    kx::tcontactdata& contact_;
    tqvProtocolEngine* engine_ = nullptr;
    tthumbmanager* list_ = nullptr;
    std::unique_ptr<Tshowpicnum> showPicNum_;
    std::unique_ptr<TLowvolts> lowVolts_;
    std::unique_ptr<Tconfirmdelete> confirmDelete_;
    std::unique_ptr<Tconnectionwiz> connectionWiz_;
};

} // namespace lumvane
