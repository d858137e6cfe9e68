#pragma once
// Connects the main window's menu items (and the tool buttons' menus) to the
// handlers of a feature, found by their captions. The menus are built with
// every item in place; a feature takes over the items that are its own.

#include <QString>

#include <functional>
#include <initializer_list>

class QWidget;

namespace lumvane {

struct MenuCommand {
    QString caption;
    std::function<void()> handler;
    // Only items in the menu of this component name; empty: every menu,
    // except the menus of the exclusions below.
    QString menu = {};
};

// Gives each item whose caption (and menu) matches its command's handler in
// place of the handler it had, under the handler guard. Items of the menus
// named in except are left alone unless a command names their menu.
void ConnectMenuCommands(QWidget* window, std::initializer_list<MenuCommand> commands,
                         std::initializer_list<const char*> except = {});

} // namespace lumvane
