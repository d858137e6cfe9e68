#pragma once
// `Tlumvaneadv` "Advanced Lumvane Parameters" of FN-Lumvane: the rest of the
// timed-capture settings: when the first picture is taken, the next picture
// number, a fixed output file, a sound before each cycle, FTP after each
// cycle, a program run on each picture and a quiet period. It edits a copy
// of the scheduler's settings and the shared records it is given; OK checks
// every field before it stores any, so a field that does not convert keeps
// the dialog open and changes nothing.

#include "editions/fuji/records/fn_records.h"
#include "library/ui/dialogs/dialogkit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

#include <functional>
#include <optional>

namespace lumvane::fn {

// Times and dates as the dialog shows them: "hh:mm:ss" and "dd/mm/yy".
QString TimeText(datetime value);
QString DateText(datetime value);
// A time of day typed in a box ("h:mm" or "h:mm:ss"), as the fraction of a
// day; nothing when the text is no time of day.
std::optional<datetime> TimeOfDay(const QString& text);
// A date "dd/mm/yy" (years 00..99 of this century), as days; nothing when
// the text is no date.
std::optional<datetime> DateOfText(const QString& text);

class Tlumvaneadv : public TFixedDialog {
public:
    explicit Tlumvaneadv(QWidget* parent = nullptr);

    // Shows the dialog over the settings; true after OK, which has stored
    // every control back. ftpAllowed enables "Send picture using FTP to
    // remote host".
    bool Execute(tlumvanesettings& settings, tcontactdata& contact, tftpconfigdata& ftp, tcapdata& cap,
                 bool ftpAllowed);

    // "Internet Settings...": runs Internet Preferences and then puts the
    // scheduler's settings (which that dialog changes) into the settings
    // the dialog edits.
    std::function<void(tlumvanesettings& settings)> InternetSettings;
    // "Firewall Settings...".
    std::function<void(tftpconfigdata& ftp)> FirewallSettings;
    // The open dialog of the two "Browse..." buttons (tests put their own
    // here): filter, start folder; returns the file, empty when cancelled.
    std::function<QString(const QString& filter, const QString& start)> ChooseFile;

    // ---- controls, by component name ----
    QLineEdit* MaskEdit1 = nullptr;   // first picture time
    QLineEdit* MaskEdit2 = nullptr;   // first picture date
    QPushButton* Button1 = nullptr;   // "Now"
    QSpinBox* SpinEdit1 = nullptr;    // next picture number
    QPushButton* Button2 = nullptr;   // "Zero"
    QLineEdit* Edit2 = nullptr;       // output file
    QCheckBox* CheckBox3 = nullptr;   // "Play Sound"
    QLineEdit* Edit3 = nullptr;       // sound file
    QPushButton* Button3 = nullptr;   // "Browse..." (sound)
    QPushButton* Button4 = nullptr;   // "Preview"
    QCheckBox* CheckBox1 = nullptr;   // "Send picture using FTP to remote host"
    QCheckBox* CheckBox4 = nullptr;   // "Show FTP Progress"
    QPushButton* Button5 = nullptr;   // "Internet Settings..."
    QPushButton* Button6 = nullptr;   // "Firewall Settings..."
    QCheckBox* CheckBox2 = nullptr;   // "Run Program"
    QLineEdit* Edit1 = nullptr;       // program
    QPushButton* Button7 = nullptr;   // "Browse..." (program)
    QCheckBox* CheckBox5 = nullptr;   // "Disable Lumvane between"
    QLineEdit* Edit4 = nullptr;       // quiet period start
    QLineEdit* Edit5 = nullptr;       // quiet period end
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // ---- handlers ----
    void Button1Click(); // "Now"
    void Button4Click(); // "Preview"
    void OKBtnClick();

private:
    tlumvanesettings* settings_ = nullptr;
    tcontactdata* contact_ = nullptr;
    tftpconfigdata* ftp_ = nullptr;
    tcapdata* cap_ = nullptr;
    bool firstTimeEdited_ = false;
    bool filling_ = false;
};

} // namespace lumvane::fn
