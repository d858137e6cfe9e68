// The timed-capture page of the side panel: the last thumbnail with the six
// lamps and the state line, Start/Stop and Take Now, how often pictures are
// taken, what each shot does, and the Advanced dialog. The page's controls
// are copied into the scheduler when they are clicked, when the page is
// left, at Start and after every cycle, and from it when the page is entered.

#include "app/ftp/firewallcfg.h"
#include "app/ftp/ftppublisher.h"
#include "app/plumvane.h"
#include "app/timedcapture/lumvaneadv.h"
#include "app/timedcapture/lumvaneconf.h"
#include "app/widgets/named.h"
#include "app/widgets/roundled.h"
#include "platform/clock.h"
#include "platform/guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace lumvane {

namespace {

// Activity codes of timed capture for SetBusy.
constexpr int kBeginTimedCapture = 4;
constexpr int kEndTimedCapture = 5;
constexpr int kQueryIdle = 16;

// The SetLumvaneState codes used on this page: Waiting, Inactive and Aborting.
constexpr int kWaiting = 0;
constexpr int kInactive = 6;
constexpr int kAborting = 7;

// A text-only tool button that widens with its row but keeps a fixed height.
QToolButton* speedButton(const char* name, const QString& caption, const QString& hint)
{
    auto* b = named(new QToolButton, name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

} // namespace

void TForm1::buildLumvanePage(QWidget* page)
{
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(4, 4, 4, 4);
    l->setSpacing(3);

    auto* row = new QHBoxLayout;
    // Builds a column of three lamps numbered first to first+2 and stores each in RoundLeds at its
    // number, so SetLumvaneState's lamp numbers 1 to 6 match. Lamps 1 to 3 stand left of the
    // thumbnail and 4 to 6 right of it.
    auto lamps = [this](int first) {
        auto* column = new QVBoxLayout;
        column->setSpacing(8);
        for (int n = first; n < first + 3; ++n) {
            auto* led = new TRoundLed;
            led->setObjectName(QStringLiteral("RoundLed%1").arg(n));
            RoundLeds[static_cast<size_t>(n)] = led;
            column->addWidget(led);
        }
        return column;
    };
    row->addStretch(1);
    row->addLayout(lamps(1));
    // buildTimedCapture finds this label and Label12 by these object names.
    Image2 = named(new QLabel, "Image2");
    Image2->setFixedSize(64, 64);
    Image2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Image2->setAutoFillBackground(true);
    Image2->setBackgroundRole(QPalette::Base);
    Image2->setAlignment(Qt::AlignCenter);
    row->addWidget(Image2);
    row->addLayout(lamps(4));
    row->addStretch(1);
    l->addLayout(row);

    Label12 = named(new QLabel(QStringLiteral("Inactive")), "Label12");
    Label12->setAlignment(Qt::AlignCenter);
    Label12->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->addWidget(Label12);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(3);
    SpeedButton7 = speedButton("SpeedButton7", QStringLiteral("Start"), QStringLiteral("Starts the Automatic Camera running"));
    SpeedButton10 = speedButton("SpeedButton10", QStringLiteral("Take Now"), QStringLiteral("Takes a picture right now"));
    buttons->addWidget(SpeedButton7);
    buttons->addWidget(SpeedButton10);
    l->addLayout(buttons);
    connect(SpeedButton7, &QAbstractButton::clicked, this, guardedHandler([this] { SpeedButton7Click(); }));
    connect(SpeedButton10, &QAbstractButton::clicked, this, guardedHandler([this] { SpeedButton10Click(); }));

    auto* take = named(new QGroupBox(QStringLiteral("Take Pictures")), "GroupBox6");
    auto* t = new QVBoxLayout(take);
    t->setContentsMargins(4, 2, 4, 4);
    t->setSpacing(2);
    RadioButton5 = named(new QRadioButton(QStringLiteral("Manually")), "RadioButton5");
    RadioButton3 = named(new QRadioButton(QStringLiteral("As fast as possible")), "RadioButton3");
    RadioButton4 = named(new QRadioButton(QStringLiteral("Every")), "RadioButton4");
    RadioButton16 = named(new QRadioButton(QStringLiteral("By Schedule")), "RadioButton16");
    // "As fast as possible" matches interval 0, which is also the default.
    RadioButton3->setChecked(true);
    SpinEdit2 = named(new QSpinBox, "SpinEdit2");
    // Values run from 1 up to the i32 limit; LumvaneControlsToManager clamps the product after the
    // unit is applied.
    SpinEdit2->setRange(1, std::numeric_limits<i32>::max());
    SpinEdit2->setValue(1);
    SpinEdit2->setKeyboardTracking(false); // a typed number counts once it is complete
    SpinEdit2->setMinimumWidth(40);
    ComboBox3 = named(new QComboBox, "ComboBox3");
    ComboBox3->addItems({QStringLiteral("secs"), QStringLiteral("mins"), QStringLiteral("hrs")});
    ComboBox3->setCurrentIndex(0);
    BitBtn2 = named(new QPushButton(QStringLiteral("Set >")), "BitBtn2");
    t->addWidget(RadioButton5);
    t->addWidget(RadioButton3);
    auto* every = new QHBoxLayout;
    every->setSpacing(2);
    every->addWidget(RadioButton4);
    every->addWidget(SpinEdit2, 1);
    t->addLayout(every);
    auto* unit = new QHBoxLayout;
    unit->addStretch(1);
    unit->addWidget(ComboBox3);
    t->addLayout(unit);
    auto* schedule = new QHBoxLayout;
    schedule->setSpacing(2);
    BitBtn2->setFixedWidth(BitBtn2->fontMetrics().horizontalAdvance(BitBtn2->text()) + 14);
    schedule->addWidget(RadioButton16, 1);
    schedule->addWidget(BitBtn2);
    t->addLayout(schedule);
    l->addWidget(take);

    // The check boxes follow the flag order that LumvaneControlsToManager and
    // LumvaneManagerToControls use by index: fetch thumbnail, fetch picture, save thumbnail, save
    // picture, delete.
    const char* checks[5][2] = {{"CheckBox6", "Fetch thumbnail"},
                                {"CheckBox7", "Fetch picture"},
                                {"CheckBox8", "Save thumbnail"},
                                {"CheckBox9", "Save picture"},
                                {"CheckBox10", "Delete from camera"}};
    for (size_t i = 0; i < LumvaneChecks.size(); ++i) {
        LumvaneChecks[i] = named(new QCheckBox(QString::fromLatin1(checks[i][1])), checks[i][0]);
        l->addWidget(LumvaneChecks[i]);
    }
    SpeedButton8 = speedButton("SpeedButton8", QStringLiteral("Advanced..."), QString());
    l->addWidget(SpeedButton8);
    l->addStretch(1);

    // Every change a user makes on the page goes into the scheduler at once,
    // so a dialog that reloads the page from the scheduler never loses it.
    const auto store = guardedHandler([this] { LumvaneControlsToManager(); });
    for (QRadioButton* r : {RadioButton5, RadioButton3, RadioButton4, RadioButton16})
        connect(r, &QAbstractButton::clicked, this, store);
    for (QCheckBox* c : LumvaneChecks)
        connect(c, &QAbstractButton::clicked, this, store);
    connect(SpinEdit2, &QSpinBox::valueChanged, this, store);
    // activated fires only on a user's choice, not on setCurrentIndex, and
    // LumvaneManagerToControls blocks the spin box's signals, so reloading the page never stores
    // back.
    connect(ComboBox3, &QComboBox::activated, this, store);
    // "Set >" opens the schedule-file chooser through BitBtn6Click.
    connect(BitBtn2, &QPushButton::clicked, this, guardedHandler([this] { BitBtn6Click(); }));
    connect(SpeedButton8, &QAbstractButton::clicked, this, guardedHandler([this] { SpeedButton8Click(); }));

    // The schedule file is chosen through this function member, which BitBtn6Click calls with the
    // current file name.
    ChooseScheduleFile = [this](const QString& current) {
        return QFileDialog::getOpenFileName(this, QString(), current,
                                            QStringLiteral("Schedule files (*.sch);;All Files (*)"));
    };
}

void TForm1::LumvaneControlsToManager()
{
    // Does nothing before the page is built.
    if (!SpinEdit2)
        return;
    // The interval is coded as -1 for manual, -2 for the schedule, 0 for as fast as possible and a
    // positive number of seconds otherwise.
    i32 interval = 0;
    if (RadioButton5->isChecked()) {
        interval = -1;
    } else if (RadioButton16->isChecked()) {
        interval = -2;
    } else if (RadioButton3->isChecked()) {
        interval = 0;
    } else {
        // The product is taken in 64 bits and then clamped: 90 mins gives 5400, while 1,000,000
        // hrs gives 3.6e9, which is stored as 2147483647.
        qint64 seconds = SpinEdit2->value();
        const int unit = ComboBox3->currentIndex();
        if (unit == 1)
            seconds *= 60;
        else if (unit != 0)
            seconds *= 3600; // "hrs", and no unit chosen
        interval = static_cast<i32>(std::min<qint64>(seconds, std::numeric_limits<i32>::max()));
    }
    LumvaneManager->SetInterval(interval);
    tlumvanesettings& s = LumvaneManager->Settings;
    flag* flags[5] = {&s.fetchThumbnail, &s.fetchPicture, &s.saveThumbnail, &s.savePicture, &s.deleteFromCamera};
    for (size_t i = 0; i < LumvaneChecks.size(); ++i)
        *flags[i] = LumvaneChecks[i]->isChecked() ? 1 : 0;
}

void TForm1::LumvaneManagerToControls()
{
    const tlumvanesettings& s = LumvaneManager->Settings;
    // The blockers keep these widgets' signals from storing the values back while they are set.
    // setChecked on the radios does not emit clicked.
    const QSignalBlocker blockNumber(SpinEdit2);
    const QSignalBlocker blockUnit(ComboBox3);
    switch (s.interval) {
    case -1:
        RadioButton5->setChecked(true);
        break;
    case -2:
        RadioButton16->setChecked(true);
        break;
    case 0:
        RadioButton3->setChecked(true);
        break;
    default:
        RadioButton4->setChecked(true);
        // Hours are shown as minutes.
        if (s.interval % 60 == 0) {
            SpinEdit2->setValue(s.interval / 60);
            ComboBox3->setCurrentIndex(1);
        } else {
            SpinEdit2->setValue(s.interval);
            ComboBox3->setCurrentIndex(0);
        }
        break;
    }
    const flag flags[5] = {s.fetchThumbnail, s.fetchPicture, s.saveThumbnail, s.savePicture, s.deleteFromCamera};
    for (size_t i = 0; i < LumvaneChecks.size(); ++i)
        LumvaneChecks[i]->setChecked(flags[i] != 0);
}

void TForm1::TabSheet6Enter()
{
    LumvaneManagerToControls();
    SetSidePanelWidth(true);
}

void TForm1::TabSheet6Exit() { LumvaneControlsToManager(); }

// The leading space is part of the text.
QString TForm1::LumvaneActiveText() const { return QStringLiteral(" Lumvane active"); }

// Start when no run is on, else Stop.
void TForm1::SpeedButton7Click()
{
    // Stop disables the button, and SetLumvaneState(6) enables it again, so a click on a disabled
    // button is ignored.
    if (!SpeedButton7 || !SpeedButton7->isEnabled())
        return;
    tlumvanemanager& manager = *LumvaneManager;
    if (manager.Settings.running) {
        SpeedButton7->setText(QStringLiteral("Start"));
        SpeedButton7->setEnabled(false);
        manager.StartStop(false);
        Timer1->stop();
        if (Ftp) {
            Ftp->CreateFtpClient();
            // The client's OnError is cleared before any transfer is cancelled.
            if (Ftp->FtpClient) {
                Ftp->FtpClient->OnError = nullptr;
                try {
                    Ftp->FtpClient->FtpCancel();
                } catch (...) {
                    // Nothing may be in progress; the run stops all the same.
                }
            }
        }
        // A cycle in progress ends itself at its next check.
        SetLumvaneState(LumvaneState == kWaiting ? kInactive : kAborting);
        return;
    }

    // Cleared before the drive is prepared, so an earlier stop request does not cut the mount
    // waits short.
    StopRequested = false;
    if (CapData.timedCaptureConnection == 1 && !PrepareUsbLumvane())
        return;
    // When SetBusy refuses, the end code is sent and everything is left stopped.
    if (!SetBusy(kBeginTimedCapture)) {
        SetBusy(kEndTimedCapture);
        SpeedButton7->setText(QStringLiteral("Start"));
        manager.StartStop(false);
        Timer1->stop();
        return;
    }
    // The controls are stored before the interval is read, both here and at Start.
    LumvaneControlsToManager();
    SpeedButton7->setText(QStringLiteral("Stop"));
    Label1->setText(LumvaneActiveText());
    if (manager.Settings.interval == -1)
        Label9->setText(QStringLiteral("Manual mode"));
    else
        Label9->clear();
    SetLumvaneState(kWaiting);
    try {
        manager.StartStop(true);
        LumvanePreviousTick = clockService().now();
        MakeDailyFolder();
    } catch (...) {
        // A run that cannot start leaves nothing running.
        manager.StartStop(false);
        Timer1->stop();
        SpeedButton7->setText(QStringLiteral("Start"));
        SetLumvaneState(kInactive);
        throw;
    }
    const i32 interval = manager.Settings.interval;
    // Fixed intervals (0 or more) and the schedule (-2) get the tick; manual mode (-1) shoots only
    // through Take Now.
    if (interval >= 0 || interval == -2)
        Timer1->start(clockService().timerMs(1000));
}

void TForm1::SpeedButton10Click()
{
    tlumvanemanager& manager = *LumvaneManager;
    // With no run on, Take Now first tries to start one and returns if that fails.
    if (!manager.Settings.running) {
        SpeedButton7Click();
        if (!manager.Settings.running)
            return;
    }
    const QDateTime now = clockService().now();
    // The same day rollover as the tick, so a shot taken after midnight restarts numbering and
    // uses the new folder.
    if (LumvanePreviousTick.date() != now.date() && ConfigData.dailyFolder) {
        manager.Settings.nextPictureNumber = 0;
        MakeDailyFolder();
    }
    LumvanePreviousTick = now;
    if (manager.Settings.interval >= 0)
        manager.Rearm();
    // The cycle runs directly, whether or not the scheduler says a shot is due.
    LumvaneTick();
}

void TForm1::BitBtn6Click()
{
    ShortString<214>& file = LumvaneManager->Settings.scheduleFile;
    const QString chosen = ChooseScheduleFile(file.text());
    // A cancelled dialog returns an empty name and keeps the current file.
    if (!chosen.isEmpty())
        file.set(chosen);
}

void TForm1::SpeedButton8Click()
{
    if (!SetBusy(kQueryIdle))
        return;
    // The dialog edits this copy of the settings, which is then written back to the scheduler and
    // shown on the page.
    tlumvanesettings working{};
    LumvaneManager->GetSettings(working);
    ControlsToSettings();
    if (!lumvaneadv) {
        // The dialog is created once and reused. Its Internet callback reloads the copy from the
        // scheduler after the preferences dialog, so changes made there are not overwritten by the
        // stale copy.
        lumvaneadv = std::make_unique<Tlumvaneadv>(this);
        lumvaneadv->InternetSettings = [this](tlumvanesettings& copy) {
            if (!Ftp)
                return;
            Ftp->RunInternetPreferences();
            LumvaneManager->GetSettings(copy);
        };
        lumvaneadv->FirewallSettings = [this] {
            if (Ftp)
                Ftp->Firewallcfg().Execute(FtpConfigData);
        };
        lumvaneadv->PlaySound = [this](const QString& file) { PlayWave(file); };
    }
    lumvaneadv->Execute({working, ContactData, AutoCaptureData, CapData, FtpConfigData}, true);
    LumvaneManager->SetSettings(working);
    SettingsToControls();
}

} // namespace lumvane
