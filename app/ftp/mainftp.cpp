// The main window's FTP commands: Internet Preferences and Send Using FTP,
// and the publisher the senders of timed capture, AutoCapture and slide
// shows go through.

#include "app/ftp/ftppublisher.h"
#include "app/ftp/ftpsend.h"
#include "app/plumvane.h"
#include "app/timedcapture/lumvaneconf.h"
#include "library/catalogue/imagecollection.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/edition.h"
#include "platform/prompt.h"

#include <QLabel>

namespace lumvane {

// LumvaneManager is made in every edition, but the publisher is made only outside MD. With Ftp
// left empty, Internet Preferences and Send Using FTP answer NotAvailableYet.
void TForm1::CreateFtpPublisher()
{
    LumvaneManager = std::make_unique<tlumvanemanager>();
    if (Edition::isMD())
        return;
    // The publisher gets the window's FTP, contact and extra records, the manager, and a callback
    // that passes its text to ShowProgress with no picture and zero counts.
    tftppublisherfields fields{FtpConfigData, ContactData, ExtraData, *LumvaneManager,
                               [this](const QString& text) { ShowProgress(nullptr, 0, 0, text); }};
    // findChild yields null when no label has that name.
    fields.TimedCaptureLine = findChild<QLabel*>(QStringLiteral("Label12"));
    fields.AutoCaptureLine = findChild<QLabel*>(QStringLiteral("Label37"));
    fields.DescriptionLine = Label9;
    Ftp = std::make_unique<tftppublisher>(std::move(fields));
    Ftp->OpenInternetPreferences = [this] { InternetSettings1Click(); };
    // The lambda reads Ftp when it is called, not when it is made.
    FtpSendSlide = [this](const QString& file, const QString& remoteName) { Ftp->FtpSendSlide(file, remoteName); };
}

void TForm1::InternetSettings1Click()
{
    if (!Ftp)
        return NotAvailableYet();
    // The controls are copied into the settings first so the preferences see what is on screen,
    // and copied back after so the controls show what the dialog left.
    ControlsToSettings();
    Ftp->RunInternetPreferences();
    SettingsToControls();
}

void TForm1::SendSelectedFilesusingFTP1Click()
{
    if (!Ftp)
        return NotAvailableYet();
    // The client is made on demand; if none can be made, the command ends here without a message.
    Ftp->CreateFtpClient();
    if (!Ftp->FtpClient)
        return;
    if (!Idle()) {
        informationBox(Edition::programName() + QStringLiteral(" is busy"));
        return;
    }
    Tftpsend& dialog = Ftp->Ftpsend();
    QStringList files;
    if (DiskManager) {
        DiskManager->StopLoading();
        // A bit mask of file kinds: FN offers only JPEG files, other editions add CAM and AVI.
        const uint8_t kinds = Edition::isFN()
                                  ? diskkind::Bit(diskkind::Jpg())
                                  : diskkind::Bit(diskkind::Cam()) | diskkind::Bit(diskkind::Jpg()) |
                                        diskkind::Bit(diskkind::Avi());
        DiskManager->GetSelectedFiles(files, kinds);
    }
    // When there is no disk browser the list stays empty, so the user gets this warning.
    if (files.isEmpty()) {
        warningBox(QStringLiteral("No files are selected"));
        return;
    }
    const thostinfo destination = Ftp->Destination();
    dialog.Execute(files, destination, FtpConfigData, *Ftp->FtpClient);
}

} // namespace lumvane
