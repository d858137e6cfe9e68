#pragma once
// A close request from the system (SIGTERM, SIGINT) for the main window. The
// window is asked to close as its close box asks it. While it refuses because
// an activity runs, the activity is told to stop, an open modal box or dialog
// is answered as its close box answers it (Cancel, else No), and the request
// is asked again shortly, until the window has closed. A box that the
// window's own close shows is left to the user.

#include <QObject>

#include <functional>

class QTimer;
class QWidget;

namespace lumvane {

class WindowCloseRequest : public QObject {
public:
    // stop: what the window's Stop command does.
    WindowCloseRequest(QWidget& window, std::function<void()> stop, QObject* parent = nullptr);

    void request();
    // True from a request until the window has closed.
    bool pending() const;

private:
    void attempt();

    QWidget& window_;
    std::function<void()> stop_;
    QTimer* retry_ = nullptr;
    bool closing_ = false;
};

} // namespace lumvane
