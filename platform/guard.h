#pragma once
// The handler guard: every slot and event handler runs under it. An exception
// that no handler caught shows its message in an error box (through the
// prompt service) and the program goes on.

#include <QString>
#include <QStringList>

#include <exception>
#include <type_traits>
#include <utility>

namespace lumvane {

// The message of an exception as the user sees it.
QString exceptionMessage(std::exception_ptr error);

// Shows the message of the exception in an error box titled with the
// program's name, as the default handler does.
void showException(std::exception_ptr error);

// Runs f; returns true when it ended normally, false when an exception was
// shown.
template <class F>
bool guarded(F&& f)
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        showException(std::current_exception());
        return false;
    }
}

// Several steps that are all to be tried, whatever fails: the messages of
// those that raise are shown together, a line each, in one error box.
class FailureList {
public:
    // Runs f; true when it ended normally, else its message is kept.
    template <class F>
    bool attempt(F&& f)
    {
        try {
            std::forward<F>(f)();
            return true;
        } catch (...) {
            messages_ << exceptionMessage(std::current_exception());
            return false;
        }
    }
    // Shows the box when anything failed; true when nothing did.
    bool report() const;

private:
    QStringList messages_;
};

// Wraps a handler so that each call runs under the guard (for connect()).
// A handler that takes no arguments ignores what the signal passes.
template <class F>
auto guardedHandler(F f)
{
    return [f = std::move(f)](auto&&... args) mutable {
        guarded([&] {
            if constexpr (std::is_invocable_v<F&, decltype(args)...>)
                f(std::forward<decltype(args)>(args)...);
            else
                f();
        });
    };
}

} // namespace lumvane
