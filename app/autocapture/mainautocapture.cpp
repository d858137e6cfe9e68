// The AutoCapture page of the main window: Start/Stop, the lamps and the
// status line, and the run of the chosen source.

#include "app/autocapture/autocapsettings.h"
#include "app/autocapture/cardcapture.h"
#include "app/ftp/ftppublisher.h"
#include "app/printing/printcommands.h"
#include "app/plumvane.h"
#include "app/widgets/roundled.h"
#include "camera/qv/qvengine.h"
#include "library/ui/diskthumbmanager.h"
#include "library/ui/foldertree.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/prompt.h"
#include "platform/sound.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace lumvane {

namespace {

// Activity codes of AutoCapture for SetBusy.
constexpr int kBeginAutoCapture = 6;
constexpr int kEndAutoCapture = 7;

// Lamps of the page.
constexpr size_t kWaiting = 10;
// Indexes into RoundLeds for the four lamps of this page.
constexpr size_t kConnected = 7;
constexpr size_t kCapturing = 8;
constexpr size_t kAllCaptured = 9;

// Passes the card run's panel calls on to the form, so AutoCaptureCard can drive the lamps, the
// status line and the browser through the tautocapturepanel interface only.
class tformautocapturepanel : public tautocapturepanel {
public:
    explicit tformautocapturepanel(TForm1& form) : form_(form) {}
    void SetAutoCaptureState(uint8_t state, int count) override { form_.SetAutoCaptureState(state, count); }
    void SetCaptureLamp(bool on) override
    {
        TRoundLed* lamp = form_.RoundLeds[kCapturing];
        lamp->SetLedStatus(on ? TLedStatus::lsOn : TLedStatus::lsOff);
        // repaint draws at once, so the lamp changes even while the card run keeps the event loop
        // busy.
        lamp->repaint();
    }
    void ShowCapturedFolder(const QString& folder) override { form_.ShowCapturedFolder(folder); }

private:
    TForm1& form_;
};

} // namespace

// State codes: 0 waiting for the camera, 1 connected, 2 pictures to capture (count), 3 all
// captured, 5 stopped. Sounds and status texts fire only on a change, judged by the lamps before
// they are set. WaitForCamera sends 0 every second while no camera answers, but the disconnect
// sound plays only when the connected lamp was lit.
void TForm1::SetAutoCaptureState(std::uint8_t state, int count)
{
    auto lit = [this](size_t lamp) { return RoundLeds[lamp]->LedStatus() == TLedStatus::lsOn; };
    auto set = [this](size_t lamp, bool on) {
        RoundLeds[lamp]->SetLedStatus(on ? TLedStatus::lsOn : TLedStatus::lsOff);
    };
    QString sound;
    switch (state) {
    case 0:
        if (lit(kConnected)) {
            Label37->setText(QStringLiteral("Camera disconnected"));
            if (AutoCaptureData.playDisconnected)
                sound = AutoCaptureData.soundDisconnected.text();
        }
        set(kWaiting, true);
        set(kConnected, false);
        set(kCapturing, false);
        set(kAllCaptured, false);
        break;
    case 1:
        if (lit(kWaiting)) {
            Label37->setText(QStringLiteral("Camera connected"));
            if (AutoCaptureData.playConnected)
                sound = AutoCaptureData.soundConnected.text();
        }
        set(kWaiting, false);
        set(kConnected, true);
        break;
    case 2:
        set(kWaiting, false);
        set(kConnected, true);
        set(kCapturing, true);
        set(kAllCaptured, false);
        // A count of 0 or less leaves the status line as it was.
        if (count > 1)
            Label37->setText(QString::number(count) + QStringLiteral(" pictures to capture"));
        else if (count == 1)
            Label37->setText(QStringLiteral("1 picture to capture"));
        break;
    case 3:
        // Each idle pass sends 3 again; only the first one after capturing plays the sound and
        // resets the camera speed. The speed is reset only for the serial source, since
        // RadioButton18 is the card choice.
        if (!lit(kAllCaptured)) {
            if (AutoCaptureData.playAllCaptured)
                sound = AutoCaptureData.soundAllCaptured.text();
            // MD-Lumvane's window has no source choice and no camera link.
            if (RadioButton18 && !RadioButton18->isChecked())
                ResetCameraSpeed();
        }
        set(kWaiting, false);
        set(kConnected, true);
        set(kCapturing, false);
        set(kAllCaptured, true);
        Label37->setText(QStringLiteral("All pictures captured"));
        break;
    // The all-captured lamp is left as it was, so the last run's outcome stays visible after Stop.
    case 5:
        set(kWaiting, false);
        set(kConnected, false);
        set(kCapturing, false);
        Label37->clear();
        break;
    default:
        // Any other code changes nothing: no repaint and no sound.
        return;
    }
    for (size_t lamp : {kWaiting, kConnected, kCapturing, kAllCaptured})
        RoundLeds[lamp]->repaint();
    Label37->repaint();
    // sound stays empty unless a change above chose one, and PlayWave ignores an empty name.
    PlayWave(sound);
}

void TForm1::PlayWave(const QString& fileName)
{
    if (!fileName.isEmpty())
        soundService().play(fileName);
}

void TForm1::ShowCapturedFolder(const QString& folder)
{
    PageControl2->setCurrentWidget(TabSheet12);
    // Names are compared upper-cased with a trailing slash, so "C:/Pics" and "c:/pics/" count as
    // the same folder and the browser is only refreshed.
    if (fs::withSlash(BrowserFolder).toUpper() != fs::withSlash(folder).toUpper()) {
        directoryoutline1->Choose(folder);
        directoryoutline1Change();
    } else if (DiskManager) {
        DiskManager->Refresh();
    }
}

