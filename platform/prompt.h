#pragma once
// The prompt service: every message box and question of the programs goes
// through here, so tests can script the answers and see what was asked.
// The widget backend (platform/ui) shows real message boxes; without it a
// plain console backend answers with the default button.

#include <QString>

#include <functional>
#include <vector>

namespace lumvane {

enum class PromptKind {
    Plain,        // a box with the program's title and OK (start-up failures, check-points)
    Information,  // hints, OK
    Warning,      // refusals, OK
    Error,        // user mistakes and failures, OK
    Confirmation, // questions, Yes and No
};

enum PromptButton : unsigned {
    NoAnswer = 0,
    OkButton = 1u << 0,
    CancelButton = 1u << 1,
    YesButton = 1u << 2,
    NoButton = 1u << 3,
    AbortButton = 1u << 4,
    RetryButton = 1u << 5,
    IgnoreButton = 1u << 6,
};
using PromptButtons = unsigned;

struct PromptRequest {
    PromptKind kind = PromptKind::Plain;
    QString title;
    QString text;
    PromptButtons buttons = OkButton;
    PromptButton defaultButton = OkButton;
};

class PromptService {
public:
    virtual ~PromptService() = default;
    // Shows the box and returns the button pressed (Escape or closing the box
    // gives Cancel when offered, else No when offered, else the default).
    virtual PromptButton show(const PromptRequest& request) = 0;
};

// The service in use; setPromptService(nullptr) goes back to the console backend.
PromptService& promptService();
void setPromptService(PromptService* service);

// The title a box of this kind carries ("Warning", "Error", "Information",
// "Confirm"; the program's name for plain boxes).
QString promptTitle(PromptKind kind);

// Convenience calls. Each builds the request with the kind's title.
PromptButton ask(PromptKind kind, const QString& text, PromptButtons buttons, PromptButton defaultButton);
void showMessage(const QString& text);      // plain box, OK
void informationBox(const QString& text);   // OK
void warningBox(const QString& text);       // OK
void errorBox(const QString& text);         // OK
bool confirmBox(const QString& text);       // Yes and No; true for Yes

// Test backend: records every request and answers it, first from the queued
// answers, then through the responder, else with the request's default
// button. Installs itself for its lifetime and puts the earlier service back.
class ScriptedPrompts : public PromptService {
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    PromptButton show(const PromptRequest& request) override;

    void queue(PromptButton answer) { answers_.push_back(answer); }
    std::function<PromptButton(const PromptRequest&)> responder;

    const std::vector<PromptRequest>& shown() const { return shown_; }
    QStringList texts() const;
    void clear() { shown_.clear(); }

private:
    PromptService* saved_;
    std::vector<PromptRequest> shown_;
    std::vector<PromptButton> answers_;
};

} // namespace lumvane
