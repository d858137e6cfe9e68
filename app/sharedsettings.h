#pragma once
// The settings that the shared commands of the main window read and change
// (printing layout, contact sheets, confirmations), whichever record of the
// edition holds them. Each edition's main window answers them from its own
// records through TForm1's virtual accessors; the helpers below move them in
// and out of records whose fields carry the common names.

#include <QString>

#include <cstdint>

namespace lumvane {

// The print buffer's page layout and title font.
struct tprintlayout {
    int rows = 1;
    int columns = 1;
    double margin = 0.03;
    bool titles = false;
    bool borders = true;
    QString fontName;
    uint32_t fontColor = 0;
    int fontSize = 8;
    uint8_t fontStyle = 0;
};

// The contact-sheet composer's layout, caption lines and font.
struct tcontactlayout {
    int rows = 4;
    int columns = 6;
    int sheetWidth = 640;
    int sheetHeight = 480;
    double margin = 0.005;
    bool borders = true;
    bool captionTitle = false;
    bool captionFileName = true;
    bool captionFileSize = false;
    QString fontName;
    uint32_t fontColor = 0;
    int fontSize = 8;
    uint8_t fontStyle = 0;
    bool autoSave = false;  // "AutoSave when sheet full"
};

// Rows and columns from the configuration record, the rest from the disk
// record.
template <class Config, class DiskMan>
tprintlayout PrintLayoutOf(const Config& config, const DiskMan& d)
{
    tprintlayout l;
    l.rows = config.printRows;
    l.columns = config.printColumns;
    l.margin = d.printMargin;
    l.titles = d.printTitles != 0;
    l.borders = d.printBorders != 0;
    l.fontName = d.printFontName.text();
    l.fontColor = static_cast<uint32_t>(d.printFontColor);
    l.fontSize = d.printFontSize;
    l.fontStyle = d.printFontStyle;
    return l;
}

template <class Config, class DiskMan>
void StorePrintLayout(const tprintlayout& l, Config& config, DiskMan& d)
{
    config.printRows = l.rows;
    config.printColumns = l.columns;
    d.printMargin = l.margin;
    d.printTitles = l.titles;
    d.printBorders = l.borders;
    d.printFontName.set(l.fontName.left(32));
    d.printFontColor = static_cast<int32_t>(l.fontColor);
    d.printFontSize = static_cast<int16_t>(l.fontSize);
    d.printFontStyle = l.fontStyle;
}

// Everything but the autosave flag, which lives in another record.
template <class Contact>
tcontactlayout ContactLayoutOf(const Contact& c, bool autoSave)
{
    tcontactlayout l;
    l.rows = c.rows;
    l.columns = c.columns;
    l.sheetWidth = c.sheetWidth;
    l.sheetHeight = c.sheetHeight;
    l.margin = c.margin;
    l.borders = c.printBorders != 0;
    l.captionTitle = c.captionTitle != 0;
    l.captionFileName = c.captionFileName != 0;
    l.captionFileSize = c.captionFileSize != 0;
    l.fontName = c.fontName.text();
    l.fontColor = static_cast<uint32_t>(c.fontColor);
    l.fontSize = c.fontSize;
    l.fontStyle = c.fontStyle;
    l.autoSave = autoSave;
    return l;
}

template <class Contact>
void StoreContactLayout(const tcontactlayout& l, Contact& c)
{
    c.rows = l.rows;
    c.columns = l.columns;
    c.sheetWidth = l.sheetWidth;
    c.sheetHeight = l.sheetHeight;
    c.margin = l.margin;
    c.printBorders = l.borders;
    c.captionTitle = l.captionTitle;
    c.captionFileName = l.captionFileName;
    c.captionFileSize = l.captionFileSize;
    c.fontName.set(l.fontName.left(32));
    c.fontColor = static_cast<int32_t>(l.fontColor);
    c.fontSize = static_cast<int16_t>(l.fontSize);
    c.fontStyle = l.fontStyle;
}

} // namespace lumvane
