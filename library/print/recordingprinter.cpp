/*
 * Records every call in calls_ and paints each job onto a fresh white image of size_. On endJob
 * the finished image and its title move into the printed lists; on abortJob they are discarded.
 */
#include "library/print/recordingprinter.h"

#include "platform/error.h"

#include <QPainter>

#include <algorithm>
#include <stdexcept>

namespace lumvane::print {

RecordingPrintDevice::RecordingPrintDevice(QSize size, int dpi, bool landscape)
    : size_(size), dpi_(dpi), landscape_(landscape)
{
}

void RecordingPrintDevice::setJobTitle(const QString& title)
{
    title_ = title;
    calls_.push_back({Call::Title, title});
}

void RecordingPrintDevice::beginJob()
{
    if (jobOpen())
        throw std::logic_error("print job already open");
    // The failure is one-shot: it is cleared before throwing, so only the next beginJob fails, and
    // nothing is recorded for that attempt.
    if (failBegin_) {
        const QString message = *failBegin_;
        failBegin_.reset();
        throw Error(message);
    }
    page_ = QImage(size_, QImage::Format_RGB32);
    page_.fill(Qt::white);
    openPainter(&page_, dpi_);
    calls_.push_back({Call::Begin, title_});
}

void RecordingPrintDevice::endJob()
{
    requireJob("endJob");
    // The painter is closed before the page is stored, so the stored image holds all the drawing.
    closePainter();
    calls_.push_back({Call::End, title_});
    printedTitles_ << title_;
    printedPages_.push_back(page_);
    page_ = QImage();
}

void RecordingPrintDevice::abortJob()
{
    requireJob("abortJob");
    closePainter();
    calls_.push_back({Call::Abort, title_});
    page_ = QImage();
}

void RecordingPrintDevice::setFont(const PrintFont& font)
{
    // The base call runs first and throws when no job is open, so a refused drawing call is never
    // recorded.
    PainterPrintDevice::setFont(font);
    Call c{Call::Font, font.name};
    c.font = font;
    calls_.push_back(c);
}

void RecordingPrintDevice::drawText(int left, int top, const QString& text, const Box& clip)
{
    PainterPrintDevice::drawText(left, top, text, clip);
    Call c{Call::Text, text, clip};
    c.left = left;
    c.top = top;
    calls_.push_back(c);
}

void RecordingPrintDevice::drawPicture(const Box& dest, const QImage& picture)
{
    PainterPrintDevice::drawPicture(dest, picture);
    Call c{Call::Picture, {}, dest};
    c.pictureSize = picture.size();
    calls_.push_back(c);
}

void RecordingPrintDevice::drawFrame(const Box& box)
{
    PainterPrintDevice::drawFrame(box);
    calls_.push_back({Call::Frame, {}, box});
}

std::vector<RecordingPrintDevice::Call> RecordingPrintDevice::callsOf(Call::Kind kind) const
{
    std::vector<Call> out;
    // The matching calls keep their original order.
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out),
                 [kind](const Call& c) { return c.kind == kind; });
    return out;
}

} // namespace lumvane::print
