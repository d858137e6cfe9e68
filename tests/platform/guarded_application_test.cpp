// The program's application object: an exception that a handler lets out is
// shown through the prompt service and the event loop goes on. This program
// makes its own application object, so it has its own main.

#include "platform/close_signals.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "platform/ui/close_request.h"
#include "platform/ui/guarded_application.h"
#include "platform/ui/message_box_prompts.h"
#include "tests/support/test_env.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

using namespace lumvane;

namespace {

struct Thrower : QObject {
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw Error("from a handler");
        return QObject::event(e);
    }
};

// A main window that refuses to close while its activity runs.
struct BusyWindow : QWidget {
    bool busy = false;
    void closeEvent(QCloseEvent* e) override { e->setAccepted(!busy); }
};

// Runs the message loop until the window has gone or ten seconds passed (a
// bound, not a measurement).
bool waitUntilClosed(const QWidget& window)
{
    QElapsedTimer bound;
    bound.start();
    while (window.isVisible() && bound.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !window.isVisible();
}

} // namespace

TEST(GuardedApplication, AnUncaughtFailureIsShownAndTheLoopGoesOn)
{
    ScriptedPrompts prompts;
    Thrower thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    bool after = false;
    QTimer::singleShot(0, [&] { throw std::runtime_error("from a slot"); });
    QTimer::singleShot(0, [&] {
        after = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_TRUE(after);
    EXPECT_EQ(prompts.texts(), QStringList({"from a handler", "from a slot"}));
    EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Error);
}

TEST(GuardedApplication, PutsTheMessageBoxBackendInPlace)
{
    EXPECT_NE(dynamic_cast<MessageBoxPrompts*>(&promptService()), nullptr);
}

TEST(WindowCloseRequest, TermDuringARunAnswersItsBoxesStopsItAndClosesAfterIt)
{
    BusyWindow window;
    window.show();
    int stops = 0;
    WindowCloseRequest closeRequest(window, [&] { ++stops; });
    CloseRequestSignals closeSignals([&] { closeRequest.request(); });
    std::vector<PromptButton> answers;
    bool closedDuringRun = false;
    // Should the request leave a box open, the test fails instead of hanging.
    bool leftOpen = false;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [&] {
        leftOpen = true;
        while (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    bound.start(5000);
    QTimer::singleShot(0, [&] {
        window.busy = true;
        // SIGTERM comes while the first box is open; the run asks twice more
        // without looking at the stop, as a delete asks for every picture.
        QTimer::singleShot(0, [] { ::raise(SIGTERM); });
        for (int i = 0; i < 3; ++i)
            answers.push_back(ask(PromptKind::Confirmation, QStringLiteral("Delete the picture?"),
                                  YesButton | NoButton | CancelButton, YesButton));
        closedDuringRun = !window.isVisible();
        window.busy = false;
    });
    ASSERT_TRUE(waitUntilClosed(window));
    EXPECT_EQ(answers, std::vector<PromptButton>(3, CancelButton));
    EXPECT_FALSE(leftOpen);
    EXPECT_GE(stops, 1);
    EXPECT_FALSE(closedDuringRun);
    EXPECT_FALSE(closeRequest.pending());
}

TEST(WindowCloseRequest, AnIdleWindowClosesAtOnceWithoutAStop)
{
    BusyWindow window;
    window.show();
    int stops = 0;
    WindowCloseRequest closeRequest(window, [&] { ++stops; });
    closeRequest.request();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(stops, 0);
    EXPECT_FALSE(closeRequest.pending());
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    test::setUpPrivateEnvironment();
    int result = 0;
    {
        GuardedApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    test::tearDownPrivateEnvironment();
    return result;
}
