/*
 * Gives painter-based back ends a job state that is just whether a QPainter is held. openPainter
 * creates the painter and a PainterCanvas over it, closePainter drops both, and every drawing call
 * passes requireJob before it is forwarded to the canvas.
 */
#include "library/print/printdevice.h"

#include <QPainter>

#include <stdexcept>
#include <string>

namespace lumvane::print {

PainterPrintDevice::PainterPrintDevice() = default;

PainterPrintDevice::~PainterPrintDevice() { closePainter(); }

bool PainterPrintDevice::jobOpen() const { return painter_ != nullptr; }

bool PainterPrintDevice::openPainter(QPaintDevice* device, int dpi)
{
    if (painter_)
        throw std::logic_error("print job already open");
    // The painter stays local until begin succeeds, so a device that refuses leaves no job open.
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(device))
        return false;
    painter_ = std::move(painter);
    canvas_ = std::make_unique<PainterCanvas>(*painter_, dpi);
    return true;
}

void PainterPrintDevice::closePainter()
{
    // The canvas is built on *painter_, so it is released before the painter.
    canvas_.reset();
    // end is called only on an active painter, so closing when nothing is open does nothing.
    if (painter_ && painter_->isActive())
        painter_->end();
    painter_.reset();
}

void PainterPrintDevice::requireJob(const char* what) const
{
    if (!painter_)
        throw std::logic_error(std::string(what) + " without an open print job");
}

void PainterPrintDevice::setFont(const PrintFont& font)
{
    requireJob("setFont");
    canvas_->setFont(font);
}

int PainterPrintDevice::textHeight(const QString& text)
{
    requireJob("textHeight");
    return canvas_->textHeight(text);
}

int PainterPrintDevice::textWidth(const QString& text)
{
    requireJob("textWidth");
    return canvas_->textWidth(text);
}

void PainterPrintDevice::drawText(int left, int top, const QString& text, const Box& clip)
{
    requireJob("drawText");
    canvas_->drawText(left, top, text, clip);
}

void PainterPrintDevice::drawPicture(const Box& dest, const QImage& picture)
{
    requireJob("drawPicture");
    canvas_->drawPicture(dest, picture);
}

void PainterPrintDevice::drawFrame(const Box& box)
{
    requireJob("drawFrame");
    canvas_->drawFrame(box);
}

} // namespace lumvane::print
