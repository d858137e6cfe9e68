#pragma once
// FTP publishing: each upload is one short connection. Dial the Internet
// connection when a dial-up entry is chosen, connect and log in, send, quit,
// and hang up only a line this program dialled itself. The main window owns
// one publisher; timed capture, AutoCapture and slide shows call its three
// senders, the Send Using FTP dialog its connect and hang-up steps.
//
// Nothing here writes a password: not in the FTP Progress list, not on the
// status line, not in an error text.

#include "app/records/kx_records.h"
#include "app/timedcapture/hostinfo.h"
#include "platform/net/dialup.h"
#include "platform/net/ftpclient.h"

#include <QString>

#include <functional>
#include <memory>

class QLabel;

namespace lumvane {

class tlumvanemanager;
class TFTPprogress;
class THostsetup;
class Tfirewallcfg;
class Tftpsend;

// The folder as it is sent: one leading "/" removed, and a "/" appended when
// the rest is longer than one character and does not end in one
// ("/pub/cam" gives "pub/cam/", "x" stays "x", "/" gives "").
QString FtpFolder(const QString& folder);
// The last part of a path: everything up to the last "/" or "\" removed.
QString LastPathPart(const QString& path);

// What the publisher works with: the main window's records, the live
// timed-capture settings, and the lines it writes to.
struct tftppublisherfields {
    kx::tftpconfigdata& FtpConfigData;
    kx::tcontactdata& ContactData;
    kx::textradata& ExtraData;
    tlumvanemanager& LumvaneManager;
    // The main window's status line (the progress routine with position 0).
    std::function<void(const QString& text)> ShowStatus;
    QLabel* TimedCaptureLine = nullptr;  // Label12
    QLabel* AutoCaptureLine = nullptr;   // Label37
    QLabel* DescriptionLine = nullptr;   // Label9, the picture description
};

class tftppublisher {
public:
    explicit tftppublisher(tftppublisherfields fields);
    ~tftppublisher();
    tftppublisher(const tftppublisher&) = delete;
    tftppublisher& operator=(const tftppublisher&) = delete;

    const tftppublisherfields& Fields() const { return f_; }

    // ---- the FTP client and the dial-up component ----
    std::unique_ptr<TFTP> FtpClient;     // none until the first use
    std::unique_ptr<TDialUp> DialUpLink; // none until the first use
    bool DialledUp = false;              // this program dialled the line that is up
    int DialUpState = 0;                 // of the active connection last reported; 0 none
    // How long the FTP server may stay silent (the client's time-out).
    qint64 FtpTimeoutMs = 60000;

    // Makes sure the FTP client exists.
    void CreateFtpClient();
    // Creates the dial-up component once. Raises "There is a problem with
    // Dial-Up Networking." when that fails.
    void CreateDialUp();
    // The client's firewall from a settings record: its settings when the
    // firewall is used, else none.
    void ApplyFirewall(const kx::tftpconfigdata& config);

    // Optional dialling, connect, login, folder and binary mode. False only
    // when dialling failed without "Show FTP Progress"; other failures raise.
    bool FtpConnect(const QString& host, const QString& userName, const QString& password, const QString& folder);
    // Ends the FTP connection, hangs up a line this program dialled, hides
    // the FTP Progress window.
    void FtpHangUp();
    // Adds a line to the FTP Progress list (with "Show FTP Progress" on; a
    // line equal to the last one is not added again).
    void FtpLog(const QString& text);
    // The client's error handler: with "Show FTP Progress" on, the error and
    // the client's state in a row of message boxes.
    void FtpErrorEvent(FtpErrorArgs& error);

    // ---- the senders ----
    // A timed-capture picture: remote name from the output file of the
    // timed-capture settings, else the local name; sent only while a run is
    // on; a connect error ends the run when one is on.
    void FtpSendLumvane(const QString& localFile);
    // An AutoCapture picture under its own name; connect errors are shown,
    // not raised.
    void FtpSendCapture(const QString& localFile);
    // A slide-show picture under the given remote name; the send flag of a
    // host information file is not looked at.
    void FtpSendSlide(const QString& localFile, const QString& remoteName);

    // The status line once a send of the Send Using FTP dialog has ended:
    // sent, stopped, or the failure (empty when there was none).
    void SendEnded(const QString& remoteName, const QString& failure, bool stopped);
    // The status text of the last failed upload since ForgetFailure; empty
    // when none failed.
    const QString& LastFailure() const { return lastFailure_; }
    void ForgetFailure() { lastFailure_.clear(); }
    // The description line shows the address of each upload; this puts
    // back what it showed before, unless something else has been shown
    // there since the last address.
    void PutBackDescription();

    // The destination of an upload: the host information file when the
    // settings choose one (raising "Error loading Host Information File : "
    // and its name when it is invalid), else the timed-capture settings.
    thostinfo Destination();

    // ---- windows ----
    TFTPprogress& Progress() { return *progress_; }
    Tfirewallcfg& Firewallcfg() { return *firewallcfg_; }
    // Internet Preferences, created on first use; true after OK.
    bool RunInternetPreferences();
    // Both created on first use and kept.
    THostsetup& Hostsetup();
    Tftpsend& Ftpsend();
    // Opens Internet Preferences as the main window's menu does (the Send
    // Using FTP dialog's button); RunInternetPreferences when not set.
    std::function<void()> OpenInternetPreferences;

private:
    enum class Sender { Lumvane, Capture, Slide };
    void send(Sender sender, const QString& localFile, const QString& slideRemote);
    void setLine(QLabel* line, const QString& text);
    void routeClientEvents();

    void showAddress(const QString& address);

    tftppublisherfields f_;
    QString lastFailure_;
    QString shownAddress_;       // the address on the description line; empty when none
    QString descriptionBefore_;  // what the line showed before it
    std::unique_ptr<TFTPprogress> progress_;
    std::unique_ptr<Tfirewallcfg> firewallcfg_;
    std::unique_ptr<THostsetup> hostsetup_;
    std::unique_ptr<Tftpsend> ftpsend_;
};

} // namespace lumvane
