/*
 * Writes each print job to a PDF in folder_. beginJob picks a free "<title>.pdf" name, opens a
 * QPdfWriter on that name plus ".part" and starts painting on it. endJob closes the painter and
 * renames the part file into place, while abortJob, or destruction with a job open, deletes it.
 * The title is copied into jobTitle_ at beginJob, so a later setJobTitle does not change the name
 * of the job being drawn.
 */
#include "library/print/pdfprinter.h"

#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QPdfWriter>

namespace lumvane::print {

namespace {
// A file name from a job title: path separators and control characters
// become "_", so a title can never leave the folder.
QString fileNameFor(const QString& title)
{
    QString name = title;
    for (QChar& ch : name) {
        if (ch == u'/' || ch == u'\\' || ch.unicode() < 0x20)
            ch = u'_';
    }
    // An empty title, "." or ".." becomes "print", so an empty title gives "print.pdf".
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("print");
    return name + QStringLiteral(".pdf");
}
} // namespace

PdfPrintDevice::PdfPrintDevice(const QString& folder, const QPageSize& pageSize,
                               QPageLayout::Orientation orientation, int dpi,
                               const QMarginsF& marginsMillimetres)
    : folder_(folder),
      layout_(pageSize, orientation, marginsMillimetres, QPageLayout::Millimeter),
      dpi_(dpi)
{
}

PdfPrintDevice::~PdfPrintDevice()
{
    if (jobOpen())
        finish(false);
}

QSize PdfPrintDevice::pageSize() const { return layout_.paintRectPixels(dpi_).size(); }

QString PdfPrintDevice::filePath() const { return path_; }

// The first name of "<title>.pdf", "<title> (2).pdf", ... that is free, so an
// earlier print file is never replaced.
QString PdfPrintDevice::freePath() const
{
    // chopped(4) drops the ".pdf" that fileNameFor appended: a title "a/b" gives the base "a_b"
    // and the candidates "a_b.pdf", "a_b (2).pdf" and so on.
    const QString base = fileNameFor(jobTitle_).chopped(4);
    QDir dir(folder_);
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? base : QStringLiteral("%1 (%2)").arg(base).arg(n);
        const QString path = dir.filePath(name + QStringLiteral(".pdf"));
        // A name also counts as taken when its ".part" file exists, so the part file of a job
        // still being written is never reused.
        if (!QFile::exists(path) && !QFile::exists(path + QStringLiteral(".part")))
            return path;
    }
}

void PdfPrintDevice::beginJob()
{
    jobTitle_ = title_;
    if (!QDir().mkpath(folder_))
        throw Error(QStringLiteral("Cannot create the folder ") + folder_);
    path_ = freePath();
    writer_ = std::make_unique<QPdfWriter>(path_ + QStringLiteral(".part"));
    writer_->setTitle(jobTitle_);
    writer_->setCreator(QStringLiteral("Lumvane"));
    writer_->setResolution(dpi_);
    writer_->setPageLayout(layout_);
    if (!openPainter(writer_.get(), dpi_)) {
        writer_.reset();
        QFile::remove(filePath() + QStringLiteral(".part"));
        throw Error(QStringLiteral("Cannot write the print file ") + filePath());
    }
}

void PdfPrintDevice::finish(bool keep)
{
    const QString part = filePath() + QStringLiteral(".part");
    // The painter is ended before the writer is destroyed, so painting finishes while its device
    // still exists.
    closePainter();
    writer_.reset();
    if (keep) {
        // A file that appeared under the chosen name during the job is kept, and this job takes
        // the next free name instead.
        if (QFile::exists(path_))
            path_ = freePath();
        if (!QFile::rename(part, path_)) {
            QFile::remove(part);
            throw Error(QStringLiteral("Cannot write the print file ") + filePath());
        }
    } else {
        QFile::remove(part);
    }
}

void PdfPrintDevice::endJob()
{
    requireJob("endJob");
    finish(true);
}

void PdfPrintDevice::abortJob()
{
    requireJob("abortJob");
    finish(false);
}

} // namespace lumvane::print
