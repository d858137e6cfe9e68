/*
 * Decides when timed captures are due. tlumvanemanager holds the settings record and a sorted list
 * of times of day. SetInterval chooses the mode, StartStop sets the first due time (loading the
 * schedule file for interval -2), IsDue compares the current record time with Settings.nextDue and
 * advances it, and Rearm counts again from now. Record times are days from a base date with the
 * time of day as the fraction, taken in local time from the clock service. ScheduleTimeOfDay
 * parses one time of day with TimeScanner.
 */
#include "app/timedcapture/lumvaneconf.h"

#include "app/timedcapture/textlines.h"
#include "platform/clock.h"
#include "platform/error.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace lumvane {

namespace {

constexpr int kDayMs = 86400000;

struct Now {
    QDate date;
    int timeOfDayMs;
    datetime value;
};

datetime recordDateTime(const QDate& date, int timeOfDayMs)
{
    static const QDate base(1899, 12, 30);
    // Example: noon on the day after the base date gives 1 + 43200000 / 86400000 = 1.5.
    return static_cast<double>(base.daysTo(date)) + timeOfDayMs / static_cast<double>(kDayMs);
}

Now currentTime()
{
    const QDateTime local = clockService().now().toLocalTime();
    const int ms = local.time().msecsSinceStartOfDay();
    return {local.date(), ms, recordDateTime(local.date(), ms)};
}

class TimeScanner {
public:
    explicit TimeScanner(const QString& text) : text_(text) {}

    void skipBlanks()
    {
        while (pos_ < text_.size() && text_.at(pos_) == u' ')
            ++pos_;
    }
    bool atEnd() const { return pos_ >= text_.size(); }

    // One or two digits.
    std::optional<int> number()
    {
        int value = 0, digits = 0;
        while (pos_ < text_.size() && digits < 2 && text_.at(pos_) >= u'0' && text_.at(pos_) <= u'9') {
            value = value * 10 + (text_.at(pos_).unicode() - u'0');
            ++pos_;
            ++digits;
        }
        // A third digit fails the number instead of splitting it, so "123" is rejected rather than
        // read as 12 and 3.
        if (digits == 0 || (pos_ < text_.size() && text_.at(pos_).isDigit()))
            return std::nullopt;
        return value;
    }

    bool separator(const QString& localeSeparator)
    {
        if (pos_ < text_.size() && text_.at(pos_) == u':') {
            ++pos_;
            return true;
        }
        // A colon is always accepted; the locale separator, such as "." for an "HH.mm" locale, is
        // accepted as well.
        if (!localeSeparator.isEmpty() && QStringView(text_).mid(pos_).startsWith(localeSeparator)) {
            pos_ += localeSeparator.size();
            return true;
        }
        return false;
    }

    // 0 none, 1 AM, 2 PM.
    int designator(const QLocale& locale)
    {
        // Both the English texts and the locale's texts are tried, ignoring case, with AM before
        // PM.
        const QString am[] = {QStringLiteral("AM"), locale.amText()};
        const QString pm[] = {QStringLiteral("PM"), locale.pmText()};
        const QStringView rest = QStringView(text_).mid(pos_);
        for (const QString& a : am) {
            if (!a.isEmpty() && rest.startsWith(a, Qt::CaseInsensitive)) {
                pos_ += a.size();
                return 1;
            }
        }
        for (const QString& p : pm) {
            if (!p.isEmpty() && rest.startsWith(p, Qt::CaseInsensitive)) {
                pos_ += p.size();
                return 2;
            }
        }
        return 0;
    }

private:
    const QString& text_;
    qsizetype pos_ = 0;
};

// The separator the locale writes between hours and minutes.
QString localeTimeSeparator(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    qsizetype i = 0;
    // The format is scanned from its first run of h/H, collecting non-letter characters up to m or
    // a quote. "HH:mm" gives ":". "HH 'h' mm" collects only a blank, which trims to empty, so only
    // a colon then works.
    while (i < format.size() && (format.at(i) != u'h' && format.at(i) != u'H'))
        ++i;
    while (i < format.size() && (format.at(i) == u'h' || format.at(i) == u'H'))
        ++i;
    QString sep;
    while (i < format.size() && format.at(i) != u'm' && format.at(i) != u'\'' && !format.at(i).isLetter())
        sep += format.at(i++);
    return sep.trimmed().isEmpty() ? QString() : sep;
}

} // namespace

