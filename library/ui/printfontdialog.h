#pragma once
// The font dialog of the print and contact-sheet set-ups: the installed fonts
// with style, size, effects and one of the sixteen basic colours, as a
// printer font dialog offers them.

#include "library/print/canvas.h"

#include <QDialog>

class QComboBox;
class QFontDialog;

namespace lumvane {

class PrinterFontDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrinterFontDialog(QWidget* parent = nullptr);

    // The font the dialog starts from.
    void setStartFont(const print::PrintFont& font);
    // The font as chosen now.
    print::PrintFont chosenFont() const;

private:
    QFontDialog* fonts_;
    QComboBox* colour_;
};

} // namespace lumvane
