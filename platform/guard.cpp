/*
 * Turns exceptions into what the user sees: exceptionMessage rethrows the pointer to read its
 * text, showException shows that text in an error box titled with the program's name, and
 * FailureList::report joins the kept messages, one a line, into one such box.
 */
#include "platform/guard.h"

#include "platform/edition.h"
#include "platform/error.h"
#include "platform/prompt.h"

namespace lumvane {

QString exceptionMessage(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const Error& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
    // Reached only for a null pointer, which gives an empty message.
    return QString();
}

void showException(std::exception_ptr error)
{
    // The default handler's box: an error box with the program's title.
    PromptRequest request;
    request.kind = PromptKind::Error;
    request.title = Edition::programName();
    request.text = exceptionMessage(error);
    promptService().show(request);
}

bool FailureList::report() const
{
    if (messages_.isEmpty())
        return true;
    showException(std::make_exception_ptr(Error(messages_.join(QLatin1Char('\n')))));
    return false;
}

} // namespace lumvane
