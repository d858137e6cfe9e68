// The program's application object: an exception that a handler lets out is
// shown through the prompt service and the event loop goes on. This program
// makes its own application object, so it has its own main.

#include "platform/error.h"
#include "platform/prompt.h"
#include "platform/ui/guarded_application.h"
#include "platform/ui/message_box_prompts.h"
#include "tests/support/test_env.h"

#include <QTimer>
#include <gtest/gtest.h>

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