void TForm1::CreateAutoCaptureDialogs()
{
    // Both dialogs are made together on first use, so later callers may use either one.
    if (autocapturesettings)
        return;
    autocapturesettings = std::make_unique<Tautocapturesettings>(this);
    usbautocapsettings = std::make_unique<Tusbautocapsettings>(this);
    autocapturesettings->InternetSetup = [this] { InternetSettings1Click(); };
    autocapturesettings->PrinterSetup = [this] { PrintCommands->Print1Click(); };
    autocapturesettings->PageSetup = [this] { PrintCommands->PageSetup1Click(); };
    autocapturesettings->PlaySound = [this](const QString& file) { PlayWave(file); };
}

void TForm1::AutoCaptureSettings1Click()
{
    CreateAutoCaptureDialogs();
    autocapturesettings->Execute(AutoCaptureData);
}

void TForm1::AutoCapturesettingsforUSBCard1Click()
{
    CreateAutoCaptureDialogs();
    // The controls go into the settings before the dialog and come back afterwards, so the dialog
    // edits what is on screen and its changes show.
    ControlsToSettings();
    usbautocapsettings->Execute(AutoCaptureData, ConfigData);
    SettingsToControls();
}

void TForm1::Button12Click()
{
    CreateAutoCaptureDialogs();
    ControlsToSettings();
    // RadioButton17 is the serial source and takes the camera dialog; otherwise the card dialog is
    // used.
    if (RadioButton17->isChecked())
        autocapturesettings->Execute(AutoCaptureData);
    else
        usbautocapsettings->Execute(AutoCaptureData, ConfigData);
    SettingsToControls();
}

void TForm1::TabSheet8Enter()
{
    // An edition whose window has no AutoCapture lamps has nothing to reset.
    if (TRoundLed* lamp = RoundLeds[kAllCaptured])
        lamp->SetLedStatus(TLedStatus::lsOff);
}

void TForm1::StartAutoCapture1Click()
{
    ShowSidePageEnter(SidePage(8));
    pagecontrol1->repaint();
    // Events are pumped so the AutoCapture page is drawn before button1click starts a run that
    // blocks.
    QCoreApplication::processEvents();
    button1click();
}

void TForm1::button1click()
{
    if (!Button1)
        return; // a window without the AutoCapture page
    QWidget* page = SidePage(8);
    if (pagecontrol1->currentWidget() != page)
        pagecontrol1->setCurrentWidget(page);
    SetSidePanelWidth(true);

    // Both Stop and the end of a run go through this. Clearing running and setting StopRequested
    // makes AutoCaptureStopped true, so the run returns at its next check.
    auto idle = [this] {
        SetBusy(kEndAutoCapture);
        AutoCaptureData.running = 0;
        Button1->setText(QStringLiteral("Start"));
        StopRequested = true;
        SetAutoCaptureState(5, 0);
    };
    if (AutoCaptureData.running) {
        idle();
        // The stopped run returns at its next check; Start waits for that.
        if (InAutoCaptureRun)
            Button1->setEnabled(false);
        return;
    }
    if (InAutoCaptureRun)
        return; // the stopped run has not returned yet
    const bool card = RadioButton18->isChecked();
    // For the serial source, deleting from the camera with none of the three saving options on
    // asks first; anything but Yes cancels the start.
    if (!card && AutoCaptureData.deleteFromCamera && !AutoCaptureData.saveCam && !AutoCaptureData.saveEachPicture &&
        !AutoCaptureData.copyToSingleFile &&
        ask(PromptKind::Warning,
            QStringLiteral("With your current settings, AutoCapture will not save pictures on disk, but will "
                           "delete them from the camera. Is this what you want?"),
            YesButton | NoButton | CancelButton, YesButton) != YesButton)
        return;
    // A refused start leaves the activity that holds the program running.
    if (!SetBusy(kBeginAutoCapture))
        return;
    AutoCaptureData.running = 1;
    Button1->setText(QStringLiteral("Stop"));
    Label1->setText(QStringLiteral(" AutoCapture Active"));
    if (Ftp)
        Ftp->ForgetFailure();
    StopRequested = false;
    // State 0 lights the waiting lamp without a sound, since the connected lamp was cleared by the
    // last state 5.
    SetAutoCaptureState(0, 0);
    // Start waits until this run has returned, however it ends.
    struct inrun {
        TForm1& form;
        // The flag is set for the whole run and cleared in the destructor, so an exception still
        // re-enables Start. Copying is deleted so only one guard clears it.
        explicit inrun(TForm1& f) : form(f) { form.InAutoCaptureRun = true; }
        ~inrun()
        {
            form.InAutoCaptureRun = false;
            form.Button1->setEnabled(true);
        }
        inrun(const inrun&) = delete;
        inrun& operator=(const inrun&) = delete;
    };
    {
        const inrun during(*this);
        // An error from either source is shown as a message; the page is then reset like a normal
        // end.
        try {
            if (card) {
                tformautocapturepanel panel(*this);
                AutoCaptureCard(*Namer, panel);
            } else {
                AutoCaptureSerial();
            }
        } catch (const Error& e) {
            showMessage(e.message());
        } catch (const std::exception& e) {
            showMessage(QString::fromLocal8Bit(e.what()));
        }
    }
    // Runs whether the run ended itself, failed or was stopped, so the page always returns to
    // Start.
    idle();
    if (Ftp) {
        // The addresses of the run's uploads go; the last failure stays.
        Ftp->PutBackDescription();
        // The note keeps the run's last FTP failure for the ready display.
        ReadyNote = Ftp->LastFailure();
        ShowBusyState(false);
    }
}

} // namespace lumvane
