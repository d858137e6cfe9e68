#pragma once
// Connects menu entries of the main window, found by their captions, to the
// handlers of a feature in place of what they ran before.

#include <QString>

#include <functional>
#include <map>

class QObject;
class QWidget;

namespace lumvane {

// Every action under window whose text is a key of commands runs that
// command from now on (under the handler guard), with context as the
// connection's receiver. Entries of menus whose object name starts with
// skipMenusNamed (when given) stay as they are.
void RewireMenuEntries(QWidget* window, QObject* context, const std::map<QString, std::function<void()>>& commands,
                       const QString& skipMenusNamed = QString());

} // namespace lumvane
