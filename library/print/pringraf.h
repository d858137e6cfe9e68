#pragma once
// The print buffer: pictures are printed several to a page. The page is a
// grid of rows x columns cells; each added picture is fitted into the next
// free cell, optionally framed and titled, and the page goes to the printer
// as a job of its own the moment it is full. A part page waits for Flush
// (print it) or Cancel (drop it).

#include "library/print/canvas.h"
#include "library/print/layout.h"
#include "library/print/printdevice.h"

#include <QImage>
#include <QString>

#include <cstdint>

namespace lumvane {
class JpegImage;
}

namespace lumvane::print {

// The job title of a print job: "KXL print #" + n (FN-Lumvane "FNL print #").
QString printJobTitle(int jobNumber);

class tlvprinter {
public:
    // The buffer prints on printer, which must outlive it.
    explicit tlvprinter(PrintDevice& printer);
    ~tlvprinter();
    tlvprinter(const tlvprinter&) = delete;
    tlvprinter& operator=(const tlvprinter&) = delete;

    // Layout; refused with "Cannot change this while printing" while a page is open.
    void SetRows(int n);
    void SetColumns(int n);
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }

    // Written directly by the owner from its settings.
    double Margin = 0.03;  // fraction of the page width (height) for each gap
    bool Titles = false;   // a title line under each picture
    bool Borders = true;   // inset each picture and frame it
    QString FontName = QStringLiteral("Arial");  // at most 32 characters are used
    int FontSize = 8;      // points
    uint32_t FontColor = 0;
    uint8_t FontStyle = 0; // FontStyleBit values

    // Pictures on the open page (0: nothing buffered), whether a page is open,
    // jobs begun since the buffer was made.
    int Count() const { return count_; }
    bool Printing() const { return printing_; }
    int PageNumber() const { return pageNumber_; }
    int JobCounter() const { return jobCounter_; }

    // Decodes the picture and adds it; below 9 bits of display depth the
    // picture is first reduced to 256 colours, as on a palette display.
    void PrintJPEG(const JpegImage& picture, int colourDepth, const QString& title);
    // Adds a 24-bit picture to the next cell; a full page is printed at once.
    void AddPicture(const QImage& bitmap, const QString& title);
    // Prints the open page, full or not. Without an open page: nothing.
    void Flush();
    // Drops the open page: nothing of it is printed.
    void Cancel();

    // Cell k (1-based, row by row) on the printer's page.
    Box CellRect(int k) const;

    PrintDevice& Printer() const { return printer_; }

private:
    void StartJob();
    void DrawPictureInCell(const QImage& bitmap, const QString& title);
    Box ReserveTitleSpace(Box& picture);
    void PrintBitmapDIB(const Box& rect, const QImage& bitmap);
    PrintFont titleFont() const;
    void becomeIdle();
    void closeJob(void (PrintDevice::*step)());

    PrintDevice& printer_;
    bool printing_ = false;
    int pageNumber_ = 1;
    int count_ = 0;
    int rows_ = 1;
    int columns_ = 1;
    int jobCounter_ = 0;
};

} // namespace lumvane::print
