/*
 * Drives the timer of tlumvanemanager under a StillClock, which moves only when told to, so every
 * due check happens at an exact moment on a fixed day. An interval run starts with SetInterval and
 * StartStop(true); a schedule run needs the schedule file path and SetInterval(-2) first. Each
 * IsDue call that returns true uses up one shot and moves Settings.nextDue on, compared here as
 * values made by toRecordDateTime. The tests also cover the schedule loader, its time-of-day
 * parser, the errors of a bad schedule file and how settings records carry the running flag in and
 * out.
 */
#include "app/timedcapture/lumvaneconf.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "tests/timedcapture/fixtures.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace lumvane;

namespace {

// A fixed day, so due times and day offsets never depend on the real date.
const QDate kToday(2026, 1, 15);

// days shifts the date from kToday: at(7, 0, 0, 0, 1) is 7:00 on the next day, and a negative
// value goes back.
QDateTime at(int h, int m, int s = 0, int ms = 0, int days = 0)
{
    return QDateTime(kToday.addDays(days), QTime(h, m, s, ms));
}

datetime ole(const QDateTime& when) { return toRecordDateTime(when); }

// Due times are sums of days in doubles; they agree to well within a millisecond.
constexpr double kHalfMs = 0.5 / 86400000.0;

// A clock that stands still unless moved.
struct StillClock : TestClock {
    explicit StillClock(const QDateTime& start) : TestClock(start, 1e-9) {}
    // Advances by the millisecond difference from the current reading, so ticks can name absolute
    // moments.
    void to(const QDateTime& when) { advance(now().msecsTo(when)); }
};

QString writeSchedule(const QString& name, const QByteArray& text)
{
    return test::writeCaseFile("sch " + name, "times.sch", text);
}

// The file path must be set before StartStop(true), which loads it, places the first shot and
// throws Error when the file is unusable.
void startScheduled(tlumvanemanager& m, const QString& path)
{
    m.Settings.scheduleFile.set(path);
    m.SetInterval(-2);
    m.StartStop(true);
}

} // namespace

TEST(Scheduler, IntervalRunsTakeMissedShotsBackToBack)
{
    struct Tick { QDateTime when; bool due; };
    struct Case {
        const char* name;
        i32 interval;
        QDateTime firstPicture;  // invalid: none
        QDateTime start;
        std::vector<Tick> ticks;
    };
    // In the long cycle each due time is the previous one plus 60 s, not the check time plus 60 s,
    // so by 10:03:10 three shots are missed and each of three checks returns one of them; the next
    // shot is then 10:04:00.4, pinned by ticks one millisecond either side.
    const Case cases[] = {
        {"long cycle", 60, {}, at(10, 0, 0, 400),
         {{at(10, 0, 0, 400), true},
          {at(10, 3, 10), true},     // 10:01:00.4
          {at(10, 3, 11), true},     // 10:02:00.4
          {at(10, 3, 12), true},     // 10:03:00.4
          {at(10, 3, 13), false},
          {at(10, 4, 0, 399), false},
          {at(10, 4, 0, 401), true}}},
        {"as fast as possible", 0, {}, at(10, 0),
         {{at(10, 0), true}, {at(10, 0), true}, {at(10, 0, 1), true}}},
        {"first picture tomorrow", 600, at(7, 0, 0, 0, 1), at(22, 0),
         {{at(22, 0, 1), false},
          {at(6, 59, 59, 999, 1), false},
          {at(7, 0, 0, 0, 1), true},
          {at(7, 5, 0, 0, 1), false},
          {at(7, 10, 0, 0, 1), true}}},
        {"first picture in the past", 600, at(7, 0, 0, 0, -1), at(9, 0),
         {{at(9, 0), true}, {at(9, 5), false}, {at(9, 10), true}}},
        {"midnight", 3600, {}, at(23, 30),
         {{at(23, 30), true}, {at(0, 29, 59, 0, 1), false}, {at(0, 30, 0, 0, 1), true}}},
    };
    // Interval 0 is due on every check, even twice at the same moment; a future first picture time
    // holds all shots back until it comes, a past one lets the run fire at once, and 23:30 plus an
    // hour crosses into the next day.
    for (const Case& c : cases) {
        StillClock clock(c.start);
        tlumvanemanager m;
        m.SetInterval(c.interval);
        // 0.0 stands for no first picture time.
        m.Settings.firstPictureTime = c.firstPicture.isValid() ? ole(c.firstPicture) : 0.0;
        m.StartStop(true);
        for (size_t i = 0; i < c.ticks.size(); ++i) {
            clock.to(c.ticks[i].when);
            // A true result moves nextDue on, so the ticks must be checked in this order.
            EXPECT_EQ(m.IsDue(), c.ticks[i].due) << c.name << " tick " << i;
        }
    }
}

