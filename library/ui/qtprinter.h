#pragma once
// The print back end for the system's printers: Qt Print Support over CUPS.
// Every job is one QPrinter document of one page, sent to the spooler with
// the job title as its name. The page is kept until the job ends and only
// then painted on the printer, so an aborted job never reaches the spooler.

#include "library/print/pagerecording.h"
#include "library/print/printdevice.h"

#include <QString>

#include <memory>

class QPrinter;

namespace lumvane::print {

class QtPrintDevice : public PrintDevice {
public:
    // The named printer, or the system's default printer when name is empty.
    explicit QtPrintDevice(const QString& printerName = {});
    ~QtPrintDevice() override;

    void setJobTitle(const QString& title) override;
    QString jobTitle() const override;
    QSize pageSize() const override;
    bool landscape() const override;
    void beginJob() override;
    bool jobOpen() const override { return page_ != nullptr; }
    void endJob() override;
    void abortJob() override;

    void setFont(const PrintFont& font) override;
    int textHeight(const QString& text) override;
    int textWidth(const QString& text) override;
    void drawText(int left, int top, const QString& text, const Box& clip) override;
    void drawPicture(const Box& dest, const QImage& picture) override;
    void drawFrame(const Box& box) override;

    // The printer, for the printer setup dialog (not while a job is open).
    QPrinter& printer() { return *printer_; }

private:
    PageRecording& page(const char* what);

    std::unique_ptr<QPrinter> printer_;
    QString askedFor_;
    std::unique_ptr<PageRecording> page_;
};

} // namespace lumvane::print
