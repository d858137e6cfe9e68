#pragma once
// TForm1: the main window of the programs. This file holds its frame, its
// start-up and shut-down, the activity flags, the status bar and progress;
// the pages, panels and commands of the other features are added to it.

#include "app/records/kx_records.h"
#include "app/regconfig.h"

#include <QMainWindow>

#include <array>
#include <memory>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QWidget;

namespace lumvane {

class TAboutBox;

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
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- start-up and shut-down ----
    // Raises after showing the failed block's text; the program then ends.
    void InitMainWindow(const QStringList& arguments);
    void DebugCheckpoint(const QString& text);
    void FormShow();
    void Timer3Timer();
    bool FormCloseQuery();
    void FormClose();
    void Exit1Click();
    void About1Click();
    void Contents1Click();

    // ---- activity flags, status line and progress ----
    // Codes 0..15 begin (even) or end (odd) an activity, 16 asks whether the
    // camera, capture and MiniLab activities are all clear.
    bool SetBusy(int code);
    void ShowProgress(QObject* sender, int position, int count, const QString& text);
    void ShowFileStatus(const QString& fileName, qint32 size);
    void WaitPumping(qint64 ms);
    void ToolButton4Click();

    // ---- names and the picture view (as far as start-up and close need them) ----
    QString DateText(const QDate& date) const;
    QString MakeFileName(qint32 number, int kind, const QString& extension);
    void SetZoom(int mode);

    // ---- side panel ----
    // The page of a stored page number (nullptr for 0, 12 and unknown numbers)
    // and the number of a page (0 for pages without one).
    QWidget* SidePage(int number) const;
    int SidePageNumber(QWidget* page) const;
    void pagecontrol1Change();
    void SetSidePanelWidth(bool wide);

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
    qint32 RetouchRegion = -1;
    int ZoomMode = 4;
    int DisplayDepth = 24;
    int EngineSpeed = 6;          // speed index the camera engine starts with
    bool EngineSlowMode = false;  // infrared link
    // The browser's folder; it stands for the folder tree's current folder.
    QString BrowserFolder;
    QString FileStatusName;
    qint32 FileStatusSize = 0;
    // Set by timed capture when it switched the camera to its drive mode.
    bool CameraSwitchedToDrive = false;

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
    QAction* Exit1 = nullptr;
    QAction* Contents1 = nullptr;
    QAction* About1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildFrame();
    QWidget* addSidePage(const char* name, const QString& caption, bool tabShown);
    void readRecords(const QStringList& arguments);
    void initFolder();
    void writeRecordsAtClose();
    void removeEmptyDailyFolder();

    bool shown_ = false;
    bool closed_ = false;
    bool busyCursor_ = false;
    std::array<QWidget*, 14> sidePages_{}; // by page number
    TAboutBox* aboutBox_ = nullptr;
};

} // namespace lumvane
