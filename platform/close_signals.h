#pragma once
// SIGTERM and SIGINT as an ordinary close request: the signal handler only
// writes a byte into a pipe; the message loop reads it and calls the handler,
// which asks the main window to close as its close box does (and so is
// refused while an activity runs).

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace lumvane {

class CloseRequestSignals : public QObject {
public:
    // Only one may exist at a time. The earlier signal dispositions come back
    // when it is destroyed.
    explicit CloseRequestSignals(std::function<void()> onCloseRequest, QObject* parent = nullptr);
    ~CloseRequestSignals() override;

    // While disabled, requests wait in the pipe; enabling delivers them on
    // the message loop. A program starts it disabled and enables it when
    // its main window runs.
    void setEnabled(bool enabled);

private:
    void readPipe();

    std::function<void()> onCloseRequest_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace lumvane
