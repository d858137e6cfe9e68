/*
 * Builds the application with a message box prompt backend and a file dialog column filter, and
 * runs each event's notify() inside guarded().
 */
#include "platform/ui/guarded_application.h"

#include "platform/guard.h"
#include "platform/ui/filedialogcolumns.h"
#include "platform/ui/message_box_prompts.h"

namespace lumvane {

GuardedApplication::GuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv), prompts_(std::make_unique<MessageBoxPrompts>())
{
    setPromptService(prompts_.get());
    installEventFilter(new FileDialogColumns(this));
}

GuardedApplication::~GuardedApplication()
{
    // Only its own backend is removed, so a prompt service installed after it stays in place.
    if (&promptService() == prompts_.get())
        setPromptService(nullptr);
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    bool result = false;
    guarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

} // namespace lumvane
