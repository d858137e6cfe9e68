#pragma once
// A print back end that writes each job as a PDF file of one page, named
// after the job title ("<folder>/<title>.pdf"), with the title as the
// document's title. An aborted job leaves no file.

#include "library/print/printdevice.h"

#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <memory>

class QPdfWriter;

namespace lumvane::print {

class PdfPrintDevice : public PainterPrintDevice {
public:
    PdfPrintDevice(const QString& folder, const QPageSize& pageSize = QPageSize(QPageSize::A4),
                   QPageLayout::Orientation orientation = QPageLayout::Portrait, int dpi = 300,
                   const QMarginsF& marginsMillimetres = QMarginsF(6.35, 6.35, 6.35, 6.35));
    ~PdfPrintDevice() override;

    void setJobTitle(const QString& title) override { title_ = title; }
    QString jobTitle() const override { return title_; }
    QSize pageSize() const override;
    bool landscape() const override { return layout_.orientation() == QPageLayout::Landscape; }
    void beginJob() override;
    void endJob() override;
    void abortJob() override;

    // The file the current (or last) job writes to.
    QString filePath() const;

private:
    void finish(bool keep);
    QString freePath() const;

    QString folder_;
    QPageLayout layout_;
    int dpi_;
    QString title_;
    QString jobTitle_;
    QString path_;
    std::unique_ptr<QPdfWriter> writer_;
};

} // namespace lumvane::print
