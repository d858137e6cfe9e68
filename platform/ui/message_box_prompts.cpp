/*
 * Shows a PromptRequest as a modal QMessageBox over the active window and turns the pressed button
 * back into a PromptButton, with kButtons giving the mapping in both directions.
 */
#include "platform/ui/message_box_prompts.h"

#include <QApplication>
#include <QMessageBox>

namespace lumvane {

namespace {

struct ButtonPair {
    PromptButton ours;
    QMessageBox::StandardButton qt;
};

constexpr ButtonPair kButtons[] = {
    {OkButton, QMessageBox::Ok},         {CancelButton, QMessageBox::Cancel},
    {YesButton, QMessageBox::Yes},       {NoButton, QMessageBox::No},
    {AbortButton, QMessageBox::Abort},   {RetryButton, QMessageBox::Retry},
    {IgnoreButton, QMessageBox::Ignore},
};

QMessageBox::Icon iconOf(PromptKind kind)
{
    switch (kind) {
    case PromptKind::Information: return QMessageBox::Information;
    case PromptKind::Warning: return QMessageBox::Warning;
    case PromptKind::Error: return QMessageBox::Critical;
    case PromptKind::Confirmation: return QMessageBox::Question;
    case PromptKind::Plain: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

PromptButton MessageBoxPrompts::show(const PromptRequest& request)
{
    QMessageBox box(iconOf(request.kind), request.title, request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    for (const ButtonPair& b : kButtons)
        if (request.buttons & b.ours)
            box.addButton(b.qt);
    // A request with no known button bits still gets an Ok button, so the box has something to
    // answer with.
    if (box.buttons().isEmpty())
        box.addButton(QMessageBox::Ok);
    // A default that is not among the requested buttons is not set.
    for (const ButtonPair& b : kButtons)
        if (request.defaultButton == b.ours && (request.buttons & b.ours))
            box.setDefaultButton(b.qt);
    const int pressed = box.exec();
    // exec() returns the standard button code, which is matched back through the table; any other
    // result falls to Cancel, then No, then the request's default, so a Yes/No box left without a
    // button gives NoButton.
    for (const ButtonPair& b : kButtons)
        if (pressed == b.qt)
            return b.ours;
    // Escape or the close box.
    if (request.buttons & CancelButton)
        return CancelButton;
    if (request.buttons & NoButton)
        return NoButton;
    return request.defaultButton;
}

} // namespace lumvane
