/*
 * Builds the modal About dialog. The title and product line come from Edition::programName. A
 * version line is shown only for the KX edition, and OK accepts the dialog. Everything is laid out
 * as an icon beside the two text lines, with the button centred below.
 */
#include "app/pabout.h"

#include "platform/edition.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lumvane {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About ") + Edition::programName());
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    // When the application has no window icon, the style's standard computer icon is used instead,
    // at the same 32 by 32 size.
    icon->setPixmap(QApplication::windowIcon().isNull()
                        ? style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32)
                        : QApplication::windowIcon().pixmap(32, 32));
    auto* product = new QLabel(Edition::programName() + QStringLiteral(" for Win32"), this);
    product->setObjectName(QStringLiteral("ProductName"));
    // Only KX-Lumvane's version number is known.
    auto* version = new QLabel(Edition::isKX() ? QStringLiteral("Version 1.8") : QString(), this);
    version->setObjectName(QStringLiteral("Version"));
    // The empty version label is hidden rather than left blank, so that other editions show no gap
    // under the product name.
    version->setVisible(!version->text().isEmpty());
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(product);
    texts->addWidget(version);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(texts);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

} // namespace lumvane
