/*
 * Prints through a QPrinter by recording a job's drawing calls in a PageRecording and replaying
 * them on the printer when the job ends. beginJob opens the recording, every drawing and measuring
 * call needs it open, endJob paints it and abortJob drops it; the printer is checked at
 * construction and again at beginJob.
 */
#include "library/ui/qtprinter.h"

#include "platform/error.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <stdexcept>
#include <string>

namespace lumvane::print {

QtPrintDevice::QtPrintDevice(const QString& printerName)
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)), askedFor_(printerName)
{
    // An empty name means the system's default printer.
    const QString name = printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : printerName;
    // Qt quietly takes another printer for an unknown name: keep the name
    // asked for, so printing to a printer that is gone fails instead.
    if (!name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name))
        printer_->setPrinterName(name);
    else
        printer_->setPrinterName(QString());
}

QtPrintDevice::~QtPrintDevice() = default;

void QtPrintDevice::setJobTitle(const QString& title) { printer_->setDocName(title); }

QString QtPrintDevice::jobTitle() const { return printer_->docName(); }

QSize QtPrintDevice::pageSize() const
{
    return printer_->pageLayout().paintRectPixels(printer_->resolution()).size();
}

bool QtPrintDevice::landscape() const
{
    return printer_->pageLayout().orientation() == QPageLayout::Landscape;
}

void QtPrintDevice::beginJob()
{
    // page_ is set exactly while a job is open, so a second beginJob is a programming error.
    if (page_)
        throw std::logic_error("print job already open");
    // Without a printer Qt would quietly write a PDF file instead.
    if (printer_->outputFormat() != QPrinter::NativeFormat || printer_->printerName().isEmpty() ||
        !printer_->isValid() || !QPrinterInfo::availablePrinterNames().contains(printer_->printerName())) {
        // The message names the printer asked for; when none was asked for it says there is no
        // printer at all.
        if (!askedFor_.isEmpty())
            throw Error(QStringLiteral("The printer \"%1\" is not available").arg(askedFor_));
        throw Error("There is no printer to print to. Please install a printer first.");
    }
    page_ = std::make_unique<PageRecording>(printer_->resolution());
}

PageRecording& QtPrintDevice::page(const char* what)
{
    // what names the call, so a misuse reads, for example, "drawText without an open print job".
    if (!page_)
        throw std::logic_error(std::string(what) + " without an open print job");
    return *page_;
}

void QtPrintDevice::endJob()
{
    // Moved out first, so the job counts as closed even when starting or painting throws below.
    const std::unique_ptr<PageRecording> recorded = std::move(page_);
    if (!recorded)
        throw std::logic_error("endJob without an open print job");
    QPainter painter;
    if (!painter.begin(printer_.get()))
        throw Error(QStringLiteral("The printer \"%1\" could not start the print job").arg(printer_->printerName()));
    PainterCanvas canvas(painter, printer_->resolution());
    recorded->replay(canvas);
    painter.end();
    // A failure that shows only after painting has ended is read from the printer's state.
    if (printer_->printerState() == QPrinter::Error)
        throw Error(QStringLiteral("The printer \"%1\" refused the print job").arg(printer_->printerName()));
}

void QtPrintDevice::abortJob()
{
    // Called for its check alone: aborting with no open job throws, and otherwise the recording is
    // dropped unprinted.
    page("abortJob");
    page_.reset();
}

void QtPrintDevice::setFont(const PrintFont& font) { page("setFont").setFont(font); }

int QtPrintDevice::textHeight(const QString& text) { return page("textHeight").textHeight(text); }

int QtPrintDevice::textWidth(const QString& text) { return page("textWidth").textWidth(text); }

void QtPrintDevice::drawText(int left, int top, const QString& text, const Box& clip)
{
    page("drawText").drawText(left, top, text, clip);
}

void QtPrintDevice::drawPicture(const Box& dest, const QImage& picture)
{
    page("drawPicture").drawPicture(dest, picture);
}

void QtPrintDevice::drawFrame(const Box& box) { page("drawFrame").drawFrame(box); }

} // namespace lumvane::print
