#pragma once
// MD-Lumvane's main window: the frame the editions share (app/plumvane.h)
// without the camera link, timed capture, FTP, captions, mini movies, slide
// shows and MiniLab. It keeps the edition's seven settings records and its
// naming rules, has its own side pages ("Disk", "Capture", "Retouch",
// "Resize", the panel sized with a splitter), menus and tool bar, starts and
// closes as this edition does, and has its own picture, saving and browser
// commands, the import from a card drive and the Preferences dialog.

#include "app/plumvane.h"
#include "editions/mass-storage/naming/md_filenames.h"
#include "editions/mass-storage/records/md_regconfig.h"
#include "editions/mass-storage/ui/helpforms.h"
#include "editions/mass-storage/ui/preferences.h"

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QSplitter;

namespace lumvane::md {

// Stored side-page numbers of this edition (CONFIG +280).
enum SidePageNumber { spDisk = 0, spCapture = 1, spRetouch = 2, spResize = 3 };

class TForm1 : public lumvane::TForm1 {
public:
    TForm1();
    ~TForm1() override;

    // ---- settings records and names ----
    tmdrecords Records;
    // The settings store (RegConfig holds it once the window is initialised).
    tregconfig& Store();
    tmdfilenamer Names;
    // Kinds: mkPicture, mkContactSheet, mkFolder (naming/md_filenames.h).
    QString MakeFileName(int32_t number, uint8_t kind, const QString& cameraFileName, const QString& extension);
    using lumvane::TForm1::MakeFileName;
    void MakeDailyFolder() override;
    QString DestinationFolder() override;
    int32_t NextFileNumber() override { return Names.NextFileNumber(); }
    int32_t NextSaveNumber() { return Names.NextSaveNumber(); }

    // ---- start-up and shut-down (mdstartup.cpp) ----
    void InitMainWindow(const QStringList& arguments) override;
    void FormShow() override;
    void Timer3Timer() override;
    bool FormCloseQuery() override;
    void FormClose() override;
    void ToolButton4Click() override;  // Stop
    // "Preferences": the dialog (EditSettings), then the stored printing
    // settings go to the print buffer; after OK the contact-sheet composer
    // drops its sheet and takes the stored sheet settings.
    void BitBtn2Click();
    // "AutoCapture" button and the import page's Start/Stop (button1click).
    void BitBtn1Click();
    void AutoCapture1Click();  // shows the "Capture" page
    void AutoCapture3Click();  // the same, running the page's enter handler

    // What the "Preferences" and "AutoCapture" buttons run (tests put their
    // own here): EditSettings runs the Preferences dialog on Records and
    // returns true for OK; ImportStartStop is button1click.
    std::function<bool()> EditSettings;
    std::function<void()> ImportStartStop;
    // The Preferences dialog, made on first use and kept.
    Tpreferences& Preferences();

    // ---- the import (mdimport.cpp) ----
    // Start/Stop: starts one import, or stops the running one.
    void button1click();
    // One import from the card drive and the steps after it; a failure is
    // shown by button1click.
    void AutoCaptureCard();
    // The lamps and the status text of import state 0..5; the idle state
    // puts out every lamp.
    void SetAutoCaptureState(uint8_t state, int count) override;

    // ---- the settings pages: this edition has none on the side panel ----
    void SettingsToControls() override {}
    void ControlsToSettings() override {}
    void SetSidePanelWidth(bool) override {}

    // ---- shared settings from this edition's records ----
    tprintlayout PrintLayout() const override;
    void StorePrintLayout(const tprintlayout& layout) override;
    tcontactlayout ContactLayout() const override;
    void StoreContactLayout(const tcontactlayout& layout) override;
    bool ConfirmFileDelete() const override;
    bool ConfirmOverwrite() const override;
    void SetConfirmOverwrite(bool on) override;

    // ---- pictures, saving and the browser (mdpictures.cpp) ----
    void OpenPictureFile(const QString& fileName, bool showProgress) override;
    // The retoucher takes a new picture only on the "Retouch" page; on any
    // other page the retouch region is dropped.
    void ShowPicture(const JpegImage& graphic, int kind, bool keepRetouch, bool forceLayout) override;
    void SetJpegOptions(JpegImage& image) const override;
    void Other1Click() override;  // "Save As..."
    void SavePictureJpeg(qint32 number);
    // The contact-sheet composer's sheet-full callback.
    void SaveContactSheet();
    void DeleteSelectedDiskPictures1Click();
    void Find1Click();
    bool PageControl2keydown(int key) override;
    void SelectAll1Click();
    void SelectNone1Click();
    void InvertSelection1Click();

    // ---- the "Resize" page (mdresize.cpp) ----
    void pagecontrol1Change() override;
    void tabcorrectionEnter();
    void TrackBar5Change();  // the quality slider's caption
    // "Apply": the picture on display, read again from its file, resized to
    // the chosen size and compressed at the chosen quality.
    void Button9Click();
    static QString SizeText(qint64 bytes);
    QComboBox* ComboBox6 = nullptr;   // size list
    QLabel* Label39 = nullptr;        // "JPEG Quality n %"
    QLabel* Label40 = nullptr;        // "Old size : "
    QLabel* Label48 = nullptr;        // "New size : "
    QPushButton* Button9 = nullptr;   // "Apply"
    QPushButton* Button10 = nullptr;  // "Revert"
    // The file size of the picture on display.
    qint32 ShownFileSize = 0;

    // The number a picture is saved under by default; 0 after start-up and
    // after each opening.
    qint32 CurrentPictureNumber = 0;
    // The folders of the last picture and the last contact sheet saved with
    // "Save As" (empty until then), and the save dialog's starting folder.
    QString LastPictureFolder;
    QString LastSheetFolder;
    QString SaveDialogFolder;
    // "Save As" file types: 1 JPEG, 2 AVI.
    static QStringList SaveFileTypes();

    // The stored side-page number of a page (-1 for none) and the page of a number.
    int StoredPageNumber(QWidget* page) const;
    QWidget* PageOfStoredNumber(int number) const;

    // The mailing-list form and the version check of the Help menu.
    tmdhelpforms HelpForms;

    QSplitter* Splitter1 = nullptr;
    QWidget* TabSheet4 = nullptr;      // "Disk"
    QWidget* TabSheet8 = nullptr;      // "Capture"
    QWidget* TabSheet10 = nullptr;     // "Retouch"
    QWidget* tabcorrection = nullptr;  // "Resize"

private:
    void buildPages();
    void buildResizePage();
    void buildCapturePage();
    void showImportStatus(const QString& text);
    void importTail(const QStringList& imported);
    void buildMenus();
    void buildToolBar();
    void popupMenu8Popup();
    void readRecordsAtStart(const QStringList& arguments);

    bool inDelete_ = false;
    std::unique_ptr<Tpreferences> preferences_;
};

} // namespace lumvane::md
