// Timed capture and AutoCapture with the Fuji camera: where this edition's
// runs differ from the shared ones (the camera link, the idle ticks, the
// numbering of AutoCapture files and the lamps at the end of a run).

#include "editions/fuji/camera/fujicamint.h"
#include "editions/fuji/main/fnform.h"
#include "app/timedcapture/cyclerules.h"
#include "app/widgets/roundled.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/clock.h"
#include "platform/fs.h"

namespace lumvane::fn {

namespace {

// The "All pictures captured" lamp of the AutoCapture page.
constexpr size_t kAllCapturedLamp = 9;

} // namespace

// Without a due shot the idle ticks count to 50; the thread then rests
// three seconds. The camera link is left as it is.
void TForm1::LumvaneIdleTick()
{
    if (++LumvaneIdleTicks < 50)
        return;
    LumvaneIdleTicks = 0;
    clockService().sleepMs(3000);
}

QString TForm1::LumvaneActiveText() const { return QStringLiteral("  Lumvane Active"); }

bool TForm1::PingCamera() { return FujiEngine && FujiEngine->Ping(); }

void TForm1::ResetCameraSpeed()
{
    if (FujiEngine)
        FujiEngine->ResetSpeed();
}

// The first number from 0 with no JPEG of the AutoCapture naming.
int TForm1::NextFileNumber()
{
    MakeDailyFolder();
    const uint8_t kind = Records.AutoCaptureData.nameByPrefix ? nkAutoPrefix : nkAutoDate;
    return FreePictureNumber(0, [this, kind](qint32 n) {
        return fs::existsIgnoringCase(Names.MakeFileName(n, kind, QStringLiteral("JPG")));
    });
}

// The shared lamps, and: the first "all captured" of a spell refreshes the
// disk browser; the idle state puts out the "all captured" lamp as well.
void TForm1::SetAutoCaptureState(std::uint8_t state, int count)
{
    TRoundLed* allCaptured = RoundLeds[kAllCapturedLamp];
    const bool wasAllCaptured = allCaptured && allCaptured->LedStatus() == TLedStatus::lsOn;
    lumvane::TForm1::SetAutoCaptureState(state, count);
    if (state == 3 && !wasAllCaptured && DiskManager)
        DiskManager->Refresh();
    if (state == 5 && allCaptured) {
        allCaptured->SetLedStatus(TLedStatus::lsOff);
        allCaptured->repaint();
    }
}

} // namespace lumvane::fn
