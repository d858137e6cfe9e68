/*
 * Runs the Send Using FTP dialog over a list of files, one at a time, with a position starting at
 * 1. Send This File, Skip This File and Send All Files move through the list while the current
 * names are shown. Sending uses the owning publisher's firewall, connect, log and hang-up steps. A
 * connection is kept between files, made again when lost, and hung up when the dialog closes.
 * Cancel closes the dialog when idle and otherwise stops the send; the send loops check the stop
 * flag after each call returns.
 */
#include "app/ftp/ftpsend.h"

#include "app/ftp/ftppublisher.h"
#include "app/ftp/ftpwidgets.h"
#include "app/timedcapture/lumvaneconf.h"
#include "platform/clock.h"
#include "platform/net/ftpclient.h"
#include "platform/prompt.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace lumvane {

namespace {

// How often a cancel looks whether the client has become idle.
constexpr qint64 kBusyPollMs = 200;

// The message of the failure being handled (called inside a catch block).
QString failureInFlight()
{
    try {
        // Rethrowing inside a handler raises the exception being handled again so its type can be
        // tested; with no exception in flight, throw; calls std::terminate.
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

Tftpsend::Tftpsend(tftppublisher& owner, QWidget* parent)
    : TFixedDialog("ftpsend", QStringLiteral("Send Using FTP"), 440, 330, parent), owner_(owner)
{
    GroupBox1 = Place<QGroupBox>(this, "GroupBox1", QRect(8, 8, 424, 152), QStringLiteral(" Host Information "));
    PlaceLabel(GroupBox1, "Label1", QRect(12, 22, 84, 22), QStringLiteral("Host :"));
    Edit1 = PlaceEdit(GroupBox1, "Edit1", QRect(100, 22, 312, 22), 255);
    PlaceLabel(GroupBox1, "Label2", QRect(12, 50, 84, 22), QStringLiteral("Username :"));
    Edit2 = PlaceEdit(GroupBox1, "Edit2", QRect(100, 50, 150, 22), 255);
    PlaceLabel(GroupBox1, "Label3", QRect(12, 78, 84, 22), QStringLiteral("Password :"));
    Edit3 = PlacePasswordEdit(GroupBox1, "Edit3", QRect(100, 78, 150, 22), 40);
    PlaceLabel(GroupBox1, "Label4", QRect(12, 106, 84, 22), QStringLiteral("Directory :"));
    Edit4 = PlaceEdit(GroupBox1, "Edit4", QRect(100, 106, 312, 22), 255);
    Button4 = PlaceButton(GroupBox1, "Button4", QRect(262, 48, 150, 25), QStringLiteral("Internet Preferences..."));

    GroupBox2 = Place<QGroupBox>(this, "GroupBox2", QRect(8, 166, 424, 84), QString());
    PlaceLabel(GroupBox2, "Label5", QRect(12, 22, 84, 22), QStringLiteral("Local File :"));
    Edit5 = PlaceEdit(GroupBox2, "Edit5", QRect(100, 22, 312, 22), 32767);
    Edit5->setReadOnly(true);
    PlaceLabel(GroupBox2, "Label6", QRect(12, 50, 84, 22), QStringLiteral("Remote File :"));
    Edit6 = PlaceEdit(GroupBox2, "Edit6", QRect(100, 50, 312, 22), 255);

    Label7 = PlaceLabel(this, "Label7", QRect(8, 258, 424, 22), QString());
    Label7->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    Button1 = PlaceButton(this, "Button1", QRect(8, 294, 100, 25), QStringLiteral("Send This File"));
    skip = PlaceButton(this, "skip", QRect(116, 294, 100, 25), QStringLiteral("Skip This File"));
    Button3 = PlaceButton(this, "Button3", QRect(224, 294, 100, 25), QStringLiteral("Send All Files"));
    cancelbtn = PlaceButton(this, "cancelbtn", QRect(332, 294, 100, 25), QStringLiteral("Close"));

    OnClick(Button1, [this] { Button1Click(); });
    OnClick(skip, [this] { skipclick(); });
    OnClick(Button3, [this] { Button3Click(); });
    OnClick(cancelbtn, [this] { cancelbtnClick(); });
    OnClick(Button4, [this] { Button4Click(); });
}

void Tftpsend::Execute(const QStringList& files, const thostinfo& destination, const kx::tftpconfigdata& settings,
                       TFTP& control)
{
    // State is reset for each run, so nothing from an earlier list carries over.
    connected_ = false;
    files_ = files;
    control_ = &control;
    settings_ = settings;
    position_ = 1;
    SetSending(false);
    if (files_.isEmpty()) {
        warningBox(QStringLiteral("There are no files to send"));
        return;
    }
    // With no host in the destination, the fields keep what the dialog showed last time.
    if (!destination.host.isEmpty()) {
        Edit1->setText(destination.host);
        Edit2->setText(destination.userName);
        Edit3->setText(destination.password);
        Edit4->setText(destination.directory);
    }
    Label7->clear();
    ShowFile(1);
    exec();
    // A connection made by this dialog is ended once it closes, however it was closed.
    if (connected_)
        owner_.FtpHangUp();
    connected_ = false;
}

void Tftpsend::ShowFile(int n)
{
    position_ = n;
    // Example: with 3 files, n = 4 is past the end, so the send and skip buttons are disabled and
    // "All files sent" is shown.
    const bool past = n > files_.size();
    for (QPushButton* b : {Button1, skip, Button3})
        b->setEnabled(!past);
    if (past) {
        Label7->setText(QStringLiteral("All files sent"));
        return;
    }
    GroupBox2->setTitle(QStringLiteral(" File #%1 of %2 to send ").arg(n).arg(files_.size()));
    const QString& file = files_.at(n - 1);
    Edit5->setText(file);
    Edit6->setText(LastPathPart(file));
}

void Tftpsend::SetSending(bool on)
{
    sending_ = on;
    // Past the end, the buttons stay disabled when a send finishes.
    if (position_ <= files_.size())
        for (QPushButton* b : {Button1, skip, Button3})
            b->setEnabled(!on);
    cancelbtn->setText(on ? QStringLiteral("Stop FTP") : QStringLiteral("Close"));
}

void Tftpsend::SendCurrent()
{
    const QString local = files_.at(position_ - 1);
    const QString remote = Edit6->text();
    Label7->setText(QStringLiteral("ftp://") + Edit1->text() + QStringLiteral(":21/") + FtpFolder(Edit4->text()) +
                    remote.mid(remote.lastIndexOf(QLatin1Char('\\')) + 1) + QStringLiteral(";TYPE=I"));
    control_->Blocking = true;
    owner_.ApplyFirewall(settings_);
    Label7->setText(QStringLiteral("Sending file ") + local);
    struct ClearStatus {
        QLabel* line;
        // Clears the status line on every way out of the send, exceptions included.
        ~ClearStatus() { line->clear(); }
    } clear{Label7};

    // A connection lost since the last file is made again.
    if (!connected_ || control_->State() != ftpConnected) {
        connected_ = false;
        try {
            owner_.FtpConnect(Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text());
        } catch (...) {
            // A line dialled for the failed connection goes down again.
            owner_.FtpHangUp();
            owner_.SendEnded(remote, failureInFlight(), stop_);
            // A failed connect after Stop is reported as stopped and not raised.
            if (stop_)
                return;
            throw;
        }
        connected_ = true;
    }
    // A stop made while connecting ends here, before any data is sent.
    if (stop_) {
        owner_.SendEnded(remote, QString(), true);
        return;
    }
    owner_.FtpLog(QStringLiteral("SENDING (local) ") + local + QStringLiteral(" (remote) ") + remote);
    try {
        control_->FtpSendFile(local, remote);
    } catch (...) {
        // The next send starts on a new connection.
        owner_.FtpHangUp();
        connected_ = false;
        owner_.SendEnded(remote, failureInFlight(), stop_);
        throw;
    }
    // A stop made during the transfer reports the file as stopped rather than sent.
    owner_.SendEnded(remote, QString(), stop_);
}

void Tftpsend::Button1Click()
{
    SetSending(true);
    stop_ = false;
    try {
        SendCurrent();
    } catch (...) {
        // The buttons are enabled again before the failure goes on to the caller.
        SetSending(false);
        throw;
    }
    SetSending(false);
    // After a stop the same file stays current, so it can be sent again.
    if (!stop_)
        ShowFile(position_ + 1);
}

void Tftpsend::skipclick() { ShowFile(position_ + 1); }

void Tftpsend::Button3Click()
{
    SetSending(true);
    stop_ = false;
    try {
        // Each pass sends the current file and moves on. A failure ends the loop with its file
        // still current.
        while (position_ <= files_.size()) {
            SendCurrent();
            if (stop_)
                break;
            ShowFile(position_ + 1);
        }
    } catch (...) {
        SetSending(false);
        throw;
    }
    SetSending(false);
}

void Tftpsend::cancelbtnClick()
{
    stop_ = true;
    if (!sending_) {
        TFixedDialog::reject();
        return;
    }
    // The error handler is removed first, so cancelling raises no error boxes. The loop then lets
    // events run in 200 ms steps until the client is idle.
    control_->OnError = nullptr;
    control_->FtpCancel();
    while (control_->Busy())
        pumpMessagesFor(kBusyPollMs, {});
    SetSending(false);
}

void Tftpsend::reject()
{
    // Escape and the window's close button do what the cancel button does.
    cancelbtnClick();
}

void Tftpsend::Button4Click()
{
    if (owner_.OpenInternetPreferences)
        owner_.OpenInternetPreferences();
    else
        owner_.RunInternetPreferences();
    // The fields are refilled from the timed-capture settings whether or not the preferences were
    // confirmed, replacing a destination from a host information file.
    const tlumvanesettings& s = owner_.Fields().LumvaneManager.Settings;
    Edit1->setText(s.ftpHost.text());
    Edit2->setText(s.ftpUserName.text());
    Edit3->setText(s.ftpPassword.text());
    Edit4->setText(s.ftpFolder.text());
}

} // namespace lumvane
