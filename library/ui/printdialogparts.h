#pragma once
// Pieces shared by the Page Setup and Contact Sheet Setup dialogs.

#include "library/print/canvas.h"

#include <QString>

class QCheckBox;
class QDialog;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QWidget;

namespace lumvane {

class PrinterFontDialog;

namespace printui {

QLabel* label(QWidget* parent, const char* name, const QString& text);
QSpinBox* spinEdit(QWidget* parent, const char* name, int minimum, int maximum);
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text);
QGroupBox* groupBox(QWidget* parent, const char* name, const QString& caption);

// "( Giving a total of " + rows x columns + " pictures per page )".
QString totalText(int rows, int columns);

// The " Margins : " group: "Smaller" [track bar 0 .. 10] "Larger".
QGroupBox* marginsGroup(QWidget* parent, const char* groupName, const char* smallerName,
                        const char* largerName, QSlider** trackBar);

// The margin kept within 0 .. limit, in place.
void clampMargin(double& margin, double limit);

// OK and Cancel at the foot of a dialog, wired to accept and reject.
void addOkCancel(QDialog* dialog, QWidget* row);

// The "Font..." button and the font it edits; the font dialog is made on
// first use and starts from the font held.
class FontChoice {
public:
    FontChoice(QWidget* owner, QPushButton* button);
    void set(const QString& name, uint32_t colour, int size, uint8_t style);
    void get(QString& name, uint32_t& colour, int& size, uint8_t& style) const;
    void choose();

private:
    QWidget* owner_;
    print::PrintFont font_;
    PrinterFontDialog* dialog_ = nullptr;
};

} // namespace printui
} // namespace lumvane
