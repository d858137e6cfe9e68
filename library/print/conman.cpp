#include "library/print/conman.h"

#include "library/catalogue/pictureproperties.h"
#include "library/print/picture.h"
#include "platform/fs.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "platform/fs_names.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <span>

namespace lumvane::print {

namespace {

int roundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// The "Picture Title" line: the title kept in the picture's properties file.
// A picture whose kind has no properties file gets a blank line.
QString pictureTitle(const QString& fileName)
{
    tpictureproperties properties;
    try {
        properties.SetPictureFile(fileName);
    } catch (const Error&) {
        return QString();
    }
    properties.Load();
    return properties.Title();
}

// The "File Size" line. A file that cannot be opened shows 0 bytes, except in
// MD-Lumvane, where it ends the drawing with the input/output error.
QString sizeLine(const QString& fileName)
{
    const QString path = fs::existingPath(fileName);
    QFile file;
    qint64 size = 0;
    if (fs::openFile(file, path.isEmpty() ? fileName : path, QIODevice::ReadOnly)) {
        size = file.size();
    } else if (Edition::isMD()) {
        const int code = path.isEmpty() ? 2 : 5;  // file not found, access denied
        throw Error(QStringLiteral("I/O error %1").arg(code));
    }
    return QString::number(size) + QStringLiteral(" bytes");
}

} // namespace

int maxSheetSide() { return Edition::pick(4000, 4000, 1280); }

tconman::tconman() = default;

void tconman::SetRows(int n)
{
    if (inProgress_)
        throw Error("Cannot change this while making a contact sheet");
    rows_ = n;
}

void tconman::SetColumns(int n)
{
    if (inProgress_)
        throw Error("Cannot change this while making a contact sheet");
    columns_ = n;
}

PrintFont tconman::captionFont() const
{
    return PrintFont{FontName.left(32), FontSize, FontColor, FontStyle};
}

void tconman::StartSheet()
{
    if (rows_ < 1 || columns_ < 1)
        throw Error("Zero pics per page!");
    sheet_ = QImage();
    // The size comes from the settings: kept within what the dialog offers,
    // so a damaged record cannot ask for a huge bitmap.
    const int width = std::clamp(SheetWidth, 1, maxSheetSide());
    const int height = std::clamp(SheetHeight, 1, maxSheetSide());
    QImage sheet(width, height, QImage::Format_BGR888);
    if (sheet.isNull())
        throw Error("Not enough memory for the contact sheet");
    sheet.fill(Qt::white);
    sheet_ = sheet;
    inProgress_ = true;
    count_ = 0;
}

void tconman::AddJPEG(const JpegImage& picture, int colourDepth, const tcontactcaptions& captions,
                      const QString& fileName)
{
    AddPicture(pictureForDisplay(picture, colourDepth), fileName, captions);
}

void tconman::AddPicture(const QImage& bitmap, const QString& fileName, const tcontactcaptions& captions)
{
    if (!inProgress_)
        StartSheet();
    // The captions read the picture's files; when that fails the picture
    // takes no cell, so a sheet never stays full without being finished.
    const QStringList lines = CaptionLines(fileName, captions);
    ++count_;
    DrawPictureInCell(bitmap, lines);
    if (static_cast<long long>(count_) >= static_cast<long long>(rows_) * columns_)
        FinishSheet();
}

void tconman::FinishSheet()
{
    if (!inProgress_)
        return;
    // Idle again whatever the callback does, so later pictures start a new
    // sheet instead of falling outside this one.
    struct Idle {
        tconman& c;
        ~Idle()
        {
            c.inProgress_ = false;
            c.count_ = 0;
        }
    } idle{*this};
    if (OnSheetFull)
        OnSheetFull(*this);
}

void tconman::DiscardSheet()
{
    if (!inProgress_)
        return;
    sheet_ = QImage();
    inProgress_ = false;
    count_ = 0;
}

Box tconman::CellRect(int k) const
{
    return cellBox(k, rows_, columns_, Margin, sheet_.width(), sheet_.height());
}

QStringList tconman::CaptionLines(const QString& fileName, const tcontactcaptions& captions)
{
    QStringList lines;
    if (fileName.isEmpty())
        return lines;
    if (captions.Title)
        lines << pictureTitle(fileName);
    if (captions.FileName)
        lines << QFileInfo(fileName).fileName();
    if (captions.FileSize)
        lines << sizeLine(fileName);
    return lines;
}

void tconman::DrawPictureInCell(const QImage& bitmap, const QStringList& lines)
{
    const Box cell = CellRect(count_);
    Box picture = cell;

    QPainter painter(&sheet_);
    PainterCanvas canvas(painter, sheet_.logicalDpiY());
    Box strip;
    int lineHeight = 0;
    if (!lines.isEmpty()) {
        canvas.setFont(captionFont());
        lineHeight = canvas.textHeight(QStringLiteral("X"));
        picture.bottom -= roundEven(lines.size() * lineHeight * 1.3);
        strip = {cell.left + 2, picture.bottom, cell.right - 2, cell.bottom};
    }
    if (Borders)
        picture = picture.inflated(-6);
    picture = fitPicture(picture, bitmap.width(), bitmap.height());
    canvas.drawPicture(picture, bitmap);
    if (Borders) {
        // KX-Lumvane and MD-Lumvane: two thin lines; FN-Lumvane: a solid frame.
        static constexpr int kxFrames[] = {1, 3};
        static constexpr int fnFrames[] = {1, 2};
        drawFramesAround(canvas, picture, Edition::isFN() ? std::span<const int>(fnFrames)
                                                          : std::span<const int>(kxFrames));
    }
    const int pitch = roundEven(lineHeight * 1.3);
    for (int i = 0; i < lines.size(); ++i) {
        canvas.setFont(captionFont());
        const int top = strip.top + i * pitch + (pitch - lineHeight);
        const int left = strip.left + std::max(0, (strip.width() - canvas.textWidth(lines[i])) / 2);
        canvas.drawText(left, top, lines[i], strip);
    }
}

} // namespace lumvane::print
