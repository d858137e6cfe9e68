#pragma once
// The contact-sheet composer: pictures are put one after another into the
// cells of a rows x columns grid on a 24-bit sheet bitmap, each optionally
// framed and captioned (picture title, file name, file size). When the grid
// is full the owner's sheet-full callback receives the sheet (and usually
// saves it); the sheet then stays with the composer until the next sheet
// starts or it is discarded.

#include "library/print/canvas.h"
#include "library/print/layout.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace lumvane {
class JpegImage;
}

namespace lumvane::print {

// Which caption lines to write under each picture (from the contact settings).
struct tcontactcaptions {
    bool Title = false;     // "Picture Title": the title in the properties file
    bool FileName = true;   // "Filename": the name without its folder
    bool FileSize = false;  // "File Size": the size in bytes + " bytes"
};

// Largest sheet side in pixels: 4000 (FN-Lumvane 1280).
int maxSheetSide();

class tconman {
public:
    tconman();
    tconman(const tconman&) = delete;
    tconman& operator=(const tconman&) = delete;

    // Layout; refused with "Cannot change this while making a contact sheet"
    // while a sheet is in progress.
    void SetRows(int n);
    void SetColumns(int n);
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }

    // Written directly by the owner from its settings.
    double Margin = 0.005;  // fraction of the sheet width (height) for each gap
    int SheetWidth = 640;   // pixels; a new sheet keeps within 1 .. maxSheetSide()
    int SheetHeight = 480;
    bool Borders = true;
    QString FontName = QStringLiteral("Arial");  // at most 32 characters are used
    int FontSize = 8;
    uint32_t FontColor = 0;
    uint8_t FontStyle = 0;

    // Called with the composer when a sheet is full.
    std::function<void(tconman&)> OnSheetFull;

    bool InProgress() const { return inProgress_; }
    int Count() const { return count_; }
    // The sheet bitmap (null when there is none).
    const QImage& Sheet() const { return sheet_; }

    // Decodes the picture as the print buffer does and adds it.
    void AddJPEG(const JpegImage& picture, int colourDepth, const tcontactcaptions& captions,
                 const QString& fileName);
    // Adds a picture to the next cell; captions come from fileName (an empty
    // name writes none). A full sheet goes to OnSheetFull.
    void AddPicture(const QImage& bitmap, const QString& fileName, const tcontactcaptions& captions);

    void StartSheet();
    // Ends the sheet in progress: OnSheetFull, then idle. The composer is idle
    // afterwards even when the callback fails; the failure passes on.
    void FinishSheet();
    // Drops the sheet in progress and its bitmap.
    void DiscardSheet();

    // Cell k (1-based, row by row) on the sheet.
    Box CellRect(int k) const;

    // The caption lines of a picture file, top down; none for an empty name.
    static QStringList CaptionLines(const QString& fileName, const tcontactcaptions& captions);

private:
    void DrawPictureInCell(const QImage& bitmap, const QStringList& captionLines);
    PrintFont captionFont() const;

    bool inProgress_ = false;
    int count_ = 0;
    int rows_ = 4;
    int columns_ = 6;
    QImage sheet_;
};

} // namespace lumvane::print
