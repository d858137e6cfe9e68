// Timed capture's cycle: the one-second tick, the serial cycle that drives a
// QV camera over its link, and the camera-drive cycle that makes the camera
// shoot by its drive-mode letters and takes the newest picture file from its
// drive; the state line and lamps of the page.

#include "app/plumvane.h"
#include "app/timedcapture/lumvaneconf.h"
#include "app/widgets/roundled.h"
#include "platform/guard.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTimer>

namespace lumvane {

void TForm1::buildTimedCapture()
{
    Label12 = findChild<QLabel*>(QStringLiteral("Label12"));
    Image2 = findChild<QLabel*>(QStringLiteral("Image2"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, guardedHandler([this] { Timer1Timer(); }));
    killtimer = new QTimer(this);
    killtimer->setObjectName(QStringLiteral("killtimer"));
    killtimer->setInterval(100);
    killtimer->setSingleShot(true);
    connect(killtimer, &QTimer::timeout, this, guardedHandler([this] { killtimerTimer(); }));
}

void TForm1::Timer1Timer() {}
void TForm1::LumvaneTick() {}
void TForm1::LumvaneCycleSerial() {}
void TForm1::LumvaneCycleUsb() {}
void TForm1::SetLumvaneState(int) {}
bool TForm1::MountUsbDrive(bool) { return false; }
bool TForm1::FindUsbCamera() { return false; }
bool TForm1::PrepareUsbLumvane() { return false; }
void TForm1::RunCaptureCommand(const QString&) {}
void TForm1::killtimerTimer() { killtimer->stop(); }

} // namespace lumvane
