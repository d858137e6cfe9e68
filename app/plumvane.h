#pragma once
// TForm1: the main window of the programs. This file holds its frame, its
// start-up and shut-down, the activity flags, the status bar and progress;
// the pages, panels and commands of the other features are added to it.
//
// TForm1 itself is KX-Lumvane's window. Another edition's window derives
// from it: the protected constructor builds the frame the editions share
// (tool bar with Stop, picture area, browse page, status bar, an empty side
// panel), and the virtual operations are where an edition's window differs
// (start-up and shut-down, settings pages, opening and saving pictures, the
// settings the shared commands read from the edition's records).

#include "app/captions/ui/captiondialogs.h"
#include "app/records/kx_records.h"
#include "app/regconfig.h"
#include "app/sharedsettings.h"
#include "platform/edition.h"
#include "library/camerapic/conversion.h"
#include "library/pixel/jpegimage.h"

#include <QDateTime>
#include <QMainWindow>
#include <QStyle>

#include <array>
#include <span>
#include <utility>
#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeView;
class QVBoxLayout;
class QWidget;

namespace lumvane {

class MenuBuilder;

class TAboutBox;
class tdiskcommands;
class tminilab;
class tprintcommands;
class tslideshow;
namespace print {
class PrintDevice;
class tconman;
class tlvprinter;
} // namespace print
class TDrawGrid1;
class Toverdeldlg;
class tfilenamer;
class tnamingpanel;
class TMenuButton;
class TRoundLed;
class tdiskthumbmanager;
class tfoldertree;
class tminimovie;
class tmoviepanel;
class tretoucher;
class tretouchpanels;
class tcamerapanel;
class tformcamerahost;
class tftppublisher;
class tlumvanemanager;
class tqvProtocolEngine;
class Tautocapturesettings;
class Tlumvaneadv;
class Tusbautocapsettings;
class tthumbmanager;

// What the first command-line argument asks for at start-up.
struct StartSwitches {
    bool debugStart = false;
    bool autoStartCapture = false;
};
// firstArgument is empty when there is none; storedAutoStart is the stored
// "Run AutoCapture when program starts" option.
StartSwitches ParseStartSwitches(const QString& firstArgument, bool hasArgument, bool storedAutoStart);

// The camera engine's speed index for a stored link speed choice.
int EngineSpeedIndex(int speedChoice);

class TForm1 : public QMainWindow {
public:
    // KX-Lumvane's main window.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- start-up and shut-down ----
    // Raises after showing the failed block's text; the program then ends.
    virtual void InitMainWindow(const QStringList& arguments);
    void DebugCheckpoint(const QString& text);
    virtual void FormShow();
    virtual void Timer3Timer();
    virtual bool FormCloseQuery();
    virtual void FormClose();
    void Exit1Click();
    void About1Click();
    virtual void Contents1Click();

    // ---- activity flags, status line and progress ----
    // Codes 0..15 begin (even) or end (odd) an activity, 16 asks whether the
    // camera, capture and MiniLab activities are all clear.
    virtual bool SetBusy(int code);
    // Whether nothing runs that refuses a picture command (the query code of
    // the edition's SetBusy).
    bool Idle() { return SetBusy(Edition::busyQueryCode()); }
    virtual void ShowProgress(QObject* sender, int position, int count, const QString& text);
    virtual void ShowFileStatus(const QString& fileName, qint32 size);
    void WaitPumping(qint64 ms);
    virtual void ToolButton4Click();

    // ---- names ----
    QString DateText(const QDate& date) const;
    // A name of the given kind (the edition's naming rules).
    virtual QString MakeFileName(qint32 number, int kind, const QString& extension);
    virtual void MakeDailyFolder();
    // The folder new pictures go to, ending in "/" (KX-Lumvane: name kind 9).
    virtual QString DestinationFolder();
    // The name a captured picture is written under (KX-Lumvane lower-cases
    // the file part; an edition may keep the name as made).
    virtual QString CaptureFileName(const QString& name) const;