std::optional<int> ScheduleTimeOfDay(const QString& text)
{
    const QLocale locale = QLocale::system();
    const QString sep = localeTimeSeparator(locale);
    TimeScanner scan(text);
    scan.skipBlanks();
    // The designator may lead ("PM 3:15") or trail. Once a leading one is found no trailing one is
    // tried, so a second designator leaves text over and the line is rejected.
    int ampm = scan.designator(locale);
    scan.skipBlanks();
    const std::optional<int> hour = scan.number();
    if (!hour)
        return std::nullopt;
    scan.skipBlanks();
    if (!scan.separator(sep))
        return std::nullopt;
    scan.skipBlanks();
    const std::optional<int> minute = scan.number();
    if (!minute)
        return std::nullopt;
    std::optional<int> second = 0;
    scan.skipBlanks();
    if (scan.separator(sep)) {
        scan.skipBlanks();
        second = scan.number();
        if (!second)
            return std::nullopt;
    }
    scan.skipBlanks();
    if (ampm == 0)
        ampm = scan.designator(locale);
    scan.skipBlanks();
    if (!scan.atEnd() || *minute > 59 || *second > 59)
        return std::nullopt;
    int h = *hour;
    if (ampm != 0) {
        // With a designator the hour must be 0..12: 12 AM gives 0, 12 PM gives 12, and 3 PM gives
        // 15.
        if (h > 12)
            return std::nullopt;
        h %= 12;
        if (ampm == 2)
            h += 12;
    } else if (h > 23) {
        return std::nullopt;
    }
    // Example: "7:05:30 PM" gives ((19 * 60 + 5) * 60 + 30) * 1000 = 68730000.
    return ((h * 60 + *minute) * 60 + *second) * 1000;
}

void tlumvanemanager::SetInterval(i32 seconds)
{
    // Manual makes IsDue false no matter what nextDue holds.
    if (seconds == -1) {
        Settings.nextDue = -1.0;
        Settings.interval = -1;
        Manual = true;
        return;
    }
    Manual = false;
    Scheduled = false;
    if (seconds == -2) {
        Scheduled = true;
        Settings.interval = -2;
    } else if (seconds != Settings.interval) {
        Settings.nextDue = currentTime().value + seconds / 86400.0;
        Settings.interval = seconds;
    }
}

void tlumvanemanager::StartStop(bool start)
{
    if ((Settings.running != 0) == start)
        return;
    if (!start) {
        Settings.running = 0;
        return;
    }
    Settings.running = 1;
    // running is already 1 here, so each throw below leaves the run started.
    if (Settings.interval == -2) {
        const QString path = Settings.scheduleFile.text();
        if (path.isEmpty())
            throw Error("You must specify a Schedule File for scheduled operation");
        if (existingTextFile(path).isEmpty())
            throw Error(QStringLiteral("Schedule File not found : ") + path);
        // A file without any time would never make a shot due: refuse it as well.
        if (!LoadSchedule(path) || schedule_.empty())
            throw Error(QStringLiteral("Error in Schedule File : ") + path);
        Settings.nextDue = NextScheduledTime();
    } else if (Settings.interval == -1) {
        Settings.nextDue = -1.0;
    } else {
        const datetime now = currentTime().value;
        // A first picture time in the future delays the first shot; a stored 0 or a past time
        // starts now.
        Settings.nextDue = Settings.firstPictureTime > now ? Settings.firstPictureTime : now;
    }
}

bool tlumvanemanager::IsDue()
{
    if (Manual || Settings.running == 0)
        return false;
    if (Scheduled && schedule_.empty())
        return false;
    if (currentTime().value < Settings.nextDue)
        return false;
    if (Scheduled)
        Settings.nextDue = nextListedTime(true);
    else
        Settings.nextDue = Settings.nextDue + Settings.interval / 86400.0;
    return true;
}

void tlumvanemanager::Rearm()
{
    // Unlike IsDue, Rearm counts from the current time.
    Settings.nextDue = Scheduled ? NextScheduledTime() : currentTime().value + Settings.interval / 86400.0;
}

datetime tlumvanemanager::NextScheduledTime() const { return nextListedTime(false); }

// A shot taken at a listed time moves on strictly past it, so one listed
// time never gives two shots when the check falls on its very millisecond.
datetime tlumvanemanager::nextListedTime(bool strictlyAfter) const
{
    if (schedule_.empty())
        return -1.0;
    const Now now = currentTime();
    // After the last listed time of the day, the result wraps to the first time of the next day.
    const auto later = strictlyAfter
        ? std::upper_bound(schedule_.begin(), schedule_.end(), now.timeOfDayMs)
        : std::lower_bound(schedule_.begin(), schedule_.end(), now.timeOfDayMs);
    if (later != schedule_.end())
        return recordDateTime(now.date, *later);
    return recordDateTime(now.date.addDays(1), schedule_.front());
}

bool tlumvanemanager::LoadSchedule(const QString& path)
{
    schedule_.clear();
    const QString file = existingTextFile(path);
    if (file.isEmpty())
        return false;
    const TextFileLines read = readTextFileLines(file, kMaxScheduleFileBytes);
    // An incomplete read, including an oversized file, fails. Unlike host files there are no
    // comment lines here, so a '!' line is no time of day and fails too.
    if (!read.complete)
        return false;
    std::vector<int> times;
    for (const QString& line : read.lines) {
        if (line.isEmpty())
            continue;
        const std::optional<int> ms = ScheduleTimeOfDay(line);
        if (!ms)
            return false;
        times.push_back(*ms);
    }
    // Sorting lets nextListedTime binary-search the list; duplicate times are kept.
    std::sort(times.begin(), times.end());
    schedule_ = std::move(times);
    return true;
}

void tlumvanemanager::GetSettings(tlumvanesettings& out) const
{
    out = Settings;
    out.running = 0;
}

void tlumvanemanager::SetSettings(tlumvanesettings& in)
{
    Settings = in;
    // Settings takes in's running flag before the caller's copy is cleared.
    in.running = 0;
}

} // namespace lumvane
