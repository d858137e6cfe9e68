/*
 * A tool button that reports presses in two ways. A right press goes to OnPopup in place of the
 * normal press handling. A click goes to OnPopup when Shift was held at the press, and otherwise
 * triggers the first non-separator action of ButtonMenu. mousePressEvent records the modifiers and
 * button that ButtonClick reads later.
 */
#include "app/menubutton.h"

#include "platform/guard.h"

#include <QMenu>
#include <QMouseEvent>

namespace lumvane {

TMenuButton::TMenuButton(QWidget* parent) : QToolButton(parent)
{
    connect(this, &QToolButton::clicked, this, guardedHandler([this] { ButtonClick(); }));
}

void TMenuButton::mousePressEvent(QMouseEvent* event)
{
    PressModifiers = event->modifiers();
    PressButton = event->button();
    if (event->button() == Qt::RightButton) {
        guarded([this] {
            if (OnPopup)
                OnPopup(this);
        });
        return;
    }
    QToolButton::mousePressEvent(event);
}

void TMenuButton::ButtonClick()
{
    if (PressModifiers & Qt::ShiftModifier) {
        if (OnPopup)
            OnPopup(this);
        return;
    }
    if (!ButtonMenu)
        return;
    for (QAction* action : ButtonMenu->actions())
        if (!action->isSeparator()) {
            action->trigger();
            return;
        }
}

} // namespace lumvane