    // ---- settings the shared commands use, from the edition's records ----
    virtual tprintlayout PrintLayout() const;
    virtual void StorePrintLayout(const tprintlayout& layout);
    virtual tcontactlayout ContactLayout() const;
    virtual void StoreContactLayout(const tcontactlayout& layout);
    // "Confirm before deleting files" (also copy and move) and "... overwriting files".
    virtual bool ConfirmFileDelete() const;
    virtual bool ConfirmOverwrite() const;
    virtual void SetConfirmOverwrite(bool on);

    // ---- picture view (pictureview.cpp) ----
    virtual void ShowPicture(const JpegImage& graphic, int kind, bool keepRetouch, bool forceLayout);
    virtual void OpenPictureFile(const QString& fileName, bool showProgress);
    void RotatePicture(int rotation);
    void SetZoom(int mode);
    void SetPictureKind(int kind);
    int PictureKind() const { return pictureKind_; }
    void NewJpegImage();
    virtual void SetJpegOptions(JpegImage& image) const;
    // The camera picture options (CameraOptions) from the settings.
    void SetEnginePictureOptions();
    void Open1Click();
    void BitBtn5Click();
    void SpeedButton33Click(); // Zoom In
    void SpeedButton34Click(); // Zoom Out
    void SpeedButton35Click(); // Actual Size
    void SpeedButton36Click(); // Always fit to screen (stretch if smaller)
    void SpeedButton6Click();  // Fit to screen if too large
    void SpeedButton4Click();  // Rotate Counter-clockwise
    void SpeedButton5Click();  // Rotate Clockwise
    void ToolButton6Click();   // next picture
    void ToolButton5Click();   // previous picture
    void StepPicture(int step);
    // Returns true when the key was consumed.
    virtual bool PageControl2keydown(int key);
    void PageControl2keyup(int key);
    void CopyPicturetoClipboard1Click();
    void CopyPictureFilenametoClipboard1Click();
    void Image1DblClick();
    void PageControl2Change();

    // ---- picture saving (picturesaving.cpp) ----
    void SaveThumbnailJpeg(qint32 n);
    void SavePictureJpeg(qint32 n);
    virtual void Other1Click();
    void SpeedButton24Click();
    // The overwrite question for a generated name: true when the file may be
    // written (it does not exist, confirming is off, or the user agreed).
    bool OverwriteAllowed(const QString& fileName);
    // The Confirm dialog's question (the ConfirmQuestion hook when set):
    // mrOk for "Yes" and "Yes to All" (which sets yesToAll), else mrCancel.
    int AskConfirm(const QString& first, const QString& second, bool& yesToAll);
    // The save dialog (the SaveAsDialog hook when set) starting at folder
    // and name with file type *filter (1 JPEG, 2 CAM, 3 AVI, or 1-based in
    // types when given); returns the chosen name (empty when cancelled) and
    // its type in *filter. With askOverwrite the dialog asks before an
    // existing file is chosen.
    QString RunSaveDialog(const QString& title, const QString& folder, const QString& name, int* filter,
                          const QStringList& types = {}, bool askOverwrite = false);

    // ---- menus and tool bar (mainmenus.cpp) ----
    // Entries of features still to come say so through this one message.
    static void NotAvailableYet();
    void PopupButtonMenu(TMenuButton* button);
    void PopupMenu8Popup();

    // ---- captions (maincaptions.cpp) ----
    void Captions1Click();        // the general caption setting
    void LumvaneCaptions1Click(); // the timed-capture caption setting
    // Writes the general caption into CurrentJpeg for picture number
    // (KX-Lumvane only); the prompt of mode 3 asks through CaptionPrompt1.
    void WritePictureCaption(int number);
    FirstUse<Tcaponpicdlg> Caponpicdlg;
    FirstUse<Tcapprompt> CaptionPrompt1;

    // ---- FTP publishing (ftp/mainftp.cpp) ----
    void CreateFtpPublisher();
    void InternetSettings1Click();
    void SendSelectedFilesusingFTP1Click();
    // The timed-capture scheduler, holding the live timed-capture settings.
    std::unique_ptr<tlumvanemanager> LumvaneManager;
    // The FTP client, the dial-up link and the senders (none in MD-Lumvane).
    std::unique_ptr<tftppublisher> Ftp;

