#pragma once
// Connects the main window's menu items (and the tool buttons' menus) to the
// handlers of a feature, found by their captions. The menus are built with
// every item in place; a feature takes over the items that are its own.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

class QAction;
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

// The link of an item built without a handler to the "not available yet"
// answer; it lives as long as the item.
class tnotavailablelink : public QObject {
public:
    explicit tnotavailablelink(QAction* item);
    QMetaObject::Connection Link;
};

// The component names of the window's visible menu items that no feature has
// taken over: they still answer "This command is not available yet."
QStringList CommandsNotAvailable(const QWidget* window);

} // namespace lumvane
