#pragma once
// Send Using FTP: walks through the files chosen in the disk browser one by
// one; each can be sent (under a remote name the user may change), skipped,
// or sent with all the files after it. All uploads of one opening share one
// FTP connection, ended when the dialog closes.

#include "app/records/kx_records.h"
#include "app/timedcapture/hostinfo.h"
#include "library/ui/dialogs/dialogkit.h"

#include <QStringList>

class QGroupBox;
class QLabel;
class QLineEdit;

namespace lumvane {

class TFTP;
class tftppublisher;

class Tftpsend : public TFixedDialog {
public:
    explicit Tftpsend(tftppublisher& owner, QWidget* parent = nullptr);

    // Runs the dialog over the files (full paths) to the destination, with
    // the firewall of the FTP settings.
    void Execute(const QStringList& files, const thostinfo& destination, const kx::tftpconfigdata& settings,
                 TFTP& control);

    void Button1Click();   // Send This File
    void skipclick();      // Skip This File
    void Button3Click();   // Send All Files
    void cancelbtnClick(); // Close / Stop FTP
    void Button4Click();   // Internet Preferences...
    void reject() override;

    int Position() const { return position_; }
    bool Connected() const { return connected_; }
    bool Sending() const { return sending_; }

    QGroupBox* GroupBox1; // Host Information
    QLineEdit* Edit1;     // Host
    QLineEdit* Edit2;     // Username
    QLineEdit* Edit3;     // Password
    QLineEdit* Edit4;     // Directory
    QPushButton* Button4; // Internet Preferences...
    QGroupBox* GroupBox2; // the file in hand
    QLineEdit* Edit5;     // Local File (read-only)
    QLineEdit* Edit6;     // Remote File
    QLabel* Label7;       // status line
    QPushButton* Button1;
    QPushButton* skip;
    QPushButton* Button3;
    QPushButton* cancelbtn;

private:
    void ShowFile(int n);
    void SetSending(bool on);
    void SendCurrent();

    tftppublisher& owner_;
    QStringList files_;
    int position_ = 1;
    kx::tftpconfigdata settings_{};
    TFTP* control_ = nullptr;
    bool connected_ = false;
    bool sending_ = false;
    bool stop_ = false;
};

} // namespace lumvane
