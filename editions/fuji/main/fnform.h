#pragma once
// FN-Lumvane's main window: KX-Lumvane's window (app/plumvane.h) with the
// Fuji camera engine and picture list, this edition's seven settings records
// and naming rules, and without the infrared link, the colour-correction
// page and CAM files. It has a ninth activity flag (copying pictures from a
// card or between folders) and its own camera panel (fncampanel.h).
//
// The wizards and dialogs of this edition plug in through the hooks below;
// while a hook is empty its command says that it is not available yet.

#include "app/plumvane.h"
#include "editions/fuji/camera/camintbase.h"
#include "editions/fuji/naming/fn_filenames.h"
#include "editions/fuji/records/fn_regconfig.h"
#include "editions/fuji/saving/fn_picturesaving.h"

#include <QGuiApplication>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace lumvane {
class TDriveComboBox;
class tfujiCameraProtocolEngine;
}

namespace lumvane::fn {

class tfncamerapanel;
class tfnnamingpanel;
class tthumbmanager;
class Tthdirectoryoutline;

// Activity codes of the ninth flag: 16 sets it, 17 clears it, 18 asks
// whether nothing that refuses a camera command runs.
inline constexpr int BeginCopy = 16;
inline constexpr int EndCopy = 17;

// The speed index the engine transfers at for a stored speed choice (0 Auto,
// 1 9600, 2 19200, 3 38400, 4 57600, 5 115200): 11 (57600 baud) for 0, 4
// and 5, 8 for 2, 9 for 3, and 6 (9600) for 1 and anything else.
uint8_t FastSpeedIndexOf(int speedChoice);

// The program's main block; returns its exit code.
int RunProgram(int argc, char** argv);

// The size option (GetOutputSize) of an AutoCapture size choice, listed in
// the settings dialog's order: 0 Original, 1 Tiny (160 x 120), 2 Small,
// 3 Medium, 4 VGA, 5 Large (1280 x 960), 6 Half, 7 Quarter, 8 Three-quarter.
// Large and any other choice keep the original size.
int AutoCaptureSizeOption(int choice);

class TForm1 : public lumvane::TForm1 {
public:
    TForm1();
    ~TForm1() override;

    // ---- settings records and names ----
    tfnrecords Records;
    fn::tregconfig& Store();
    tfnfilenamer Names;
    std::unique_ptr<tfnpicturesaver> Saver;
    QString MakeFileName(qint32 number, int kind, const QString& extension) override;
    void MakeDailyFolder() override;
    // Captured pictures keep the name as the naming made it.
    QString CaptureFileName(const QString& name) const override { return name; }
    QString DestinationFolder() override;

    // ---- the camera: engine, picture list, panel ----
    std::unique_ptr<tfujiCameraProtocolEngine> FujiEngine;
    std::unique_ptr<tthumbmanager> FujiThumbs;
    std::unique_ptr<tfncamerapanel> FnCameraPanel;
    // One byte per camera picture 1..1000 (1 selected), twice.
    std::array<std::array<u8, MaxCameraPictures + 1>, 2> FnCameraSelection{};
    // The camera model last reported (Test Communications, the wizard).
    QString CameraModel;
    // The ninth activity flag.
    bool CopyFlag = false;
    // The camera file name of the camera picture on display.
    QString CurrentCameraName;

    // ---- start-up and shut-down (fnstartup.cpp) ----
    void InitMainWindow(const QStringList& arguments) override;
    void FormShow() override;
    void Timer3Timer() override;
    bool FormCloseQuery() override;
    void FormClose() override;

    // ---- activity flags, status and progress ----
    bool SetBusy(int code) override;
    void ShowProgress(QObject* sender, int position, int count, const QString& text) override;
    void ShowFileStatus(const QString& fileName, qint32 size) override;
    bool ExtraActivity() const override { return CopyFlag; }

    // ---- settings pages ----
    void SettingsToControls() override;
    void ControlsToSettings() override;
    void SetSidePanelWidth(bool wide) override;
    void pagecontrol1Change() override;
    // The stored number of a side page (1 when it has none) and the page of
    // a stored number (nullptr for 0, 11, 12 and unknown numbers).
    int StoredPageNumber(QWidget* page) const;
    QWidget* PageOfStoredNumber(int number) const;
    // "Set Block Size" of the hidden "Debug" page.
    void BlockSizeButtonClick();

    // ---- the disk page's folder tree and drive box ----
    // The folder line shows two blanks and the folder with its first letter
    // upper-cased.
    QString FolderLineText(const QString& folder) const override;
    // The tree is built afresh on the drive of its folder, which the drive
    // box shows too.
    void RefreshFolderTree() override;
    // Another drive chosen: the tree and the browser go to its root.
    void DriveComboBox4Change();

