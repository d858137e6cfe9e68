#pragma once
// The print layer: one job per page. A caller sets the job title, begins a
// job, draws on the page in device units (the printable area), then ends the
// job (the page is printed) or aborts it (nothing is printed).
//
// Back ends: RecordingPrintDevice (tests), PdfPrintDevice (PDF files) and,
// in the widget library, the system printer through Qt Print Support.

#include "library/print/canvas.h"

#include <QSize>

#include <memory>
#include <QString>

namespace lumvane::print {

class PrintDevice : public Canvas {
public:
    ~PrintDevice() override = default;

    virtual void setJobTitle(const QString& title) = 0;
    virtual QString jobTitle() const = 0;

    // Printable area in device units and the page's orientation.
    virtual QSize pageSize() const = 0;
    virtual bool landscape() const = 0;

    // Begins a job; raises lumvane::Error with a message for the user when the
    // printer cannot begin one. Drawing is allowed only while a job is open.
    virtual void beginJob() = 0;
    virtual bool jobOpen() const = 0;
    // Ends the open job: the page is printed.
    virtual void endJob() = 0;
    // Drops the open job: nothing of it is printed.
    virtual void abortJob() = 0;
};

} // namespace lumvane::print

class QPaintDevice;
class QPainter;

namespace lumvane::print {

// Base of the back ends that paint each page through a QPainter: drawing is
// forwarded to a PainterCanvas while a job is open.
class PainterPrintDevice : public PrintDevice {
public:
    PainterPrintDevice();
    ~PainterPrintDevice() override;

    bool jobOpen() const override;

    void setFont(const PrintFont& font) override;
    int textHeight(const QString& text) override;
    int textWidth(const QString& text) override;
    void drawText(int left, int top, const QString& text, const Box& clip) override;
    void drawPicture(const Box& dest, const QImage& picture) override;
    void drawFrame(const Box& box) override;

protected:
    // Starts painting on device; false when the device refuses.
    bool openPainter(QPaintDevice* device, int dpi);
    QPainter* painter() const { return painter_.get(); }
    void closePainter();
    void requireJob(const char* what) const;

private:
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<PainterCanvas> canvas_;
};

} // namespace lumvane::print
