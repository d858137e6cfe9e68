#pragma once
// "Advanced Lumvane Parameters": the timed-capture settings the side page
// does not show (first picture time, picture number, output file and size,
// the cycle sound, FTP and the capture command, the quiet period and the
// connection type). It edits a working copy of the scheduler's settings and
// the shared records; OK checks every box before it stores anything, Cancel
// stores nothing.

#include "app/records/kx_records.h"
#include "app/records/subrecords.h"
#include "library/ui/dialogs/dialogkit.h"

#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace lumvane {

// The records the dialog edits.
struct tlumvaneadvrecords {
    tlumvanesettings& Settings;      // the working copy of the scheduler's settings
    kx::tcontactdata& ContactData;   // cycle sound
    kx::tautocapturedata& AutoCaptureData; // output size
    kx::tcapdata& CapData;           // quiet period and connection type
    kx::tftpconfigdata& FtpConfigData; // "Show FTP Progress"
};

class Tlumvaneadv : public TFixedDialog {
public:
    explicit Tlumvaneadv(QWidget* parent = nullptr);

    // Fills the controls from the records and shows the dialog; true after
    // OK (the records then hold the dialog's values). "Send picture using
    // FTP to remote host" is enabled only with ftpEnabled.
    bool Execute(const tlumvaneadvrecords& records, bool ftpEnabled);
    void OKBtnClick();
    void Button1Click(); // Now

    // The time of day in a box, in milliseconds since midnight, or nothing
    // when the text is no time of day.
    static std::optional<int> TimeOfDayIn(const QLineEdit& box);

    // Internet Preferences (the working copy is read again from the
    // scheduler afterwards), Firewall Parameters, the player of "Preview".
    std::function<void(tlumvanesettings& working)> InternetSettings;
    std::function<void()> FirewallSettings;
    std::function<void(const QString&)> PlaySound;
    // The open dialogs for the sound file and the program, starting at a
    // file name; they return the chosen file or empty (tests replace them).
    std::function<QString(const QString&)> ChooseSoundFile;
    std::function<QString(const QString&)> ChooseProgram;

    QLineEdit* MaskEdit1;   // first picture: time
    QLineEdit* MaskEdit2;   // first picture: date
    QPushButton* Button1;   // Now
    QSpinBox* SpinEdit1;    // next picture number
    QPushButton* Button2;   // Zero
    QLineEdit* Edit1;       // output file
    QComboBox* ComboBox1;   // output size
    QCheckBox* CheckBox1;   // Play Sound
    QLineEdit* Edit2;       // sound file
    QPushButton* Button3;   // Browse... (sound)
    QPushButton* Button4;   // Preview
    QCheckBox* CheckBox2;   // Send picture using FTP to remote host
    QCheckBox* CheckBox3;   // Show FTP Progress
    QPushButton* Button5;   // Internet Settings...
    QPushButton* Button6;   // Firewall Settings...
    QCheckBox* CheckBox4;   // Run Program
    QLineEdit* Edit3;       // program
    QPushButton* Button7;   // Browse... (program)
    QCheckBox* CheckBox5;   // Disable Lumvane between
    QLineEdit* MaskEdit3;   // quiet period start
    QLineEdit* MaskEdit4;   // quiet period end
    QRadioButton* RadioButton1; // Serial
    QRadioButton* RadioButton2; // USB and Serial
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    // The first picture time of the two boxes; 0 when either does not convert.
    datetime firstPictureTime() const;

    bool firstEdited_ = false;
    tlumvanesettings* working_ = nullptr;
};

} // namespace lumvane
