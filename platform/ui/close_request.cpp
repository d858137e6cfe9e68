#include "platform/ui/close_request.h"

#include "platform/clock.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace lumvane {

namespace {

// How soon a refused request is asked again.
constexpr int kRetryMs = 50;

// Answers the topmost modal box or dialog as its close box does.
void dismissModal()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

} // namespace

WindowCloseRequest::WindowCloseRequest(QWidget& window, std::function<void()> stop, QObject* parent)
    : QObject(parent), window_(window), stop_(std::move(stop)), retry_(new QTimer(this))
{
    retry_->setSingleShot(true);
    connect(retry_, &QTimer::timeout, this, [this] { attempt(); });
}

bool WindowCloseRequest::pending() const { return retry_->isActive(); }

void WindowCloseRequest::request()
{
    retry_->stop();
    attempt();
}

void WindowCloseRequest::attempt()
{
    // A request that comes while the window's close runs (from a box of its
    // own) has nothing more to do.
    if (closing_)
        return;
    closing_ = true;
    const bool closed = window_.close();
    closing_ = false;
    if (closed)
        return;
    if (stop_)
        stop_();
    // The box's own loop ends once this handler returns; the activity then
    // sees the answer and the stop.
    dismissModal();
    retry_->start(clockService().timerMs(kRetryMs));
}

} // namespace lumvane
