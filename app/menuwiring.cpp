/*
 * Gives each action under window whose text is a key of commands that command's handler in place
 * of every earlier one. Lookup is by exact text through the map.
 */
#include "app/menuwiring.h"

#include "platform/guard.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace lumvane {

void RewireMenuEntries(QWidget* window, QObject* context, const std::map<QString, std::function<void()>>& commands,
                       const QString& skipMenusNamed)
{
    for (QAction* action : window->findChildren<QAction*>()) {
        const auto it = commands.find(action->text());
        if (it == commands.end())
            continue;
        auto* menu = qobject_cast<QMenu*>(action->parent());
        // A prefix match decides the skip. An empty prefix skips nothing, and an action whose
        // parent is not a QMenu is never skipped.
        if (menu && !skipMenusNamed.isEmpty() && menu->objectName().startsWith(skipMenusNamed))
            continue;
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(action, &QAction::triggered, context, guardedHandler(it->second));
    }
}

} // namespace lumvane
