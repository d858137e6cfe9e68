#pragma once
// Print Status: the layout of the print buffer's page and how far it is
// filled, with buttons to drop or print the part page.

#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;

namespace lumvane {

namespace print {
class tlvprinter;
}

class Tprintstatus : public QDialog {
    Q_OBJECT
public:
    explicit Tprintstatus(QWidget* parent = nullptr);

    // Shows the dialog modally for the buffer.
    void Execute(print::tlvprinter& buffer);

    // The 140 x 140 picture of the page: the page in portrait or landscape,
    // its cells, the first count of them filled.
    static QImage PageDiagram(bool landscape, int rows, int columns, int count, const QColor& background);

private:
    // Fills the labels, the picture and the buttons from the buffer.
    void Show(print::tlvprinter& buffer);
    void actThenClose(void (print::tlvprinter::*action)());

    print::tlvprinter* buffer_ = nullptr;
    QLabel* orientation_;
    QLabel* columns_;
    QLabel* rows_;
    QLabel* total_;
    QLabel* current_;
    QLabel* image_;
    QPushButton* cancel_;
    QPushButton* send_;
};

} // namespace lumvane