    // ---- AutoCapture (autocapture/mainautocapture.cpp) ----
    // Starts a run of the chosen source, or stops the running one.
    void button1click();
    // True from the start of a run until it has returned: a run that was
    // stopped may still be winding down, and no other run starts meanwhile.
    bool InAutoCaptureRun = false;
    void StartAutoCapture1Click();
    void TabSheet8Enter();
    // The lamps, status line and sounds of AutoCapture state 0..5 (waiting,
    // connected, pictures to copy, all copied, no change, idle).
    virtual void SetAutoCaptureState(std::uint8_t state, int count);
    // Plays the wave file to its end; nothing for an empty name.
    void PlayWave(const QString& fileName);
    // Shows the folder a run saved into in the disk browser.
    void ShowCapturedFolder(const QString& folder);
    // The serial camera's run (autocapture/serialcapture.cpp): probes until
    // the camera answers or a stop is asked for, then copies and watches
    // until StopRequested. Failures raise with their message.
    void WaitForCamera();
    virtual void AutoCaptureSerial();
    // One probe of the camera link: true when the camera answered.
    virtual bool PingCamera();
    // Sets the camera link back to its starting speed (no camera: nothing).
    virtual void ResetCameraSpeed();
    // True once a stop was asked for or the run was ended.
    bool AutoCaptureStopped() const;
    // The first number with no JPG, CAM or AVI file of the AutoCapture naming.
    virtual int NextFileNumber();
    // True when a file of that number is there already (the thumbnail's too
    // when thumbnails are saved).
    bool AutoCaptureNumberTaken(int number);
    // Writes CurrentJpeg as the numbered JPEG and the single output file as
    // the settings say; returns the last file written (empty when none).
    QString SaveCapturedJpeg(int number);
    void showAutoCaptureThumbnail(const QImage& thumbnail, bool movie, bool fine);
    // The settings dialogs, created together on first use and kept.
    void CreateAutoCaptureDialogs();
    void Button12Click();
    void AutoCaptureSettings1Click();
    void AutoCapturesettingsforUSBCard1Click();
    std::unique_ptr<Tautocapturesettings> autocapturesettings;
    std::unique_ptr<Tusbautocapsettings> usbautocapsettings;

    // ---- timed capture: the capture cycle (timedcapture/lumvanecycle.cpp) ----
    // The 1000 ms tick of Timer1 while a run is on.
    void Timer1Timer();
    // One cycle of the connection type's kind; a failure stops the run and
    // goes on to the caller.
    void LumvaneTick();
    virtual void LumvaneCycleSerial();
    void LumvaneCycleUsb();
    // A tick with no shot due: the idle ticks count up, and a long idle
    // spell refreshes the camera link.
    virtual void LumvaneIdleTick();
    // The status line while a timed-capture run is on.
    virtual QString LumvaneActiveText() const;
    // State 0..7 (waiting, taking, thumbnail, picture, deleting, resetting,
    // inactive, aborting) on the state line Label12, the lamps RoundLed1..6
    // and Take Now.
    void SetLumvaneState(int state);
    // Switches the camera's drive on or off; false when it did not follow.
    bool MountUsbDrive(bool on);
    // Finds the drive holding the camera's "DCIM" folder (last letter first).
    bool FindUsbCamera();
    // The checks before a camera-drive run starts.
    bool PrepareUsbLumvane();
    // Starts the capture program with the picture file as its one argument.
    void RunCaptureCommand(const QString& fileName);
    void killtimerTimer();
    int LumvaneState = 6;           // the state last shown, 0..6
    QDateTime LumvanePreviousTick;  // the previous tick's date and time
    int LumvaneIdleTicks = 0;       // ticks in a row without a due shot
    QTimer* Timer1 = nullptr;       // the 1000 ms tick, off until a run starts
    QTimer* killtimer = nullptr;    // 100 ms, one shot
    QLabel* Label12 = nullptr;      // the timed-capture state line
    QLabel* Image2 = nullptr;       // the last timed-capture thumbnail, 64 x 64
    // The timed-capture page's Start/Stop and Take Now buttons (the page
    // makes them; nullptr until it does).
    QAbstractButton* SpeedButton7 = nullptr;
    QAbstractButton* SpeedButton10 = nullptr;
    // The timed-capture page (timedcapture/lumvanepage.cpp): its interval and
    // action boxes into the scheduler and back, Start/Stop, Take Now, the
    // schedule file and the Advanced dialog.
    void LumvaneControlsToManager();
    void LumvaneManagerToControls();
    void SpeedButton7Click();
    void SpeedButton10Click();
    void BitBtn6Click();
    void TabSheet6Enter();
    void TabSheet6Exit();
    void SpeedButton8Click();
    QRadioButton* RadioButton5 = nullptr;  // Manually
    QRadioButton* RadioButton3 = nullptr;  // As fast as possible
    QRadioButton* RadioButton4 = nullptr;  // Every
    QRadioButton* RadioButton16 = nullptr; // By Schedule
    QSpinBox* SpinEdit2 = nullptr;         // the "Every" number, 1 and more
    QPushButton* BitBtn2 = nullptr;        // Set >
    // Fetch thumbnail, Fetch picture, Save thumbnail, Save picture, Delete
    // from camera.
    std::array<QCheckBox*, 5> LumvaneChecks{}; // CheckBox6..CheckBox10
    QAbstractButton* SpeedButton8 = nullptr;   // Advanced...
    std::unique_ptr<Tlumvaneadv> lumvaneadv;   // created on first use
    // The schedule file's open dialog, starting at a path; returns the chosen
    // file or empty (tests replace it).
    std::function<QString(const QString&)> ChooseScheduleFile;

