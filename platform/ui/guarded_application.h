#pragma once
// The application object of the three programs: its notify() runs every event
// under the handler guard, so an exception no handler caught shows its message
// in an error box and the program goes on. Creating it also puts the message
// box backend in place of the console prompts and has the columns of every
// file dialog sized to what they show.

#include <QApplication>

#include <memory>

namespace lumvane {

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    ~GuardedApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::unique_ptr<class PromptService> prompts_;
};

} // namespace lumvane