TEST(Scheduler, ManualAndStoppedRunsAreNeverDue)
{
    StillClock clock(at(10, 0));
    tlumvanemanager m;
    // Interval -1 selects manual mode, which sets nextDue to -1.0 and is never due however much
    // time passes.
    m.SetInterval(-1);
    m.StartStop(true);
    EXPECT_EQ(m.Settings.nextDue, -1.0);
    EXPECT_TRUE(m.Manual);
    clock.to(at(11, 0));
    EXPECT_FALSE(m.IsDue());

    // A stopped manager is not due even with interval 0 until StartStop(true), and
    // StartStop(false) ends that again.
    tlumvanemanager stopped;
    stopped.SetInterval(0);
    EXPECT_FALSE(stopped.IsDue());
    stopped.StartStop(true);
    EXPECT_TRUE(stopped.IsDue());
    stopped.StartStop(false);
    EXPECT_FALSE(stopped.IsDue());
}

TEST(Scheduler, SetIntervalAndRearmPlaceTheNextDueTime)
{
    StillClock clock(at(10, 0));
    tlumvanemanager m;
    // SetInterval places nextDue at now plus the interval even before the run starts.
    m.SetInterval(60);
    EXPECT_NEAR(m.Settings.nextDue, ole(at(10, 1)), kHalfMs);
    clock.to(at(10, 0, 30));
    m.SetInterval(60);  // the same interval keeps the due time
    EXPECT_NEAR(m.Settings.nextDue, ole(at(10, 1)), kHalfMs);
    // A changed interval counts from the current time: 10:00:30 plus 120 s gives 10:02:30.
    m.SetInterval(120);
    EXPECT_EQ(m.Settings.interval, 120);
    EXPECT_NEAR(m.Settings.nextDue, ole(at(10, 2, 30)), kHalfMs);
    m.SetInterval(-2);  // schedule mode leaves the due time
    EXPECT_TRUE(m.Scheduled);
    EXPECT_NEAR(m.Settings.nextDue, ole(at(10, 2, 30)), kHalfMs);
    m.SetInterval(-1);  // manual keeps the schedule flag
    EXPECT_TRUE(m.Manual);
    EXPECT_TRUE(m.Scheduled);
    EXPECT_EQ(m.Settings.nextDue, -1.0);
    // A positive interval clears both the Manual and the Scheduled flag.
    m.SetInterval(300);
    EXPECT_FALSE(m.Manual);
    EXPECT_FALSE(m.Scheduled);
    clock.to(at(10, 1));
    // Rearm also counts from now: 10:01 plus 300 s is 10:06.
    m.Rearm();
    EXPECT_NEAR(m.Settings.nextDue, ole(at(10, 6)), kHalfMs);
}