    // ---- pictures ----
    void OpenPictureFile(const QString& fileName, bool showProgress) override;
    void ShowPicture(const JpegImage& graphic, int kind, bool keepRetouch, bool forceLayout) override;
    void SetJpegOptions(JpegImage& image) const override;
    void Other1Click() override;

    // ---- shared settings from this edition's records ----
    tprintlayout PrintLayout() const override;
    void StorePrintLayout(const tprintlayout& layout) override;
    tcontactlayout ContactLayout() const override;
    void StoreContactLayout(const tcontactlayout& layout) override;
    bool ConfirmFileDelete() const override;
    bool ConfirmOverwrite() const override;
    void SetConfirmOverwrite(bool on) override;

    // What the saving commands need of the window.
    std::unique_ptr<tfnsavinghost> SavingHost;
    int32_t NextTimedNumber();
    QImage FnCameraThumbnail(int32_t n) const;

    // ---- timed capture and AutoCapture with the Fuji camera (fncapture.cpp) ----
    void LumvaneIdleTick() override;
    QString LumvaneActiveText() const override;
    bool PingCamera() override;
    void ResetCameraSpeed() override;
    int NextFileNumber() override;
    void SetAutoCaptureState(std::uint8_t state, int count) override;
    void LumvaneCycleSerial() override;
    // Puts this edition's capture settings into the shared records the
    // shared capture steps read (quiet period, timed caption, cycle sound,
    // orientation, daily folders, AutoCapture).
    void MirrorCaptureSettings();
    // The captions of timed-capture pictures (the timed page's "Captions...").
    void Button15Click();

    // ---- hooks of this edition's timed capture and AutoCapture ----
    // Stops a running timed capture and a running AutoCapture (the close
    // request); starts AutoCapture (the deferred start).
    std::function<void()> StopCaptures;
    std::function<void()> StartAutoCapture;

    // ---- AutoCapture with the Fuji camera (fnautocapture.cpp) ----
    // The page's Start/Stop, "< Settings" (the dialog on this edition's
    // record) and "Start AutoCapture" (nothing while a run is active); the
    // buttons, commands and hooks are connected by fitAutoCapture.
    void Button1Click();
    void Button12Click();
    void StartAutoCapture1Click();
    void AutoCaptureSerial() override;
    // Puts this edition's AutoCapture settings into the shared record the
    // shared AutoCapture steps read, the size choice as this edition's size
    // option; never a CAM file, always the serial camera.
    void MirrorAutoCaptureSettings();
    void fitAutoCapture();

    // ---- hooks of this edition's wizards and dialogs ----
    // The Camera Connection Wizard over the engine: returns the port it
    // found ("" when none or cancelled) and may set CameraModel.
    std::function<QString()> RunConnectionWizard;
    // The Advanced timed-capture dialog, the MiniLab wizard and its
    // defaults dialog.
    std::function<void()> AdvancedLumvane;
    std::function<void()> MinilabWizard;
    std::function<void()> MinilabDefaults;
    // The Confirm question (Yes, Yes to All, No); unset: a plain question.
    std::function<bool(const QString& first, const QString& second, bool& yesToAll)> ConfirmDialog;

    // ---- controls of this edition ----
    QLabel* Label16 = nullptr;      // Test Communications result
    QLabel* LabelOriginalSize = nullptr;
    QLabel* LabelCurrentSize = nullptr;
    QLabel* Label5 = nullptr;       // block-size probe of the "Debug" page
    QLabel* Label25 = nullptr;
    QComboBox* ComboBox5 = nullptr; // timed-capture picture size
    QCheckBox* CheckBoxAutosave = nullptr;
    tfnnamingpanel* FnNamingPanel = nullptr;
    QWidget* Debugsheet = nullptr;
    Tthdirectoryoutline* DirectoryOutline = nullptr; // the window's directoryoutline1
    TDriveComboBox* DriveComboBox4 = nullptr;

private:
    void fitFrame();
    void fitMenus();
    void readRecordsAtStart(const QStringList& arguments);
    void fitDiskPage();
    // The drive box shows the drive of a folder without reporting a change.
    void showDriveOf(const QString& folder);
    void hookCommand(const QString& caption, const std::function<void()>& handler);
    void fitTimedCapture();

};

// The busy cursor for the life of a scope, then "Ready" on the status line.
class tbusyuntilready {
public:
    explicit tbusyuntilready(TForm1& form) : form_(form) { QGuiApplication::setOverrideCursor(Qt::BusyCursor); }
    ~tbusyuntilready()
    {
        QGuiApplication::restoreOverrideCursor();
        form_.ShowProgress(nullptr, 0, 0, QStringLiteral("Ready"));
    }
    tbusyuntilready(const tbusyuntilready&) = delete;
    tbusyuntilready& operator=(const tbusyuntilready&) = delete;

private:
    TForm1& form_;
};

} // namespace lumvane::fn
