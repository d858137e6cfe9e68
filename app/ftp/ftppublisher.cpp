/*
 * Implements the upload path behind the three senders. send takes the destination from a host
 * information file or the timed-capture settings, builds the remote folder and name, creates the
 * FTP client on first use and applies the firewall. FtpConnect then dials when a dial-up entry is
 * chosen, connects to port 21, logs in, changes folder and sets binary mode. After the file is
 * sent, FtpHangUp quits and hangs up only a line this program dialled. Each step and client event
 * goes to the FTP Progress list through FtpLog, and the last failure is kept in lastFailure_.
 */
#include "app/ftp/ftppublisher.h"

#include "app/ftp/firewallcfg.h"
#include "app/ftp/ftpprogress.h"
#include "app/ftp/ftpsend.h"
#include "app/ftp/hostsetup.h"
#include "app/timedcapture/lumvaneconf.h"
#include "platform/clock.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "platform/guard.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>

namespace lumvane {

namespace {

// Dial-up lines on their way up are asked after this often, this many times.
constexpr int kDialWaitRounds = 13;
// At most 13 waits of 5 seconds, so a line still coming up gets about 65 seconds before FtpConnect
// gives up.
constexpr qint64 kDialWaitMs = 5000;

// Restores the cursor at the end of a scope.
struct HourGlass {
    // Used as a local, so the cursor is restored even when the guarded code throws.
    HourGlass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourGlass() { QGuiApplication::restoreOverrideCursor(); }
};

QString failureText(const QString& why) { return QStringLiteral("Error sending picture with FTP : ") + why; }

} // namespace

QString FtpFolder(const QString& folder)
{
    QString rest = folder.startsWith(QLatin1Char('/')) ? folder.mid(1) : folder;
    if (rest.size() > 1 && !rest.endsWith(QLatin1Char('/')))
        rest += QLatin1Char('/');
    return rest;
}

QString LastPathPart(const QString& path)
{
    // Both separators count, so "C:\pics\a.jpg" and "pics/a.jpg" both give "a.jpg". With neither
    // present, lastIndexOf gives -1 and mid(0) returns the whole path.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

tftppublisher::tftppublisher(tftppublisherfields fields)
    : f_(std::move(fields)), progress_(std::make_unique<TFTPprogress>()),
      firewallcfg_(std::make_unique<Tfirewallcfg>())
{
}

tftppublisher::~tftppublisher() = default;

THostsetup& tftppublisher::Hostsetup()
{
    // Created on first use with this publisher as its owner, then reused, so the dialog's contents
    // last between openings.
    if (!hostsetup_)
        hostsetup_ = std::make_unique<THostsetup>(*this);
    return *hostsetup_;
}

Tftpsend& tftppublisher::Ftpsend()
{
    if (!ftpsend_)
        ftpsend_ = std::make_unique<Tftpsend>(*this);
    return *ftpsend_;
}

bool tftppublisher::RunInternetPreferences() { return Hostsetup().Execute(); }

void tftppublisher::CreateFtpClient()
{
    // An existing client is kept, so a later change to FtpTimeoutMs reaches only a client created
    // afterwards.
    if (FtpClient)
        return;
    HourGlass wait;
    FtpClient = std::make_unique<TFTP>();
    FtpClient->TimeoutMs = FtpTimeoutMs;
}

void tftppublisher::CreateDialUp()
{
    if (DialUpLink)
        return;
    try {
        // The link is stored in DialUpLink only after its handlers and mode are set. When
        // construction throws, DialUpLink stays empty and the next call tries again.
        auto link = std::make_unique<TDialUp>(makeDialUpBackend());
        // FtpConnect resets DialUpState to 0 and reads it right after GetConnections, so it stays
        // 0 unless this handler reports a connection.
        link->OnActiveConnection = [this](const QString&, int status, const QString&, const QString&, const QString&,
                                          const QString&) { DialUpState = status; };
        link->OnError = [this](int, const QString& message) { f_.ShowStatus(message); };
        link->DialMode = TDialUp::dmSync;
        if (Edition::isFN() && !link->Available())
            showMessage(QStringLiteral("There is a problem with Dial-Up Networking. Dial-Up functions will not be "
                                       "available. Contact Tarnholt if you need help"));
        DialUpLink = std::move(link);
    } catch (...) {
        // Whatever construction throws is replaced by this one general message.
        throw Error(QStringLiteral("There is a problem with Dial-Up Networking."));
    }
}

void tftppublisher::ApplyFirewall(const kx::tftpconfigdata& config)
{
    FtpFirewall firewall;
    // With the firewall off, a default FtpFirewall replaces the client's earlier settings, so
    // values from an earlier upload never carry over.
    if (config.useFirewall) {
        firewall.Host = config.firewallHost.text();
        // Only 0 to 4 map to a mode. Any other stored value, such as 7 or -1, turns the mode off
        // while host, user and port are still set.
        firewall.Mode = config.firewallType >= 0 && config.firewallType <= 4
                            ? static_cast<FirewallMode>(config.firewallType)
                            : FirewallMode::Off;
        firewall.Password = config.firewallPassword.text();
        firewall.Port = config.firewallPort;
        firewall.UserName = config.firewallUserName.text();
    }
    FtpClient->Firewall = firewall;
}

void tftppublisher::FtpLog(const QString& text)
{
    // Empty texts are dropped, so events that leave no reply add nothing.
    if (f_.FtpConfigData.showFtpProgress && !text.isEmpty())
        progress_->AddLine(text);
}

void tftppublisher::routeClientEvents()
{
    TFTP& c = *FtpClient;
    // Every routed event logs the client's current reply. Because AddLine skips a line equal to
    // the last one, several events after one reply add it once.
    auto logReply = [this] { FtpLog(FtpClient->ReplyString()); };
    c.OnCancel = logReply;
    c.OnChangeDir = logReply;
    c.OnType_ = logReply;
    c.OnPrintDir = logReply;
    c.OnProtocolStateChanged = [logReply](int) { logReply(); };
    c.OnStateChanged = [logReply](int) { logReply(); };
    // Only the change to idle logs, when the finished command's reply is there.
    c.OnBusy = [logReply](bool busy) {
        if (!busy)
            logReply();
    };
    c.OnDocInput = nullptr;
}

bool tftppublisher::FtpConnect(const QString& host, const QString& userName, const QString& password,
                               const QString& folder)
{
    TFTP& client = *FtpClient;
    routeClientEvents();
    // showProgress also decides how dialling failures end: with it on they raise, with it off
    // FtpConnect returns false.
    const bool showProgress = f_.FtpConfigData.showFtpProgress != 0;
    if (showProgress) {
        progress_->Clear();
        progress_->show();
    }

    const int index = f_.ContactData.dialUpEntry;
    // A negative entry means no dial-up, so the connection goes over whatever line is already up.
    if (index >= 0) {
        CreateDialUp();
        DialledUp = false;
        DialUpState = 0;
        // A status of 0 after this means no line is up, so this program dials. Any other status
        // that is not connected means a line is coming up, and the code waits for it.
        DialUpLink->GetConnections();
        if (DialUpState == 0) {
            DialUpLink->GetEntries();
            // The entry is a 0-based index, so entry 2 needs at least 3 entries.
            if (DialUpLink->Entries.size() < index + 1)
                throw Error(QStringLiteral("Cannot find dial-up networking address entry"));
            const QString entry = DialUpLink->Entries.at(index);
            DialUpLink->Entry = entry;
            const bool ownLogin = f_.ExtraData.dialWithStoredLogin != 0;
            DialUpLink->UserName = ownLogin ? f_.FtpConfigData.dialUpUserName.text() : QString();
            DialUpLink->Password = ownLogin ? f_.FtpConfigData.dialUpPassword.text() : QString();
            const QString dialling = QStringLiteral("Dialing ") + entry + QStringLiteral("...");
            FtpLog(dialling);
            f_.ShowStatus(dialling);
            const int result = DialUpLink->Dial();
            // Cleared as soon as the dial returns, so the link's Password field no longer holds
            // it.
            DialUpLink->Password.clear();
            if (result != 0) {
                FtpLog(QStringLiteral("Error dialing ") + entry);
                f_.ShowStatus(QStringLiteral("Error dialing ") + entry + QStringLiteral("..."));
                if (!showProgress)
                    return false;
                throw Error(QStringLiteral("Error dialing connection : ") + entry);
            }
            // Recorded so that FtpHangUp hangs up only a line dialled here.
            DialledUp = true;
            FtpLog(QStringLiteral("Dialup connected"));
        } else if (DialUpState != dialStateConnected) {
            // Each round shows the status, lets queued events run, waits 5 seconds and asks again.
            // Connected ends the wait, disconnected fails at once, and round 13 fails for lack of
            // a line.
            for (int round = 0;; ++round) {
                if (round == kDialWaitRounds) {
                    FtpLog(QStringLiteral("Error getting connection"));
                    f_.ShowStatus(QStringLiteral("Error getting connection"));
                    if (showProgress)
                        throw Error(QStringLiteral("Error getting connection"));
                    return false;
                }
                f_.ShowStatus(QStringLiteral("Dial-up connection in progress..."));
                QCoreApplication::processEvents();
                clockService().sleepMs(kDialWaitMs);
                DialUpLink->GetConnections();
                if (DialUpState == dialStateConnected)
                    break;
                if (DialUpState == dialStateDisconnected) {
                    if (showProgress)
                        throw Error(QStringLiteral("Error dialing connection"));
                    return false;
                }
            }
        }
    }

    FtpLog(QStringLiteral("Connecting to FTP server"));
    f_.ShowStatus(QStringLiteral("Connecting to FTP server"));
    client.Blocking = true;
    try {
        // A connect exception is only logged. Success is judged by the client's state afterwards,
        // which also catches failures that raise nothing.
        client.FtpConnectHost(host, 21);
    } catch (const std::exception& e) {
        FtpLog(QString::fromUtf8(e.what()));
    }
    if (client.State() != ftpConnected) {
        FtpLog(QStringLiteral("Error connecting"));
        f_.ShowStatus(QStringLiteral("Error connecting"));
        throw Error(QStringLiteral("Error connecting to host : ") + host);
    }
    try {
        // Failures of this step are ignored; the login result decides.
        client.FtpAfterConnect();
    } catch (...) {
    }
    try {
        FtpLog(QStringLiteral("USER ") + userName);
        // Only the word PASS is logged, never the password.
        FtpLog(QStringLiteral("PASS"));
        client.FtpLogin(userName, password);
        // Folder, PWD and binary mode run only once login has put the protocol into the
        // transaction state. A failed CWD or TYPE is logged by the catch below and does not fail
        // the connect while that state holds.
        if (client.ProtocolState() == ftpTransaction) {
            if (!folder.isEmpty()) {
                FtpLog(QStringLiteral("CWD ") + folder);
                client.FtpChangeDir(folder);
            }
            FtpLog(QStringLiteral("PWD"));
            client.FtpPrintDir();
            FtpLog(QStringLiteral("TYPE I"));
            client.FtpSetType(ftpImage);
            f_.ShowStatus(QStringLiteral("Connected to FTP server"));
        }
    } catch (const std::exception& e) {
        FtpLog(QString::fromUtf8(e.what()));
    }
    if (client.ProtocolState() != ftpTransaction) {
        try {
            // The connection is quit before raising, ignoring errors, so a failed login does not
            // leave it open.
            client.FtpQuit();
        } catch (...) {
        }
        f_.ShowStatus(QStringLiteral("Error connecting to host"));
        throw Error(QStringLiteral("Error logging in to FTP server as user : ") + userName);
    }
    return true;
}

void tftppublisher::FtpHangUp()
{
    if (FtpClient) {
        try {
            FtpClient->FtpQuit();
        } catch (...) {
        }
    }
    const bool dialUp = f_.ContactData.dialUpEntry >= 0;
    // When a dial-up entry is chosen but the line was not dialled here, the line stays up and the
    // status line is not reset.
    if (!dialUp || DialledUp) {
        if (dialUp) {
            f_.ShowStatus(QStringLiteral("Hanging up connection"));
            try {
                // Creating the link covers the case where it was never made. Any failure here is
                // ignored, so the progress window is still hidden.
                CreateDialUp();
                DialUpLink->HangUp();
            } catch (...) {
            }
            DialledUp = false;
        }
        f_.ShowStatus(f_.LumvaneManager.Settings.running ? QStringLiteral("Lumvane Active") : QStringLiteral("Ready"));
    }
    progress_->hide();
}

void tftppublisher::FtpErrorEvent(FtpErrorArgs& error)
{
    // Without Show FTP Progress nothing is shown here; send still records the error's description
    // through its own handler.
    if (!f_.FtpConfigData.showFtpProgress)
        return;
    TFTP& client = *FtpClient;
    errorBox(QStringLiteral("Notified FTP Error: Code %1 - %2 (from %3)")
                 .arg(error.Number)
                 .arg(error.Description, error.Source));
    if (f_.FtpConfigData.useFirewall)
        errorBox(QStringLiteral("Firewall Status : ") + client.FirewallStatus());
    errorBox(QStringLiteral("Protocol state is ") + client.ProtocolStateString());
    errorBox(QStringLiteral("Reply  is ") + client.ReplyString());
    errorBox(QStringLiteral("State  is ") + client.StateString());
    const int count = client.ErrorCount();
    errorBox(QStringLiteral("There are %1 other errors").arg(count));
    // The client's error items are numbered from 1 to ErrorCount.
    for (int n = 1; n <= count; ++n) {
        try {
            const FtpErrorItem item = client.ErrorItem(n);
            errorBox(QStringLiteral("FTP Error: Code %1 - %2").arg(item.Code).arg(item.Description));
        } catch (...) {
            errorBox(Edition::programName() + QStringLiteral(" got an exception while trying to retrieve error code"));
        }
    }
    // Cleared only when there were any, so the next error lists only new items.
    if (count > 0) {
        try {
            client.ClearErrors();
        } catch (...) {
            errorBox(Edition::programName() + QStringLiteral(" got an exception while trying to clear errors"));
        }
    }
}

thostinfo tftppublisher::Destination()
{
    thostinfo info;
    // A host information file replaces the settings entirely, including its own send flag; an
    // unreadable file raises.
    if (f_.ContactData.hostFromFile) {
        const QString file = f_.ExtraData.hostInformationFile.text();
        if (!ReadHostInfoFile(info, file))
            throw Error(QStringLiteral("Error loading Host Information File : ") + file);
        return info;
    }
    const tlumvanesettings& s = f_.LumvaneManager.Settings;
    // A destination taken from the settings is always sent.
    info.send = true;
    info.host = s.ftpHost.text();
    info.userName = s.ftpUserName.text();
    info.password = s.ftpPassword.text();
    info.directory = s.ftpFolder.text();
    return info;
}

void tftppublisher::setLine(QLabel* line, const QString& text)
{
    if (!line)
        return;
    line->setText(text);
    // repaint draws the text at once, before the blocking upload that follows.
    line->repaint();
}

void tftppublisher::send(Sender sender, const QString& localFile, const QString& slideRemote)
{
    const QString base = LastPathPart(localFile);
    thostinfo dest = Destination();
    // Only timed-capture pictures take the settings' output file name. AutoCapture uses the name
    // from a host information file, or else its local name.
    if (!f_.ContactData.hostFromFile && sender == Sender::Lumvane)
        dest.fileName = f_.LumvaneManager.Settings.outputFile.text();
    // A destination marked not to send skips timed-capture and AutoCapture uploads; slides are
    // sent regardless.
    if (!dest.send && sender != Sender::Slide)
        return;
    if (dest.host.isEmpty() || dest.userName.isEmpty())
        throw Error(QStringLiteral("No host or username specified"));

    QLabel* line = sender == Sender::Lumvane ? f_.TimedCaptureLine : f_.AutoCaptureLine;
    setLine(line, QStringLiteral("Sending picture with FTP"));
    // Only slides clear their line again on every way out, exceptions included; the other senders
    // leave "Sending picture with FTP" shown.
    struct ClearLine {
        tftppublisher* self;
        QLabel* line;
        ~ClearLine()
        {
            if (line)
                self->setLine(line, QString());
        }
    } clearSlideLine{this, sender == Sender::Slide ? line : nullptr};

    const QString folder = FtpFolder(dest.directory);
    // Example: output file "/out/cam.jpg" gives remote "cam.jpg", and no output file gives the
    // local file's last part. An empty slide remote name stays empty.
    QString remote = sender == Sender::Slide ? LastPathPart(slideRemote) : LastPathPart(dest.fileName);
    if (remote.isEmpty() && sender != Sender::Slide)
        remote = base;
    if (sender != Sender::Slide)
        showAddress(QStringLiteral("ftp://") + dest.host + QStringLiteral(":21/") + folder + remote);

    CreateFtpClient();
    if (!FtpClient)
        return;
    FtpClient->Blocking = true;
    ApplyFirewall(f_.FtpConfigData);

    // Read once, before connecting, so the decisions below use the value at the start of the
    // upload.
    const bool running = f_.LumvaneManager.Settings.running != 0;
    QString failure;
    try {
        if (!FtpConnect(dest.host, dest.userName, dest.password, folder)) {
            if (f_.FtpConfigData.showFtpProgress)
                throw Error(QStringLiteral("Error connecting"));
            lastFailure_ = failureText(QStringLiteral("Error connecting"));
            return;
        }
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        lastFailure_ = failureText(failure);
        FtpLog(failureText(failure));
        // The connection and any dialled line are ended before the failure goes further.
        FtpHangUp();
        if (sender == Sender::Lumvane) {
            if (running)
                throw;
            f_.ShowStatus(failureText(failure));
            return;
        }
    }

    // A timed-capture picture is sent only while a run is on.
    if (sender != Sender::Lumvane || running) {
        QString sendFailure;
        try {
            // The handler writes to a local of this call, so it is removed both after the send and
            // after the catch. The first reported description wins over later ones and over the
            // exception text.
            FtpClient->OnError = [this, &sendFailure](FtpErrorArgs& error) {
                if (sendFailure.isEmpty())
                    sendFailure = error.Description;
                FtpErrorEvent(error);
            };
            FtpLog(QStringLiteral("SENDING (local) ") + localFile + QStringLiteral(" (remote) ") + remote);
            FtpClient->FtpSendFile(localFile, remote);
            FtpClient->OnError = nullptr;
            FtpClient->FtpQuit();
            f_.ShowStatus(QStringLiteral("FTP Disconnected"));
        } catch (const std::exception& e) {
            if (sendFailure.isEmpty())
                sendFailure = QString::fromUtf8(e.what());
        }
        FtpClient->OnError = nullptr;
        if (!sendFailure.isEmpty()) {
            FtpLog(failureText(sendFailure));
            // An earlier connect failure takes precedence over a send failure in the final status.
            if (failure.isEmpty())
                failure = sendFailure;
        }
    }
    // Reached on success too, so every upload ends with the line hung up and the progress window
    // hidden.
    FtpHangUp();
    if (!failure.isEmpty()) {
        lastFailure_ = failureText(failure);
        f_.ShowStatus(lastFailure_);
    }
}

void tftppublisher::SendEnded(const QString& remoteName, const QString& failure, bool stopped)
{
    const QString name = LastPathPart(remoteName);
    // A stop takes precedence: a stopped send that also failed reports only the stop and leaves
    // lastFailure_ unchanged.
    if (stopped) {
        f_.ShowStatus(QStringLiteral("Stopped sending ") + name);
    } else if (failure.isEmpty()) {
        f_.ShowStatus(QStringLiteral("Sent ") + name + QStringLiteral(" by FTP"));
    } else {
        lastFailure_ = QStringLiteral("Error sending ") + name + QStringLiteral(" with FTP : ") + failure;
        f_.ShowStatus(lastFailure_);
    }
}

void tftppublisher::showAddress(const QString& address)
{
    QLabel* line = f_.DescriptionLine;
    if (!line)
        return;
    // The earlier text is saved only when the line is not already showing the last address. Two
    // uploads in a row therefore keep the original description, not the first address.
    if (shownAddress_.isEmpty() || line->text() != shownAddress_)
        descriptionBefore_ = line->text();
    shownAddress_ = address;
    line->setText(address);
}

void tftppublisher::PutBackDescription()
{
    // Puts the text back only when the line still shows the address, so a description set since
    // then is kept.
    if (f_.DescriptionLine && !shownAddress_.isEmpty() && f_.DescriptionLine->text() == shownAddress_)
        f_.DescriptionLine->setText(descriptionBefore_);
    shownAddress_.clear();
}

void tftppublisher::FtpSendLumvane(const QString& localFile) { send(Sender::Lumvane, localFile, QString()); }

void tftppublisher::FtpSendCapture(const QString& localFile) { send(Sender::Capture, localFile, QString()); }

void tftppublisher::FtpSendSlide(const QString& localFile, const QString& remoteName)
{
    send(Sender::Slide, localFile, remoteName);
}

} // namespace lumvane