TEST(Scheduler, ScheduleStartsAtTheNextListedTime)
{
    struct Case {
        const char* name;
        QByteArray file;
        QDateTime start;
        QDateTime expected;
    };
    // After the last listed time the first one on the next day is next, a start exactly on a time
    // is due then, and the file order does not matter. A start 1 ms past 9:00:30 or half a second
    // past 23:59:59 has already passed that time, so its next shot falls on the next day.
    const Case cases[] = {
        {"after the last", "8:00\n12:00\n18:00\n", at(19, 0), at(8, 0, 0, 0, 1)},
        {"exactly on one", "8:00\n12:00\n18:00\n", at(12, 0), at(12, 0)},
        {"unordered file", "10:00\n9:00\n", at(9, 30), at(10, 0)},
        {"seconds count", "9:00:30\n", at(9, 0, 30, 1), at(9, 0, 30, 0, 1)},
        {"midnight wrap", "23:59:59\r\n0:00\r\n", at(23, 59, 59, 500), at(0, 0, 0, 0, 1)},
        {"empty lines and PM", "\n8:00 AM\n\n5:45 PM\n", at(9, 0), at(17, 45)},
    };
    for (const Case& c : cases) {
        StillClock clock(c.start);
        tlumvanemanager m;
        startScheduled(m, writeSchedule(QString::fromLatin1(c.name), c.file));
        EXPECT_EQ(m.Settings.nextDue, ole(c.expected)) << c.name;
        EXPECT_EQ(m.NextScheduledTime(), ole(c.expected)) << c.name;
    }
}

TEST(Scheduler, EachScheduledShotMovesPastTheMomentOfTheCheck)
{
    StillClock clock(at(11, 0));
    tlumvanemanager m;
    // 12:00 is listed twice to show a repeated time still gives a single shot.
    startScheduled(m, writeSchedule("ticks", "8:00\n12:00\n18:00\n12:00\n"));
    struct Tick { QDateTime when; bool due; };
    // Unlike interval runs, a late check fires once and the next shot is the following 8:00; times
    // passed on the way are not made up.
    const Tick ticks[] = {
        {at(11, 59, 59), false},
        {at(12, 0), true},           // on the very millisecond: one shot only
        {at(12, 0, 1), false},
        {at(18, 30), true},          // a late check skips nothing back to back
        {at(18, 30, 1), false},
        {at(7, 59, 59, 0, 1), false},
        {at(8, 0, 0, 0, 1), true},
    };
    for (const Tick& t : ticks) {
        clock.to(t.when);
        EXPECT_EQ(m.IsDue(), t.due) << t.when.toString().toStdString();
    }
    // After the 8:00 shot, 12:00 on the next day is the next listed time.
    EXPECT_EQ(m.Settings.nextDue, ole(at(12, 0, 0, 0, 1)));
}

TEST(Scheduler, ScheduleFileErrorsLeaveTheRunStartedButNeverDue)
{
    const QString folder = test::freshDir("sch_errors");
    struct Case {
        const char* name;
        QString path;
        QString message;
    };
    // A line holding only a blank is an error although empty lines are skipped; a file of empty
    // lines alone fails for listing no time.
    const QString blank = writeSchedule("blank", "8:00\n \n");
    const QString word = writeSchedule("word", "8:00\nnoon\n");
    const QString hour = writeSchedule("hour", "24:00\n");
    const QString none = writeSchedule("none", "\n\n");
    // One byte over kMaxScheduleFileBytes.
    const QString huge = writeSchedule("huge", QByteArray(kMaxScheduleFileBytes + 1, '\n'));
    const Case cases[] = {
        {"no name", "", "You must specify a Schedule File for scheduled operation"},
        {"missing", folder + "/gone.sch", "Schedule File not found : " + folder + "/gone.sch"},
        {"folder", folder, "Schedule File not found : " + folder},
        {"blank line", blank, "Error in Schedule File : " + blank},
        {"word", word, "Error in Schedule File : " + word},
        {"hour 24", hour, "Error in Schedule File : " + hour},
        {"no times", none, "Error in Schedule File : " + none},
        {"too large", huge, "Error in Schedule File : " + huge},
    };
    for (const Case& c : cases) {
        StillClock clock(at(9, 0));
        tlumvanemanager m;
        m.Settings.scheduleFile.set(c.path);
        m.SetInterval(-2);
        try {
            m.StartStop(true);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), c.message) << c.name;
        }
        // The run stays marked running after the throw, yet it never fires, even fourteen hours
        // later.
        EXPECT_EQ(m.Settings.running, 1) << c.name;
        clock.to(at(23, 0));
        EXPECT_FALSE(m.IsDue()) << c.name;
    }
}

