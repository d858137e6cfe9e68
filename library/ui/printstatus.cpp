/*
 * Shows the state of a print buffer: its orientation, grid and picture count as text, and a page
 * diagram with the filled cells drawn. Execute fills everything through Show and runs the dialog
 * modally, keeping buffer_ set only while it is open, so Cancel Printing and Send to Printer can
 * call the buffer and then close. PageDiagram is static and needs no dialog.
 */
#include "library/ui/printstatus.h"

#include "library/print/pringraf.h"
#include "library/ui/printdialogparts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumvane {

using namespace printui;

namespace {

constexpr QRgb grey = qRgb(128, 128, 128);
constexpr QRgb green = qRgb(0, 128, 0);

// A filled rectangle of width x height pixels at (x, y) with a 1-pixel
// outline, solid or dotted.
void drawBox(QImage& image, int x, int y, int width, int height, QRgb fill, bool dotted)
{
    if (width <= 0 || height <= 0)
        return;
    // The painter is ended first, so the fill is finished on the image before the outline is
    // written over it pixel by pixel.
    QPainter p(&image);
    p.fillRect(QRect(x, y, width, height), QColor(fill));
    p.end();
    const auto dot = [&](int px, int py) {
        // Dotted keeps only pixels whose coordinates add up to an even number, a checkerboard;
        // pixels outside the image are skipped.
        if (!dotted || (px + py) % 2 == 0)
            if (image.rect().contains(px, py))
                image.setPixel(px, py, qRgb(0, 0, 0));
    };
    for (int i = x; i < x + width; ++i) {
        dot(i, y);
        dot(i, y + height - 1);
    }
    for (int j = y; j < y + height; ++j) {
        dot(x, j);
        dot(x + width - 1, j);
    }
}

} // namespace

Tprintstatus::Tprintstatus(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("printstatus"));
    setWindowTitle(QStringLiteral("Print Status"));

    auto* facts = new QGridLayout;
    const char* names[] = {"Label1", "Label2", "Label3", "Label4", "Label5"};
    const char* captions[] = {"Orientation", "Columns", "Rows", "Total per page", "Current pictures"};
    const char* valueNames[] = {"Label6", "Label7", "Label8", "Label9", "Label10"};
    // Addresses of the value members, so the loop stores each new label in its member.
    QLabel** values[] = {&orientation_, &columns_, &rows_, &total_, &current_};
    for (int i = 0; i < 5; ++i) {
        facts->addWidget(label(this, names[i], QString::fromLatin1(captions[i])), i, 0);
        *values[i] = label(this, valueNames[i], QString());
        facts->addWidget(*values[i], i, 1);
    }
    facts->setColumnStretch(2, 1);

    image_ = label(this, "Image1", QString());
    image_->setFixedSize(140, 140);

    auto* top = new QHBoxLayout;
    top->addLayout(facts, 1);
    top->addWidget(image_);

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("BitBtn1"));
    cancel_ = new QPushButton(QStringLiteral("Cancel Printing"), this);
    cancel_->setObjectName(QStringLiteral("BitBtn2"));
    send_ = new QPushButton(QStringLiteral("Send to Printer"), this);
    send_->setObjectName(QStringLiteral("BitBtn3"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, [this] { actThenClose(&print::tlvprinter::Cancel); });
    connect(send_, &QPushButton::clicked, this, [this] { actThenClose(&print::tlvprinter::Flush); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(close);
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(send_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    setFixedSize(400, 210);
}

// The dialog closes also when the printer fails; the failure then goes on to
// the handler that shows it.
void Tprintstatus::actThenClose(void (print::tlvprinter::*action)())
{
    // Its destructor runs on a normal return and on a thrown exception alike, which is how both
    // end in accept.
    struct Close {
        QDialog* dialog;
        ~Close() { dialog->accept(); }
    } close{this};
    // With no buffer set the buttons only close the dialog.
    if (buffer_)
        (buffer_->*action)();
}

QImage Tprintstatus::PageDiagram(bool landscape, int rows, int columns, int count, const QColor& background)
{
    QImage image(140, 140, QImage::Format_RGB32);
    image.fill(background);
    // Portrait is 105 x 140 and landscape 140 x 105, centred: portrait starts at left 17, top 0.
    const int pageWidth = landscape ? 140 : 105;
    const int pageHeight = landscape ? 105 : 140;
    const int left = (140 - pageWidth) / 2;
    const int top = (140 - pageHeight) / 2;
    drawBox(image, left, top, pageWidth, pageHeight, grey, false);
    if (rows < 1 || columns < 1)
        return image;
    // Cells leave 5-pixel gaps between them and at both edges, computed in long long against
    // overflow. Portrait with 2 columns and 3 rows gives (105 - 15) / 2 = 45 by (140 - 20) / 3 =
    // 40.
    const long long cellWidth = (pageWidth - 5LL * (columns + 1)) / columns;
    const long long cellHeight = (pageHeight - 5LL * (rows + 1)) / rows;
    if (cellWidth <= 0 || cellHeight <= 0)  // more cells than the picture can show
        return image;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            // Cells fill row by row: with 2 columns and a count of 3, row 1 and the first cell of
            // row 2 are solid green, the rest dotted grey.
            const bool filled = (r - 1) * columns + c <= count;
            // Cell c starts after c gaps: column 2 of the example above is at x = 17 + 45 + 10 =
            // 72.
            drawBox(image, int(left + (c - 1) * cellWidth + 5 * c), int(top + (r - 1) * cellHeight + 5 * r),
                    int(cellWidth), int(cellHeight), filled ? green : grey, !filled);
        }
    }
    return image;
}

void Tprintstatus::Show(print::tlvprinter& buffer)
{
    buffer_ = &buffer;
    const bool landscape = buffer.Printer().landscape();
    orientation_->setText(landscape ? QStringLiteral(": Landscape") : QStringLiteral(": Portrait"));
    columns_->setText(QStringLiteral(": %1").arg(buffer.Columns()));
    rows_->setText(QStringLiteral(": %1").arg(buffer.Rows()));
    // Multiplied in long long so the product cannot overflow int.
    total_->setText(QStringLiteral(": %1").arg(static_cast<long long>(buffer.Rows()) * buffer.Columns()));
    current_->setText(QStringLiteral(": %1").arg(buffer.Count()));
    image_->setPixmap(QPixmap::fromImage(PageDiagram(landscape, buffer.Rows(), buffer.Columns(), buffer.Count(),
                                                     palette().color(QPalette::Button))));
    // An empty buffer has nothing to drop or send, so both action buttons are off.
    cancel_->setEnabled(buffer.Count() > 0);
    send_->setEnabled(buffer.Count() > 0);
}

void Tprintstatus::Execute(print::tlvprinter& buffer)
{
    Show(buffer);
    exec();
    // Cleared once the dialog has closed, so buffer_ is set only while the caller's buffer is
    // shown.
    buffer_ = nullptr;
}

} // namespace lumvane
