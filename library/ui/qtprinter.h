#pragma once
// The print back end for the system's printers: Qt Print Support over CUPS.
// Every job is one QPrinter document of one page, sent to the spooler with
// the job title as its name when it ends.

#include "library/print/printdevice.h"

#include <QString>

#include <memory>

class QPrinter;

namespace lumvane::print {

class QtPrintDevice : public PainterPrintDevice {
public:
    // The named printer, or the system's default printer when name is empty.
    explicit QtPrintDevice(const QString& printerName = {});
    ~QtPrintDevice() override;

    void setJobTitle(const QString& title) override;
    QString jobTitle() const override;
    QSize pageSize() const override;
    bool landscape() const override;
    void beginJob() override;
    void endJob() override;
    void abortJob() override;

    // The printer, for the printer setup dialog (not while a job is open).
    QPrinter& printer() { return *printer_; }

private:
    std::unique_ptr<QPrinter> printer_;
    QString askedFor_;
};

} // namespace lumvane::print