TEST(Scheduler, LoadScheduleOrdersTimesAndMatchesTheNameWithoutCase)
{
    const QString path = writeSchedule("case", "17:45\n8:00\n12:30\n");
    tlumvanemanager m;
    // Cutting the nine characters of times.sch and appending TIMES.SCH names the file in other
    // case.
    ASSERT_TRUE(m.LoadSchedule(path.left(path.size() - 9) + "TIMES.SCH"));
    // Times come back sorted as milliseconds since midnight, so 8:00 is 28,800,000.
    EXPECT_EQ(m.Schedule(), (std::vector<int>{8 * 3600000, 12 * 3600000 + 30 * 60000, 17 * 3600000 + 45 * 60000}));
    // A failed load leaves the schedule empty rather than keeping the earlier times.
    EXPECT_FALSE(m.LoadSchedule(writeSchedule("bad", "8:00\nx\n")));
    EXPECT_TRUE(m.Schedule().empty());
}

TEST(Scheduler, TimeOfDayParser)
{
    // Blanks around the parts and AM or PM on either side are accepted; 12 AM is 0 while 12:30 PM
    // stays 12:30. Hours over 23, minutes or seconds over 59, 13 with PM, a fourth part,
    // three-digit parts, a missing part, a sign, a word and a tab all give no value.
    struct Case { const char* text; int ms; };  // -1: no time of day
    const Case cases[] = {
        {"8:00", 8 * 3600000},
        {"08:00:15", 8 * 3600000 + 15000},
        {" 8 : 05 ", 8 * 3600000 + 5 * 60000},
        {"8:00 PM", 20 * 3600000},
        {"8:00pm", 20 * 3600000},
        {"12:00 AM", 0},
        {"12:30 pm", 12 * 3600000 + 30 * 60000},
        {"AM 7:00", 7 * 3600000},
        {"23:59:59", 86399000},
        {"", -1}, {" ", -1}, {"8", -1}, {"8:", -1}, {"24:00", -1}, {"8:60", -1}, {"8:00:60", -1},
        {"13:00 PM", -1}, {"8:00 x", -1}, {"8:00:00:00", -1}, {"123:00", -1}, {"8:000", -1},
        {"noon", -1}, {"-1:00", -1}, {"8:00\t", -1},
    };
    for (const Case& c : cases) {
        const std::optional<int> ms = ScheduleTimeOfDay(QString::fromLatin1(c.text));
        EXPECT_EQ(ms.value_or(-1), c.ms) << '"' << c.text << '"';
    }
}

TEST(Scheduler, SettingsCopiesNeverCarryTheRunningFlag)
{
    StillClock clock(at(10, 0));
    tlumvanemanager m;
    tlumvanesettings stored = defaultLumvaneSettings();
    stored.interval = 60;
    stored.ftpHost.set("ftp.example.org");
    m.SetSettings(stored);
    m.StartStop(true);
    tlumvanesettings a{}, b{};
    // GetSettings hands out copies with running cleared, so two copies match byte for byte while
    // the manager's own record still shows 1.
    m.GetSettings(a);
    m.GetSettings(b);
    EXPECT_EQ(recordBytes(a), recordBytes(b));
    EXPECT_EQ(a.running, 0);
    EXPECT_EQ(m.Settings.running, 1);
    EXPECT_EQ(a.ftpHost.text(), "ftp.example.org");

    a.running = 1;  // a caller's record is cleared after it is taken in
    // A record carrying running 1 keeps the run going, and SetSettings clears the flag in the
    // caller's record, so the next call passes running 0.
    m.SetSettings(a);
    EXPECT_EQ(a.running, 0);
    EXPECT_EQ(m.Settings.running, 1);
    a.interval = 5;
    m.SetSettings(a);  // a record without the flag stops the run
    EXPECT_FALSE(m.IsDue());
    EXPECT_EQ(m.Settings.interval, 5);
}