    // ---- side pages and settings (mainpages.cpp) ----
    virtual void SettingsToControls();
    virtual void ControlsToSettings();
    void SetDisplayDepth(int depth);
    void FormResize();
    void resizetimerTimer();
    void pagecontrol1Changing();
    void TabSheet1Enter();
    void TabSheet1Exit();
    void TabSheet3Enter();
    void TabSheet5Enter();
    void TabSheet3Exit();
    // Makes a side page current and widens the panel (no enter handler).
    void ShowSidePageWide(QWidget* page);
    // Makes a side page current and runs pagecontrol1Change.
    void ShowSidePageEnter(QWidget* page);
    void PicturesonDisk1Click();
    // The number of rows the camera grid needs and can show (the camera panel
    // sets them; the grid arrives with it).
    int CameraGridRows = 0;
    int CameraGridVisibleRows = 0;

    // ---- disk browser callbacks (plumvane.cpp) ----
    void DiskFolderChanged();
    void DiskItemOpen();
    void DiskBusyBegin();
    void DiskBusyEnd();
    void DiskThumbProgress(int index);
    void directoryoutline1Change();
    // The folder line above the browser shows a folder (ShowFolderLine) as
    // FolderLineText makes it: two blanks and the folder.
    void ShowFolderLine(const QString& folder);
    virtual QString FolderLineText(const QString& folder) const;
    // The folder tree shows the file system as it is now and the browser's
    // folder in it (after the browser moved, a refresh, "Today").
    virtual void RefreshFolderTree();

    // ---- disk browser commands, printing, contact sheets and slide shows
    // (app/browser, app/printing) ----
    std::unique_ptr<tdiskcommands> DiskCommands;
    std::unique_ptr<print::PrintDevice> Printer; // where PrintQueue prints
    std::unique_ptr<print::tlvprinter> PrintQueue;
    std::unique_ptr<print::tconman> ContactSheet;
    std::unique_ptr<tprintcommands> PrintCommands;
    std::unique_ptr<tslideshow> SlideShows;
    // The MiniLab run, its defaults dialog and its wizard (app/minilab).
    std::unique_ptr<tminilab> MiniLab;
    // Sends one slide-show picture by FTP under the remote name (FTP
    // publishing fills it; nothing is sent while it is empty).
    std::function<void(const QString& file, const QString& remoteName)> FtpSendSlide;

    // ---- side panel ----
    // The page of a stored page number (nullptr for 0, 12 and unknown numbers)
    // and the number of a page (0 for pages without one).
    QWidget* SidePage(int number) const;
    int SidePageNumber(QWidget* page) const;
    // The side panel's change handler: runs the shown page's enter handler.
    virtual void pagecontrol1Change();
    virtual void SetSidePanelWidth(bool wide);

