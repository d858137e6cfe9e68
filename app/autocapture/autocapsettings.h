#pragma once
// The two AutoCapture settings dialogs: "AutoCapture Settings for serial
// port captures" and "USB / Card Autocapture Settings". Each fills its
// controls from the records it is given and writes them back only on OK.

#include "app/records/kx_records.h"
#include "library/ui/dialogs/dialogkit.h"

#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace lumvane {

class Tautocapturesettings : public TFixedDialog {
public:
    explicit Tautocapturesettings(QWidget* parent = nullptr);

    // True after OK (the record then holds the dialog's values).
    bool Execute(kx::tautocapturedata& data);
    void OKBtnClick();

    // The main window's commands behind "Internet Setup...", "Printer
    // Setup..." and "Page Setup...", and the player of "Preview".
    std::function<void()> InternetSetup;
    std::function<void()> PrinterSetup;
    std::function<void()> PageSetup;
    std::function<void(const QString&)> PlaySound;
    // The "WAV Files|*.wav" open dialog, starting at a file name; returns the
    // chosen file or empty (tests replace it).
    std::function<QString(const QString&)> ChooseSoundFile;

    QCheckBox* CheckBox1;  // Save Thumbnail
    QCheckBox* CheckBox2;  // Delete Picture from Camera
    QCheckBox* CheckBox3;  // Send Picture using FTP
    QCheckBox* CheckBox10; // Print Picture
    QPushButton* Button9;
    QPushButton* Button10;
    QPushButton* Button11;
    QCheckBox* CheckBox4;  // separate files
    QRadioButton* RadioButton1;
    QLineEdit* Edit5;
    QRadioButton* RadioButton2;
    QCheckBox* CheckBox11; // CAM format
    QCheckBox* CheckBox5;  // single output file
    QLineEdit* Edit6;
    QComboBox* ComboBox5;
    std::array<QCheckBox*, 4> SoundChecks;   // CheckBox6..CheckBox9
    std::array<QLineEdit*, 4> SoundEdits;    // Edit1..Edit4
    std::array<QPushButton*, 4> BrowseButtons;  // Button1, 3, 5, 7
    std::array<QPushButton*, 4> PreviewButtons; // Button2, 4, 6, 8
    QCheckBox* CheckBox12; // Run AutoCapture when program starts
    QCheckBox* CheckBox13; // Run minimized
    QCheckBox* CheckBox14; // Stop when all pictures captured
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};

class Tusbautocapsettings : public TFixedDialog {
public:
    explicit Tusbautocapsettings(QWidget* parent = nullptr);

    // True after OK (both records then hold the dialog's values).
    bool Execute(kx::tautocapturedata& data, kx::tconfigdata& config);
    void RadioButton7Click();
    void Button1Click(); // Locate...
    void Button2Click(); // Change...

    // The folder-selection dialog starting at a folder; returns the chosen
    // folder or empty (tests replace it).
    std::function<QString(const QString&)> ChooseFolder;

    TDriveComboBox* DriveComboBox1;
    QPushButton* Button1;
    QRadioButton* RadioButton6; // Copy complete card
    QRadioButton* RadioButton7; // Only pictures
    QLabel* Label1;             // output folder
    QPushButton* Button2;
    QCheckBox* CheckBox1;       // Create daily folder
    QGroupBox* GroupBox4;       // Filenames for saving pictures
    QRadioButton* RadioButton3; // Original filename
    QRadioButton* RadioButton1;
    QLineEdit* Edit5;
    QLabel* Label5;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton4; // delete: Yes
    QRadioButton* RadioButton5; // delete: No
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    // The drive letter chosen, 0 for none.
    int chosenDrive() const;
    kx::tconfigdata config_{};
};

} // namespace lumvane
