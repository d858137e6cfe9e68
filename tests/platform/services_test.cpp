/*
 * Tests the platform services through their test backends. ScriptedPrompts records every message
 * box (kind, title, buttons, text) and answers from a queue. guarded() turns anything thrown into
 * an error prompt and a false result. TestClock becomes clockService() while it lives, so sleeps
 * and pumped waits move its own clock. SilentSound records what would play. CloseRequestSignals
 * turns SIGTERM and SIGINT into callbacks that run on the message loop and are held back while
 * disabled.
 */
#include "platform/clock.h"
#include "platform/close_signals.h"
#include "platform/error.h"
#include "platform/guard.h"
#include "platform/prompt.h"
#include "platform/sound.h"

#include <QCoreApplication>
#include <QTimeZone>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <stdexcept>

using namespace lumvane;

TEST(Prompts, KindsCarryTheirTitlesButtonsAndScriptedAnswers)
{
    ScriptedPrompts prompts;
    // The one queued answer is used up by the first confirmation only, so only that call returns
    // false.
    prompts.queue(NoButton);
    EXPECT_FALSE(confirmBox("Print now?"));
    EXPECT_TRUE(confirmBox("Again?")); // no answer queued: the default, Yes
    warningBox("busy");
    errorBox("bad");
    informationBox("hint");
    showMessage("plain");
    // Both confirmations are recorded, so warning, error, information and plain sit at indexes 2
    // to 5.
    ASSERT_EQ(prompts.shown().size(), 6u);
    const auto& s = prompts.shown();
    EXPECT_EQ(s[0].kind, PromptKind::Confirmation);
    EXPECT_EQ(s[0].title, "Confirm");
    // Buttons are or-ed flags, compared as their unsigned sum.
    EXPECT_EQ(s[0].buttons, unsigned(YesButton | NoButton));
    EXPECT_EQ(s[2].title, "Warning");
    EXPECT_EQ(s[3].title, "Error");
    EXPECT_EQ(s[4].title, "Information");
    EXPECT_EQ(s[5].kind, PromptKind::Plain);
    EXPECT_EQ(s[5].title, "KX-Lumvane");
    EXPECT_EQ(s[5].buttons, unsigned(OkButton));
}

TEST(Guard, UncaughtFailuresShowTheirMessageAndTheCallerGoesOn)
{
    ScriptedPrompts prompts;
    // guarded returns true when the callable returns normally and false when it throws, showing
    // one prompt per throw.
    EXPECT_TRUE(guarded([] {}));
    EXPECT_FALSE(guarded([] { throw Error("Registry open key failed"); }));
    EXPECT_FALSE(guarded([] { throw std::runtime_error("plain failure"); }));
    // A thrown value that is not an exception class still reaches a prompt, with fixed text.
    EXPECT_FALSE(guarded([] { throw 42; }));
    // Texts come in throw order: the Error's message, the std exception's what(), then the fixed
    // text for the int.
    EXPECT_EQ(prompts.texts(), QStringList({"Registry open key failed", "plain failure", "Unknown error"}));
    EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Error);
    EXPECT_EQ(prompts.shown()[0].title, "KX-Lumvane");
}

TEST(Clock, TestClockFixesTheStartAndSleepsWithoutWaiting)
{
    const QDateTime start(QDate(2001, 1, 5), QTime(10, 0));
    {
        // Real time runs on at its own speed here, so a slow machine gets
        // 100 s of slack before the check below could fail.
        TestClock clock(start);
        EXPECT_EQ(&clockService(), &clock);
        // The hour-long sleep returns without waiting, yet now() moves on by the whole hour.
        clockService().sleepMs(3'600'000);
        EXPECT_GE(clockService().now(), start.addSecs(3600));
        EXPECT_LT(clockService().now(), start.addSecs(3700));
        // sleptMs adds up the sleeps that were asked for.
        EXPECT_EQ(clock.sleptMs(), 3'600'000);
    }
    // With a factor of 1000.0, timerMs scales a 1000 ms timer down to 1 ms.
    TestClock fast(start, 1000.0);
    EXPECT_EQ(fast.timerMs(1000), 1);
}