    // ---- state shared with the other features ----
    bool DebugStart = false;
    bool AutoStartCapture = false;
    bool StopRequested = false;
    std::array<bool, 8> ActivityFlags{};
    std::unique_ptr<tregconfig> RegConfig;
    kx::tconfigdata ConfigData{};
    kx::tftpconfigdata FtpConfigData{};
    kx::tautocapturedata AutoCaptureData{};
    kx::tcapdata CapData{};
    kx::textradata ExtraData{};
    kx::tdiskmandata DiskManData{};
    kx::tcontactdata ContactData{};
    qint32 CameraPictureCount = 0;
    qint32 CurrentCameraPicture = 0;
    std::array<std::array<u8, 301>, 2> CameraSelection{}; // index 1..300
    qint32 RetouchRegion = -1;      // left of the retouch area's origin, -1 for none
    qint32 RetouchTop = -1;         // and its top
    int ZoomMode = 4;
    int DisplayDepth = 24;
    int EngineSpeed = 6;          // speed index the camera engine starts with
    bool EngineSlowMode = false;  // infrared link
    // The browser's folder; it stands for the folder tree's current folder.
    QString BrowserFolder;
    QString FileStatusName;
    qint32 FileStatusSize = 0;
    // What the status line shows in place of " Ready" (the last FTP failure
    // of an AutoCapture run) until an activity other than the browser's
    // thumbnails begins; empty for " Ready".
    QString ReadyNote;
    // Set by timed capture when it switched the camera to its drive mode.
    bool CameraSwitchedToDrive = false;

    JpegImage CurrentJpeg;
    QString ShownFileName;          // the disk file the picture came from (kinds 2, 3, 7)
    QByteArray CurrentMovie;        // the movie's bytes while a movie is on display (kind 7)
    int RotationCount = 0;          // quarter turns clockwise since loading
    qint32 ContactSheetCounter = 0;
    int JpegPixelFormat = 24;       // bits per pixel of JPEG pictures and bitmaps
    int BitmapPixelFormat = 24;
    tcamerapictureoptions CameraOptions; // the camera engine's picture options
    std::unique_ptr<tdiskthumbmanager> DiskManager;
    // Generated names over the settings records.
    std::unique_ptr<tfilenamer> Namer;
    // KX-Lumvane's camera: the engine, the picture list and the camera panel.
    std::unique_ptr<tqvProtocolEngine> Engine;
    std::unique_ptr<tthumbmanager> ThumbManager;
    std::unique_ptr<tformcamerahost> CameraHost;
    std::unique_ptr<tcamerapanel> CameraPanel;
    // The retoucher and the mini movie, made at start-up, and the panels
    // that drive them (app/retouch, app/movie).
    std::unique_ptr<tretoucher> Retoucher;
    std::unique_ptr<tminimovie> MiniMovie;
    std::unique_ptr<tretouchpanels> RetouchPanels;
    std::unique_ptr<tmoviepanel> MoviePanel;
    // Hooks of the camera panel: camera thumbnail n, and camera picture n
    // written as a CAM file under a name.
    std::function<QImage(qint32 n)> CameraThumbnail;
    std::function<void(qint32 n, const QString& fileName)> WriteCameraCam;
    // Fetches camera picture n again and shows it (kind 1).
    std::function<void(qint32 n)> FetchCameraPicture;
    // Steps to the next (+1) or previous (-1) camera picture.
    std::function<void(int step)> StepCameraPicture;
    // The scheduler's next picture number (timed capture).
    std::function<qint32()> NextTimedPictureNumber;
    // Replaces the Confirm dialog's question (tests): returns true for OK;
    // noMoreQuestions comes out set for "Yes to All".
    std::function<bool(const QString& first, const QString& second, bool& noMoreQuestions)> ConfirmQuestion;
    // The Save As dialog: returns the chosen name (empty when cancelled) and
    // the chosen filter index in *filter.
    std::function<QString(const QString& title, const QString& defaultName, int* filter)> SaveAsDialog;
    std::function<QString()> OpenDialog;

