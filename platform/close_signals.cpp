/*
 * SIGTERM and SIGINT reach the message loop through a pipe: the handler writes one byte to its
 * write end, a socket notifier on the read end calls readPipe, and readPipe empties the pipe and
 * calls the close handler. The pipe ends and the saved dispositions are file globals, shared by
 * the handler and the object, which is why only one object may exist at a time.
 */
#include "platform/close_signals.h"

#include "platform/guard.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace lumvane {

namespace {

int g_pipe[2] = {-1, -1};
struct sigaction g_savedTerm {};
struct sigaction g_savedInt {};

extern "C" void onCloseSignal(int)
{
    // write may set errno under the interrupted code, so it is put back before returning.
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

CloseRequestSignals::CloseRequestSignals(std::function<void()> onCloseRequest, QObject* parent)
    : QObject(parent), onCloseRequest_(std::move(onCloseRequest))
{
    // Non-blocking ends keep the handler from stalling on a full pipe and let readPipe's loop stop
    // once the pipe is empty. On failure no handler is installed, and setEnabled has no notifier
    // to act on.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readPipe(); });

    struct sigaction action {};
    action.sa_handler = onCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &g_savedTerm);
    ::sigaction(SIGINT, &action, &g_savedInt);
}

CloseRequestSignals::~CloseRequestSignals()
{
    if (g_pipe[0] < 0)
        return;
    ::sigaction(SIGTERM, &g_savedTerm, nullptr);
    ::sigaction(SIGINT, &g_savedInt, nullptr);
    delete notifier_;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void CloseRequestSignals::setEnabled(bool enabled)
{
    if (notifier_)
        notifier_->setEnabled(enabled);
}

void CloseRequestSignals::readPipe()
{
    char buffer[64];
    bool requested = false;
    // Every byte waiting is drained, so several signals before one wake-up give a single call.
    while (::read(g_pipe[0], buffer, sizeof buffer) > 0)
        requested = true;
    if (requested && onCloseRequest_)
        guarded(onCloseRequest_);
}

} // namespace lumvane
