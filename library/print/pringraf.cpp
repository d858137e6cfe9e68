/*
 * Buffers pictures into pages of rows x columns cells, each page being one job on a PrintDevice.
 * The first added picture begins a job, each picture is drawn straight onto the open page in cell
 * order, and the page is ended when the count reaches rows x columns or on Flush, or dropped on
 * Cancel. printing_, count_ and pageNumber_ are reset together in becomeIdle, whichever way the
 * job closes.
 */
#include "library/print/pringraf.h"

#include "library/print/picture.h"
#include "platform/edition.h"
#include "platform/error.h"

#include <algorithm>

namespace lumvane::print {

QString printJobTitle(int jobNumber)
{
    return Edition::pick(QStringLiteral("KXL print #"), QStringLiteral("KXL print #"),
                         QStringLiteral("FNL print #")) +
           QString::number(jobNumber);
}

tlvprinter::tlvprinter(PrintDevice& printer) : printer_(printer) {}

tlvprinter::~tlvprinter()
{
    // A page still open when the buffer goes is dropped, never left hanging.
    if (printing_ && printer_.jobOpen()) {
        try {
            // A destructor must not throw, so a failing abort is swallowed.
            printer_.abortJob();
        } catch (...) {
        }
    }
}

void tlvprinter::SetRows(int n)
{
    if (printing_)
        throw Error("Cannot change this while printing");
    rows_ = n;
}

void tlvprinter::SetColumns(int n)
{
    if (printing_)
        throw Error("Cannot change this while printing");
    columns_ = n;
}

PrintFont tlvprinter::titleFont() const
{
    return PrintFont{FontName.left(32), FontSize, FontColor, FontStyle};
}

void tlvprinter::StartJob()
{
    if (rows_ < 1 || columns_ < 1)
        throw Error("Zero pics per page!");
    // The buffer counts as printing only once the printer has begun the job:
    // a printer that cannot begin leaves it idle.
    printer_.setJobTitle(printJobTitle(jobCounter_ + 1));
    // The counter and flags change only after beginJob returns, so a failed begin leaves the
    // buffer idle and the next attempt reuses the same job number.
    printer_.beginJob();
    ++jobCounter_;
    printing_ = true;
    pageNumber_ = 1;
    count_ = 0;
}

void tlvprinter::PrintJPEG(const JpegImage& picture, int colourDepth, const QString& title)
{
    AddPicture(pictureForDisplay(picture, colourDepth), title);
}

void tlvprinter::AddPicture(const QImage& bitmap, const QString& title)
{
    if (!printing_)
        StartJob();
    // count_ is raised before drawing, so the new picture goes into the 1-based cell count_.
    ++count_;
    DrawPictureInCell(bitmap, title);
    // The product is taken in long long so huge grids cannot overflow; with 2 rows and 3 columns,
    // the sixth picture ends the job.
    if (static_cast<long long>(count_) >= static_cast<long long>(rows_) * columns_)
        Flush();
}

void tlvprinter::becomeIdle()
{
    printing_ = false;
    count_ = 0;
    pageNumber_ = 1;
}

// Ends or drops the open page; idle afterwards also when the printer fails.
void tlvprinter::closeJob(void (PrintDevice::*step)())
{
    if (!printing_)
        return;
    // becomeIdle runs on both paths, so a printer error while ending or aborting still leaves the
    // buffer idle before the error reaches the caller.
    try {
        (printer_.*step)();
    } catch (...) {
        becomeIdle();
        throw;
    }
    becomeIdle();
}

void tlvprinter::Flush() { closeJob(&PrintDevice::endJob); }

void tlvprinter::Cancel() { closeJob(&PrintDevice::abortJob); }

Box tlvprinter::CellRect(int k) const
{
    const QSize page = printer_.pageSize();
    return cellBox(k, rows_, columns_, Margin, page.width(), page.height());
}

Box tlvprinter::ReserveTitleSpace(Box& picture)
{
    printer_.setFont(titleFont());
    // The title font is set first so the measurement uses it; two line heights come off the bottom
    // of the picture area.
    picture.bottom -= 2 * printer_.textHeight(QStringLiteral("X"));
    return picture;
}

void tlvprinter::DrawPictureInCell(const QImage& bitmap, const QString& title)
{
    const Box cell = CellRect(count_);
    Box picture = cell;
    Box titleStrip;
    if (Titles) {
        ReserveTitleSpace(picture);
        titleStrip = {cell.left, picture.bottom, cell.right, cell.bottom};
    }
    if (Borders)
        picture = picture.inflated(-14);
    picture = fitPicture(picture, bitmap.width(), bitmap.height());
    PrintBitmapDIB(picture, bitmap);
    if (Borders) {
        // KX-Lumvane and MD-Lumvane: two double lines; FN-Lumvane: a solid border.
        static constexpr int kxFrames[] = {2, 3, 11, 12};
        static constexpr int fnFrames[] = {1, 2, 3, 4, 5};
        drawFramesAround(printer_, picture, Edition::isFN() ? std::span<const int>(fnFrames)
                                                            : std::span<const int>(kxFrames));
    }
    if (Titles && !title.isEmpty()) {
        printer_.setFont(titleFont());
        // The title is centred in the cell but never starts left of it: a cell 300 wide and a
        // title 100 wide give cell.left + 100, and a title wider than the cell starts at
        // cell.left.
        const int left = cell.left + std::max(0, (cell.width() - printer_.textWidth(title)) / 2);
        const int top = titleStrip.top + printer_.textHeight(title) / 2;
        printer_.drawText(left, top, title, titleStrip);
    }
}

void tlvprinter::PrintBitmapDIB(const Box& rect, const QImage& bitmap)
{
    printer_.drawPicture(rect, bitmap);
}

} // namespace lumvane::print