    // ---- widgets by their component names ----
    QWidget* Panel1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label19 = nullptr;
    QPushButton* BitBtn_15 = nullptr;
    QTabWidget* pagecontrol1 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QWidget* TabSheet11 = nullptr; // "Picture"
    QWidget* TabSheet12 = nullptr; // "Browse"
    QLabel* Label49 = nullptr;
    QTimer* Timer3 = nullptr;
    QTimer* resizetimer = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Contents1 = nullptr;
    QAction* About1 = nullptr;
    QMenu* PopupMenu8 = nullptr;

    // picture page
    QScrollArea* ScrollBox1 = nullptr;
    QLabel* Image1 = nullptr;
    QFrame* Bevel8 = nullptr;
    QFrame* Bevel9 = nullptr;
    QLabel* Label32 = nullptr;
    QLabel* Label43 = nullptr;
    QToolButton* SpeedButton33 = nullptr;
    QToolButton* SpeedButton34 = nullptr;
    QToolButton* SpeedButton35 = nullptr;
    QToolButton* SpeedButton36 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    // browse page
    TDrawGrid1* DrawGrid12 = nullptr;
    QLabel* Label27 = nullptr;
    tfoldertree* directoryoutline1 = nullptr;
    QPushButton* BitBtn19 = nullptr; // Refresh
    QPushButton* BitBtn7 = nullptr;  // Today
    QCheckBox* CheckBoxFolders = nullptr;
    QCheckBox* CheckBoxJpg = nullptr;
    QCheckBox* CheckBoxCam = nullptr;
    QCheckBox* CheckBoxAutoload = nullptr;
    void CheckBox22Click();
    QFileSystemModel* folderModel_ = nullptr;

