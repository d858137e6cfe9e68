/*
 * Sends every message box through one replaceable PromptService. The convenience calls build a
 * PromptRequest carrying the kind's title and hand it to whichever service is installed. When none
 * is installed, a console backend prints "title: text" to stderr and returns the default button.
 * ScriptedPrompts installs itself when constructed and puts back the service it found when
 * destroyed, so nested instances must end in reverse order of creation for the earlier service to
 * come back.
 */
#include "platform/prompt.h"

#include "platform/edition.h"

#include <QStringList>

#include <cstdio>

namespace lumvane {

namespace {

// Without a display: print the box and take its default answer.
class ConsolePrompts : public PromptService {
public:
    PromptButton show(const PromptRequest& request) override
    {
        std::fprintf(stderr, "%s: %s\n", request.title.toLocal8Bit().constData(),
                     request.text.toLocal8Bit().constData());
        return request.defaultButton;
    }
};

ConsolePrompts g_console;
PromptService* g_service = nullptr;

} // namespace

// A null g_service, whether never set or reset through setPromptService(nullptr), falls back to
// the static console object.
PromptService& promptService() { return g_service ? *g_service : g_console; }

void setPromptService(PromptService* service) { g_service = service; }

QString promptTitle(PromptKind kind)
{
    switch (kind) {
    case PromptKind::Information: return QStringLiteral("Information");
    case PromptKind::Warning: return QStringLiteral("Warning");
    case PromptKind::Error: return QStringLiteral("Error");
    case PromptKind::Confirmation: return QStringLiteral("Confirm");
    // Plain breaks out of the switch so that it takes the program's name below.
    case PromptKind::Plain: break;
    }
    return Edition::programName();
}

PromptButton ask(PromptKind kind, const QString& text, PromptButtons buttons, PromptButton defaultButton)
{
    PromptRequest request;
    request.kind = kind;
    request.title = promptTitle(kind);
    request.text = text;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    return promptService().show(request);
}

void showMessage(const QString& text) { ask(PromptKind::Plain, text, OkButton, OkButton); }
void informationBox(const QString& text) { ask(PromptKind::Information, text, OkButton, OkButton); }
void warningBox(const QString& text) { ask(PromptKind::Warning, text, OkButton, OkButton); }
void errorBox(const QString& text) { ask(PromptKind::Error, text, OkButton, OkButton); }

bool confirmBox(const QString& text)
{
    // Only an explicit Yes gives true; No, Cancel or any other button the service returns gives
    // false.
    return ask(PromptKind::Confirmation, text, YesButton | NoButton, YesButton) == YesButton;
}

// saved_ is taken from g_service before this object overwrites it, so the destructor can restore
// it.
ScriptedPrompts::ScriptedPrompts() : saved_(g_service) { g_service = this; }

ScriptedPrompts::~ScriptedPrompts() { g_service = saved_; }

PromptButton ScriptedPrompts::show(const PromptRequest& request)
{
    shown_.push_back(request);
    // Queued answers are used oldest first, one per prompt, and each is removed once given.
    if (!answers_.empty()) {
        const PromptButton answer = answers_.front();
        answers_.erase(answers_.begin());
        return answer;
    }
    // The responder is asked only once the queue is empty.
    if (responder)
        return responder(request);
    return request.defaultButton;
}

QStringList ScriptedPrompts::texts() const
{
    QStringList list;
    // Texts come in the order the prompts were shown, back to the last clear().
    for (const PromptRequest& r : shown_)
        list << r.text;
    return list;
}

} // namespace lumvane
