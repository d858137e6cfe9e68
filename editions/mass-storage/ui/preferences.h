#pragma once
// Tpreferences, "Preferences": MD-Lumvane's one settings dialog. Five tabs
// edit the import settings, the picture folder and naming rules, the
// contact-sheet and printing layouts, the JPEG settings and a few
// confirmations, all fields of the main window's records; only OK writes
// them back.

#include "editions/mass-storage/naming/md_filenames.h"
#include "editions/mass-storage/records/md_records.h"
#include "library/ui/dialogs/dialogkit.h"
#include "library/ui/printdialogparts.h"

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;

namespace lumvane::md {

class Tpreferences : public TFixedDialog {
public:
    // names: the main window's naming rules, over its import settings (the
    // example name is built with them).
    explicit Tpreferences(tmdfilenamer& names, QWidget* parent = nullptr);
    ~Tpreferences() override;

    // Fills the dialog from the records, shows it and, on OK, writes every
    // field back; true for OK. The two margins are first kept within their
    // limits in the records themselves (also when the user cancels).
    bool EditSettings(tconfigdata& config, tdiskmandata& diskMan, tcontactdata& contact,
                      tautocapturedata& autoCapture, tcardcapturedata& cardCapture);

    void ShowExampleFileName();
    void ShowPicturesPerPage();
    void Button1Click(); // "Locate..."
    void Button2Click(); // "Browse..." of the picture folder root
    void Button5Click(); // "Browse..." of the wave file
    void TrackBar4Change();
    void OKBtnClick();

    // True when text can be a file-name prefix: no path separator, no "..",
    // no control character.
    static bool UsablePrefix(const QString& text);
    // The drive letter the drive box shows, 0 for none.
    uint8_t ShownDrive() const;

    // The folder chooser starting at a folder (empty when cancelled), the
    // wave-file chooser, the printer set-up and the help page; tests put
    // their own here.
    std::function<QString(const QString&)> ChooseFolder;
    std::function<QString()> ChooseWaveFile;
    std::function<void()> PrinterSetup;
    std::function<void()> OpenHelp;

    QTabWidget* PageControl1;
    // "Camera Capture"
    TDriveComboBox* DriveComboBox1;
    QPushButton* Button1;       // Locate...
    QRadioButton* RadioButton1; // delete: Yes
    QRadioButton* RadioButton2; // delete: No
    QRadioButton* RadioButton3; // print: Yes
    QRadioButton* RadioButton4; // print: No
    QPushButton* Button6;       // Printer Setup...
    QRadioButton* RadioButton5; // contact sheets: Yes
    QRadioButton* RadioButton6; // contact sheets: No
    QCheckBox* CheckBox1;       // and Print them
    QRadioButton* RadioButton7; // keywords: Yes
    QRadioButton* RadioButton8; // keywords: No
    QRadioButton* RadioButton9; // Normal (DCF compliant)
    QRadioButton* RadioButton10; // Copy complete card
    QCheckBox* CheckBox2;       // Play sound after capture
    QLineEdit* Edit2;           // wave file
    QPushButton* Button5;
    // "Saving Pictures"
    QLineEdit* Edit1;           // picture folder root
    QPushButton* Button2;
    QCheckBox* CheckBox3;       // Create Monthly Folder
    QComboBox* ComboBox2;       // month format
    QCheckBox* CheckBox4;       // Create Daily Folder
    QComboBox* ComboBox1;       // day format
    QRadioButton* RadioButton11; // Camera filename
    QRadioButton* RadioButton12; // prefix + NNN.jpg
    QLineEdit* Edit3;           // prefix
    QRadioButton* RadioButton13; // Day + NNN.jpg
    TPathLabel* Label10;        // the example name
    // "Contact Sheets"
    QSpinBox* SpinEdit1;        // width
    QSpinBox* SpinEdit2;        // height
    QSpinBox* SpinEdit3;        // columns
    QSpinBox* SpinEdit4;        // rows
    QLabel* Label20;            // total
    QSlider* TrackBar1;         // margin
    QCheckBox* CheckBox5;       // Picture Title
    QCheckBox* CheckBox6;       // Filename
    QCheckBox* CheckBox7;       // File Size
    QPushButton* Button3;       // Font...
    QCheckBox* CheckBox8;       // Print Borders
    QCheckBox* CheckBox9;       // AutoSave when sheet full
    QCheckBox* CheckBox10;      // AutoPrint when sheet full
    // "Printing"
    QSpinBox* SpinEdit5;        // rows
    QSpinBox* SpinEdit6;        // columns
    QLabel* Label30;            // total
    QSlider* TrackBar2;         // margin
    QCheckBox* CheckBox11;      // Print Borders
    QCheckBox* CheckBox12;      // Print Titles
    QPushButton* Button4;       // Font...
    QPushButton* Button7;       // Printer Setup...
    // "Other"
    QSlider* TrackBar4;         // JPEG quality
    QLabel* Label40;            // "n %"
    QCheckBox* CheckBox13;      // Progresive JPEG
    QCheckBox* CheckBox14;      // Confirm before deleting files
    QCheckBox* CheckBox15;      // Confirm before overwriting files
    QCheckBox* CheckBox16;      // Run AutoCapture on startup
    QPushButton* OKBtn;
    QPushButton* Button8;       // Help
    QPushButton* CancelBtn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCaptureTab(QWidget* tab);
    void buildSavingTab(QWidget* tab);
    void buildContactTab(QWidget* tab);
    void buildPrintingTab(QWidget* tab);
    void buildOtherTab(QWidget* tab);
    void reloadDrives();
    void selectDrive(QChar letter);
    // The naming scheme of the chosen naming control.
    int32_t chosenScheme() const;

    tmdfilenamer& names_;
    std::unique_ptr<printui::FontChoice> contactFont_;
    std::unique_ptr<printui::FontChoice> printFont_;
    uint8_t notedDrive_ = 0;
};

} // namespace lumvane::md
