/*
 * Runs slide shows of disk pictures: start repeats SlideShow passes over the browser's list until
 * StopRequested is set. A pass shows each file, optionally sends it by FTP, then pumps messages
 * until the delay ends or Request sets next_ or previous_. A local guard resets running_ and the
 * busy state on every exit.
 */
#include "app/printing/slideshow.h"

#include "app/plumvane.h"
#include "app/printing/printcommands.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QSlider>

#include <algorithm>
#include <array>

namespace lumvane {

namespace {

// Indexed by the slider value, longest first: index 2 gives 45000 ms. Index 10 gives 0, so the
// deadline has passed at the first check and each picture is left at once.
constexpr std::array<qint64, 11> kSlideDelays = {120000, 60000, 45000, 30000, 16000, 8000,
                                                 4000,   3000,  2000,  1000,  0};
constexpr int BeginDiskBatch = 14;
constexpr int EndDiskBatch = 15;

} // namespace

qint64 SlideDelayMs(int index)
{
    // Clamps to the ends: index -3 gives 120000 ms and 15 gives 0.
    return kSlideDelays[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(kSlideDelays.size()) - 1))];
}

void tslideshow::Request(int step)
{
    // Only sets a flag, which the wait in SlideShow sees through its pump predicate; a step of 0
    // does nothing.
    if (step > 0)
        next_ = true;
    else if (step < 0)
        previous_ = true;
}

void tslideshow::TrackBar7Change()
{
    // Shows whole seconds by integer division: index 4 gives 16000 ms, "Delay 16 secs".
    form_.TrackBar7->setToolTip(QStringLiteral("Delay %1 secs").arg(SlideDelayMs(form_.TrackBar7->value()) / 1000));
}

void tslideshow::SelectedDiskPictures1Click() { start(true); }

void tslideshow::AllDiskPictures1Click() { start(false); }

void tslideshow::start(bool selectedOnly)
{
    form_.ControlsToSettings();
    const QStringList files = form_.PrintCommands->DiskPictureList(selectedOnly);
    // An empty list warns and returns, so the repeat loop below never starts.
    if (files.isEmpty()) {
        warningBox(selectedOnly ? QStringLiteral("No Pictures are Selected") : QStringLiteral("No Pictures to display"));
        return;
    }
    // The show starts over after its last picture until it is stopped.
    do
        SlideShow(files, SlideDelayMs(form_.DiskManData.slideShowDelay));
    while (!form_.StopRequested);
}

void tslideshow::SlideShow(const QStringList& files, qint64 delayMs)
{
    form_.DiskManager->StopLoading();
    form_.SetBusy(BeginDiskBatch);
    running_ = true;
    // The destructor runs however the pass ends, including a Stop break or an exception, so
    // Running() is false afterwards.
    struct End {
        tslideshow& show;
        ~End()
        {
            show.running_ = false;
            show.form_.SetBusy(EndDiskBatch);
        }
    } end{*this};

    const int count = static_cast<int>(files.size());
    int i = 1;
    while (i >= 1 && i <= count) {
        const QString& file = files[i - 1];
        form_.OpenPictureFile(file, true);
        if (form_.CapData.sendSlideShowByFtp && form_.FtpSendSlide) {
            const QString remote = form_.CapData.slideShowRemoteName.text();
            form_.FtpSendSlide(file, remote.isEmpty() ? file : remote);
        }
        ClockService& clock = clockService();
        const qint64 deadline = clock.monotonicMs() + delayMs;
        for (;;) {
            // Cleared before each wait, so a request made while the picture was opening is
            // dropped.
            next_ = previous_ = false;
            pumpMessagesFor(std::max<qint64>(0, deadline - clock.monotonicMs()),
                            [this] { return form_.StopRequested || next_ || previous_; });
            if (form_.StopRequested)
                break;
            if (previous_) {
                // Previous on the first picture wraps to the last: with 5 files, i goes from 1 to
                // 5, and from 3 to 2.
                i = i == 1 ? count : i - 1;
                break;
            }
            // When i passes count the pass ends, and unless Stop was pressed, start runs another
            // pass from the first picture.
            if (next_ || clock.monotonicMs() >= deadline) {
                ++i;
                break;
            }
        }
        if (form_.StopRequested)
            break;
    }
}

} // namespace lumvane