// Reading the zone once changes no local time and keeps the user's own zone.
TEST(Clock, ReadingTheZoneOnceKeepsEveryLocalTime)
{
    // Whether TZ was set is kept apart from its value, since unset and empty are separate cases
    // below.
    const QByteArray saved = qgetenv("TZ");
    const bool wasSet = qEnvironmentVariableIsSet("TZ");
    struct Case {
        const char* tz;  // nullptr: not set
    };
    // Cases: unset, a plain zone name, a name with a leading colon, and an empty value.
    for (const Case c : {Case{nullptr}, Case{"Europe/Berlin"}, Case{":America/New_York"}, Case{""}}) {
        SCOPED_TRACE(c.tz ? c.tz : "(not set)");
        if (c.tz)
            qputenv("TZ", c.tz);
        else
            qunsetenv("TZ");
        // tzset makes the C library read TZ again, so "before" already reflects this case's zone.
        tzset();
        auto localTimes = [] {
            QStringList times;
            // Each time carries its UTC offset and the system zone id is appended, so a change to
            // either one breaks the equality.
            for (qint64 secs : {979'000'000LL, 994'000'000LL, 1'750'000'000LL})
                times << QDateTime::fromSecsSinceEpoch(secs).toLocalTime().toString(Qt::ISODateWithMs) +
                             QString::number(QDateTime::fromSecsSinceEpoch(secs).toLocalTime().offsetFromUtc());
            return times.join(' ') + ' ' + QString::fromUtf8(QTimeZone::systemTimeZoneId());
        };
        const QString before = localTimes();
        readLocalZoneOnce();
        EXPECT_EQ(localTimes(), before);
        if (c.tz) {
            // Only a set TZ is checked to keep its value; for unset TZ only the local times must
            // stay the same.
            EXPECT_EQ(qgetenv("TZ"), QByteArray(c.tz));
        }
    }
    // Restores the caller's TZ exactly, as unset or as set, and then tzset rereads it.
    if (wasSet)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    tzset();
}

TEST(Clock, PumpingWaitProcessesOnceAndEndsOnStop)
{
    // Waits below are measured on this TestClock's monotonicMs, not on wall time.
    TestClock clock(QDateTime::currentDateTime(), 1000.0);
    int ran = 0;
    bool stop = true;
    QTimer::singleShot(0, [&] { ++ran; });
    // Even with a zero length and the stop already true, events are processed once, so the queued
    // timer runs.
    pumpMessagesFor(0, [&] { return stop; });
    EXPECT_EQ(ran, 1); // processed at least once, though stop was already set

    // A handler that sets the stop flag ends a long wait early.
    stop = false;
    QTimer::singleShot(0, [&] { stop = true; });
    const qint64 before = clock.monotonicMs();
    // The timer sets stop during the wait, which ends well before its hour as measured on the test
    // clock.
    pumpMessagesFor(3'600'000, [&] { return stop; });
    EXPECT_LT(clock.monotonicMs() - before, 3'600'000);

    // Without a stop the wait lasts its time on the service's clock.
    stop = false;
    const qint64 t0 = clock.monotonicMs();
    pumpMessagesFor(5000, [&] { return stop; });
    // With stop never set, the wait lasts at least its full 5000 ms on the test clock.
    EXPECT_GE(clock.monotonicMs() - t0, 5000);
}

TEST(Sound, SilentBackendRecordsWhatWouldPlay)
{
    SilentSound sound;
    // The call through soundService reaches the SilentSound that lives in this scope.
    soundService().play("/tmp/ding.wav");
    EXPECT_EQ(sound.played(), QStringList({"/tmp/ding.wav"}));
}

TEST(CloseSignals, TermAndIntBecomeCloseRequestsOnTheMessageLoop)
{
    int requests = 0;
    {
        CloseRequestSignals closeSignals([&] { ++requests; });
        ::raise(SIGTERM);
        EXPECT_EQ(requests, 0); // nothing happens inside the signal handler
        // A zero-length pump with an empty stop test, then one event pass, delivers the queued
        // request.
        pumpMessagesFor(0, {});
        QCoreApplication::processEvents();
        EXPECT_EQ(requests, 1);
        ::raise(SIGINT);
        QCoreApplication::processEvents();
        EXPECT_EQ(requests, 2);
    }
}

TEST(CloseSignals, RequestsWaitWhileDisabled)
{
    int requests = 0;
    CloseRequestSignals closeSignals([&] { ++requests; });
    // While disabled, the signal is kept; enabling lets it through on the next event pass.
    closeSignals.setEnabled(false);
    ::raise(SIGTERM);
    QCoreApplication::processEvents();
    EXPECT_EQ(requests, 0);
    closeSignals.setEnabled(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(requests, 1);
}