    // setup page
    QComboBox* ComboBox2 = nullptr; // port
    QComboBox* ComboBox1 = nullptr; // baud rate
    QRadioButton* RadioButton7 = nullptr; // Cable
    QRadioButton* RadioButton8 = nullptr; // IrDA
    QPushButton* Button5 = nullptr;
    QPushButton* Button13 = nullptr;
    QCheckBox* CheckBoxDeleteFile = nullptr;
    QCheckBox* CheckBoxOverwrite = nullptr;
    QCheckBox* CheckBoxDeleteCamera = nullptr;
    QSlider* TrackBar7 = nullptr;
    QCheckBox* CheckBoxSlideFtp = nullptr;
    QLineEdit* Edit4 = nullptr;
    // image page
    QComboBox* ComboBox4 = nullptr; // size
    QSlider* TrackBar2 = nullptr;   // JPEG quality
    QLabel* Label14 = nullptr;
    QCheckBox* CheckBoxProgressive = nullptr;
    QCheckBox* CheckBoxRangeExpand = nullptr;
    QSlider* TrackBar1 = nullptr;   // colour-range level
    QLabel* Label3 = nullptr;
    QPushButton* BitBtn5 = nullptr; // Redisplay
    QSlider* TrackBarCorrection = nullptr;
    QLabel* LabelCorrection = nullptr;
    QRadioButton* RadioButtonCorrAuto = nullptr;
    QRadioButton* RadioButtonCorrManual = nullptr;
    QRadioButton* RadioButtonCorrOff = nullptr;
    // saving page
    QComboBox* DriveComboBox2 = nullptr;
    tfoldertree* DirectoryListBox2 = nullptr;
    QLabel* LabelOutputFolder = nullptr;
    QCheckBox* CheckBoxSaveJpeg = nullptr;
    QCheckBox* CheckBoxSaveCam = nullptr;
    QCheckBox* CheckBoxSaveThumbs = nullptr;
    QCheckBox* CheckBoxSaveSheets = nullptr;
    tnamingpanel* NamingPanel = nullptr; // daily folder and file prefix
    // rotate page
    QToolButton* OrientationButtons[4] = {}; // Normal, clockwise, upside down, counter-clockwise
    // timed-capture and AutoCapture pages
    QComboBox* ComboBox3 = nullptr; // interval unit
    std::array<TRoundLed*, 11> RoundLeds{}; // RoundLed1..RoundLed10 at 1..10
    QLabel* Image12 = nullptr;       // last camera thumbnail
    QPushButton* Button1 = nullptr;  // Start / Stop
    QLabel* Label37 = nullptr;       // AutoCapture status line
    QPushButton* Button12 = nullptr; // "< Settings"
    QRadioButton* RadioButton17 = nullptr; // Serial
    QRadioButton* RadioButton18 = nullptr; // USB / Card
    QSlider* TrackBar5 = nullptr;
    QSlider* TrackBar12 = nullptr;

protected:
    struct FrameOnly {};
    // The frame the editions share: tool bar with Stop, picture area with its
    // "Picture" and "Browse" pages, status bar, timers and an empty side
    // panel. The derived window adds its side pages, menus and features.
    TForm1(FrameOnly, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // A side page under its page number (the numbers of KX-Lumvane's pages;
    // an edition with other stored numbers maps them to these).
    QWidget* addSidePage(int number, const char* name, const QString& caption, bool tabShown);
    // The folder tree on a page.
    void buildFilesPage(QWidget* page);
    // The Saving page's drive and folder boxes from the output folder
    // setting; an empty setting becomes the current folder.
    void OutputFolderToControls(ShortString<255>& outputFolder, u8 drive);
    // Puts an edition's own folder tree (over folderModel_) in place of the
    // one buildFilesPage made; it becomes directoryoutline1.
    void SetFolderTree(tfoldertree* tree);
    // The AutoCapture page's Start/Stop button (not yet connected), its four
    // lamps with their captions and the status line below them.
    void AddAutoCaptureControls(QVBoxLayout* layout);
    // A tool-bar button put in front of Stop, with a menu of its own when asked.
    TMenuButton* AddToolButton(const char* name, const QString& caption, const QString& hint,
                               QStyle::StandardPixmap icon, bool withMenu);
    // The side panel's and the status bar's menu (PopupMenu8): one radio
    // item per page, checked by onPopup when the menu opens.
    void InstallSidePanelMenu(MenuBuilder& b, std::span<const std::pair<const char*, std::function<void()>>> items,
                              const std::function<void()>& onPopup);
    // The kind of the browser's current entry, -1 when there is none.
    int CurrentBrowserKind() const;
    // Start-up steps the editions share: the browser on DrawGrid12 with its
    // six callbacks, the browser folder from the stored one (block
    // "folder"), the folder tree set to it (block "tree"), and the check of
    // the screen's colour depth with the edition's warning; initViews is
    // block "init2": print settings, the retoucher, the picture view and the
    // stored window state (0 normal, 1 minimised, 2 maximised).
    void CreateDiskManager();
    void initViews(int storedWindowState);
    void initFolder(const QString& storedFolder);
    void initTree();
    void CheckDisplayDepth(const QString& warning);
    // The Stop button, the cursor and (after an end, not after a query)
    // " Ready" as the activity flags and ExtraActivity stand.
    void ShowBusyState(bool query);
    // An activity of the edition beside the eight flags.
    virtual bool ExtraActivity() const { return false; }

private:
    void buildFrame();
    void buildSidePanel();
    void buildKxFrame();
    void buildMenus();
    void buildPicturePage();
    void buildBrowsePage();
    void buildSidePages();
    void buildSetupPage(QWidget* page);
    void buildImagePage(QWidget* page);
    void buildSavingPage(QWidget* page);
    void buildRotatePage(QWidget* page);
    void buildLumvanePage(QWidget* page);
    void buildAutoCapturePage(QWidget* page);
    void buildTimedCapture();
    bool wideCameraPage() const;
    void readRecords(const QStringList& arguments);
    void writeRecordsAtClose();
    void removeEmptyDailyFolder();

    bool shown_ = false;
    bool closed_ = false;
    bool busyCursor_ = false;
    std::array<QWidget*, 14> sidePages_{}; // by page number
    TAboutBox* aboutBox_ = nullptr;
    Toverdeldlg* confirmDialog_ = nullptr;
    int pictureKind_ = 0;
    int pageKeyDown_ = 0; // the picture area's last key-down not yet released
    int lastPanelWidth_ = -1;
};

} // namespace lumvane
