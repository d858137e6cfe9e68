/*
 * Replaces the handlers of existing window actions, chosen by caption, and reports which items
 * still give the fallback answer. Each tnotavailablelink is a child of its item and holds the
 * fallback connection. CommandsNotAvailable looks up that child by object name.
 */
#include "app/menucommands.h"

#include "platform/guard.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace lumvane {

void ConnectMenuCommands(QWidget* window, std::initializer_list<MenuCommand> commands,
                         std::initializer_list<const char*> except)
{
    for (QAction* action : window->findChildren<QAction*>()) {
        const auto* menu = qobject_cast<QMenu*>(action->parent());
        const QString menuName = menu ? menu->objectName() : QString();
        bool excluded = false;
        // An action counts as excluded when its parent menu's object name equals any name in
        // except. An action whose parent is not a QMenu gets an empty menu name.
        for (const char* name : except)
            excluded = excluded || menuName == QLatin1String(name);
        for (const MenuCommand& command : commands) {
            if (action->text() != command.caption)
                continue;
            // A command with no menu matches any item that is not excluded. A command with a menu
            // matches only in the menu of exactly that name, even if that menu is excluded.
            if (command.menu.isEmpty() ? excluded : command.menu != menuName)
                continue;
            // Dropping every triggered connection also ends the fallback link, so its Link no
            // longer reports connected and CommandsNotAvailable stops listing the item.
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            QObject::connect(action, &QAction::triggered, window, guardedHandler(command.handler));
            // Only the first matching command is connected to the item.
            break;
        }
    }
}

tnotavailablelink::tnotavailablelink(QAction* item) : QObject(item)
{
    setObjectName(QStringLiteral("notAvailableLink"));
}

QStringList CommandsNotAvailable(const QWidget* window)
{
    QStringList names;
    for (const QAction* action : window->findChildren<QAction*>()) {
        const auto* fallback = static_cast<const tnotavailablelink*>(
            action->findChild<QObject*>(QStringLiteral("notAvailableLink"), Qt::FindDirectChildrenOnly));
        // An item is listed only if it still has its fallback link connected and is visible.
        if (fallback && fallback->Link && action->isVisible())
            names << action->objectName();
    }
    return names;
}

} // namespace lumvane
