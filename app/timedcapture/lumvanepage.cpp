// The timed-capture page's side of a run: the page's interval and action
// boxes into the scheduler, and Start/Stop.

#include "app/plumvane.h"
#include "app/timedcapture/lumvaneconf.h"

#include <QAbstractButton>
#include <QTimer>

namespace lumvane {

void TForm1::LumvaneControlsToManager() {}

void TForm1::SpeedButton7Click()
{
    // Stop only, until the page's controls are there.
    if (!LumvaneManager->Settings.running)
        return;
    if (SpeedButton7) {
        SpeedButton7->setText(QStringLiteral("Start"));
        SpeedButton7->setEnabled(false);
    }
    LumvaneManager->StartStop(false);
    Timer1->stop();
    SetLumvaneState(LumvaneState == 0 ? 6 : 7);
}

} // namespace lumvane
