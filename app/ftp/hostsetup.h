#pragma once
// Internet Preferences: how uploads reach the Internet (the network the
// computer has, or a dial-up entry with the entry's own login or another
// one), where they go (these details, or a host information file), and
// whether the FTP Progress window is shown. Only OK writes the settings;
// the destination goes to the timed-capture settings.

#include "library/ui/dialogs/dialogkit.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace lumvane {

class tftppublisher;

class THostsetup : public TFixedDialog {
public:
    explicit THostsetup(tftppublisher& owner, QWidget* parent = nullptr);

    // True after OK.
    bool Execute();

    // Fills the entry list from the dial-up service and selects the stored entry.
    void ReadEntries();
    void Button1Click(); // Browse...
    // The file dialog of "Browse...": the chosen file, empty when cancelled.
    std::function<QString()> BrowseDialog;

    QGroupBox* GroupBox1;        // Connection to the Internet
    QRadioButton* RadioButton1;  // Network Connection
    QRadioButton* RadioButton2;  // Dial-Up Connection using
    QComboBox* ComboBox1;        // the phone-book entries
    QRadioButton* RadioButton3;  // Use Default ISP Username
    QRadioButton* RadioButton4;  // Use this Username
    QLineEdit* Edit1;            // ISP user name
    QLineEdit* Edit2;            // ISP password
    QGroupBox* GroupBox2;        // Remote Host to send files to
    QRadioButton* RadioButton5;  // Use these details :
    QLabel* Label2;              // Hostname :
    QLabel* Label3;              // Directory :
    QLabel* Label4;              // Username :
    QLabel* Label5;              // Password :
    QLineEdit* Edit3;            // host
    QLineEdit* Edit4;            // directory
    QLineEdit* Edit5;            // user name
    QLineEdit* Edit6;            // password
    QRadioButton* RadioButton6;  // Use Host Information File
    QLineEdit* Edit7;            // host information file
    QPushButton* Button1;        // Browse...
    QGroupBox* GroupBox3;        // FTP Progress
    QCheckBox* CheckBox1;        // Show FTP Progress
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    void DetailsChosen();
    void saveSettings();

    tftppublisher& owner_;
    int storedEntry_ = -1;
};

} // namespace lumvane
