#pragma once
// A tool-bar button with a menu of its own: a right press opens the menu
// just below the button; a click with Shift held opens it too, and a plain
// click runs the menu's first item.

#include <QToolButton>

#include <functional>

class QMenu;

namespace lumvane {

class TMenuButton : public QToolButton {
public:
    explicit TMenuButton(QWidget* parent = nullptr);

    QMenu* ButtonMenu = nullptr;
    // The modifiers and button of the last press.
    Qt::KeyboardModifiers PressModifiers;
    Qt::MouseButton PressButton = Qt::NoButton;
    // Opens the menu (the owner's PopupButtonMenu).
    std::function<void(TMenuButton*)> OnPopup;

    // The click: the menu when the last press held Shift, else its first item.
    void ButtonClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace lumvane
