#include "library/ui/qtprinter.h"

#include "platform/error.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace lumvane::print {

QtPrintDevice::QtPrintDevice(const QString& printerName)
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)), askedFor_(printerName)
{
    const QString name = printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : printerName;
    // Qt quietly takes another printer for an unknown name: keep the name
    // asked for, so printing to a printer that is gone fails instead.
    if (!name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name))
        printer_->setPrinterName(name);
    else
        printer_->setPrinterName(QString());
}

QtPrintDevice::~QtPrintDevice()
{
    if (jobOpen()) {
        printer_->abort();
        closePainter();
    }
}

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
    // Without a printer Qt would quietly write a PDF file instead.
    if (printer_->outputFormat() != QPrinter::NativeFormat || printer_->printerName().isEmpty() ||
        !printer_->isValid() || !QPrinterInfo::availablePrinterNames().contains(printer_->printerName())) {
        if (!askedFor_.isEmpty())
            throw Error(QStringLiteral("The printer \"%1\" is not available").arg(askedFor_));
        throw Error("There is no printer to print to. Please install a printer first.");
    }
    if (!openPainter(printer_.get(), printer_->resolution()))
        throw Error(QStringLiteral("The printer \"%1\" could not start the print job").arg(printer_->printerName()));
}

void QtPrintDevice::endJob()
{
    requireJob("endJob");
    closePainter();
    if (printer_->printerState() == QPrinter::Error)
        throw Error(QStringLiteral("The printer \"%1\" refused the print job").arg(printer_->printerName()));
}

void QtPrintDevice::abortJob()
{
    requireJob("abortJob");
    printer_->abort();
    closePainter();
}

} // namespace lumvane::print
