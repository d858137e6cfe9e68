#pragma once
// The timed-capture scheduler: keeps the timed-capture settings and decides
// when the next unattended shot is due, by interval or by a schedule file of
// times of day. It touches no camera and no network; the time comes from the
// clock service.

#include "app/records/subrecords.h"

#include <QString>

#include <optional>
#include <vector>

namespace lumvane {

// The longest schedule file read; a larger one is an error in the file.
inline constexpr qint64 kMaxScheduleFileBytes = 256 * 1024;

// A time of day as a schedule line writes it in the user's locale: hours and
// minutes, optional seconds, optional AM/PM designator (before or after),
// blanks around the parts allowed. Milliseconds since midnight, or nothing
// when the text is no time of day.
std::optional<int> ScheduleTimeOfDay(const QString& text);

class tlumvanemanager {
public:
    // The settings record. The timed-capture cycle, the panel and the FTP
    // senders read and write its fields directly.
    tlumvanesettings Settings{};
    bool Manual = false;     // interval set to -1: no shot is ever due
    bool Scheduled = false;  // interval set to -2: due times come from the schedule

    // Sets the mode: -1 manual, -2 by schedule, 0 as fast as possible, else seconds.
    void SetInterval(i32 seconds);
    // Starts or stops a run; nothing when already in that state. A scheduled
    // start raises the schedule file's errors with the run left started.
    void StartStop(bool start);
    // True when a shot is due now; the due time then moves on.
    bool IsDue();
    // The next shot one interval from now (or the next listed time).
    void Rearm();
    // The next listed time at or after the current time of day, today or
    // tomorrow; -1.0 with an empty schedule.
    datetime NextScheduledTime() const;
    // Replaces the schedule by the times of the file; false when the file
    // cannot be read or a non-empty line is no time of day.
    bool LoadSchedule(const QString& path);

    // The whole record out, running flag clear in the copy.
    void GetSettings(tlumvanesettings& out) const;
    // The whole record in (running flag included); the caller's running flag
    // is cleared. Flags and schedule stay as they are.
    void SetSettings(tlumvanesettings& in);

    // The loaded times of day, milliseconds since midnight, ascending.
    const std::vector<int>& Schedule() const { return schedule_; }

private:
    datetime nextListedTime(bool strictlyAfter) const;

    std::vector<int> schedule_;
};

} // namespace lumvane
