/*
 * Builds the start-up banner. A raised 2-pixel panel fills the fixed 565 x 84 window and holds the
 * program name in centred 28-point bold text. The window is then centred on the primary screen.
 */
#include "app/psplash1.h"

#include "platform/edition.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace lumvane {

Tsplash1::Tsplash1(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("splash1"));
    setFixedSize(565, 84);
    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bevel->setLineWidth(2);
    bevel->setGeometry(0, 0, 565, 84);
    auto* banner = new QLabel(Edition::programName(), bevel);
    banner->setObjectName(QStringLiteral("Image1"));
    QFont font = banner->font();
    font.setPointSize(28);
    font.setBold(true);
    banner->setFont(font);
    banner->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(bevel);
    layout->addWidget(banner);
    // With no primary screen the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

} // namespace lumvane
