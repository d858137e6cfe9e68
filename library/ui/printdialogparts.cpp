/*
 * Small builders shared by the print set-up dialogs: each makes a widget under the given parent,
 * names it from a Latin-1 string and returns it, so the parent owns what is made here. FontChoice
 * holds a printer font between runs of a dialog, opens a PrinterFontDialog made on first use, and
 * hands the font back through get.
 */
#include "library/ui/printdialogparts.h"

#include "library/ui/printfontdialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>

namespace lumvane::printui {

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QSpinBox* spinEdit(QWidget* parent, const char* name, int minimum, int maximum)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(minimum, maximum);
    return s;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QGroupBox* groupBox(QWidget* parent, const char* name, const QString& caption)
{
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(QString::fromLatin1(name));
    return g;
}

QString totalText(int rows, int columns)
{
    // Multiplied in long long so the product cannot overflow int: 3 rows and 4 columns read as 12
    // pictures.
    return QStringLiteral("( Giving a total of %1 pictures per page )").arg(static_cast<long long>(rows) * columns);
}

QGroupBox* marginsGroup(QWidget* parent, const char* groupName, const char* smallerName,
                        const char* largerName, QSlider** trackBar)
{
    QGroupBox* group = groupBox(parent, groupName, QStringLiteral(" Margins : "));
    auto* slider = new QSlider(Qt::Horizontal, group);
    slider->setObjectName(QStringLiteral("TrackBar1"));
    // Ten steps of one hundredth each, with one step per Page Up or Page Down and a tick at every
    // step.
    slider->setRange(0, 10);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    auto* row = new QHBoxLayout(group);
    row->addWidget(label(group, smallerName, QStringLiteral("Smaller")));
    row->addWidget(slider, 1);
    row->addWidget(label(group, largerName, QStringLiteral("Larger")));
    *trackBar = slider;
    return group;
}

void clampMargin(double& margin, double limit)
{
    // Negatives give 0, and 0.3 with a limit of 0.10 gives 0.10.
    if (!(margin >= 0))  // also a damaged value that is no number
        margin = 0;
    else if (margin > limit)
        margin = limit;
}

void addOkCancel(QDialog* dialog, QWidget* row)
{
    auto* ok = new QPushButton(QStringLiteral("OK"), row);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    // The default button, so Enter in the dialog presses OK.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), row);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(ok);
    layout->addWidget(cancel);
}

FontChoice::FontChoice(QWidget* owner, QPushButton* button) : owner_(owner)
{
    // The owner is the connection's context, so clicks stop reaching choose once the owner is
    // destroyed.
    QObject::connect(button, &QPushButton::clicked, owner, [this] { choose(); });
}

void FontChoice::set(const QString& name, uint32_t colour, int size, uint8_t style)
{
    font_ = print::PrintFont{name, size, colour, style};
}

void FontChoice::get(QString& name, uint32_t& colour, int& size, uint8_t& style) const
{
    // Names longer than 32 characters are cut to their first 32.
    name = font_.name.left(32);
    colour = font_.colour;
    size = font_.size;
    style = font_.style;
}

void FontChoice::choose()
{
    // Made once with owner_ as parent and kept, so later clicks reuse the same dialog.
    if (!dialog_)
        dialog_ = new PrinterFontDialog(owner_);
    // Setting the starting font never stops the dialog from showing.
    try {
        dialog_->setStartFont(font_);
    } catch (...) {
    }
    // On Cancel the held font stays as it was.
    if (dialog_->exec() == QDialog::Accepted)
        font_ = dialog_->chosenFont();
}

} // namespace lumvane::printui
