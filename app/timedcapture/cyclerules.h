#pragma once
// Rules of the timed-capture cycle that need no window: the quiet period,
// the number of the next numbered shot, the newest picture of a camera
// drive and the capture program's command line.

#include "app/records/kx_records.h"

#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>

namespace lumvane {

// True when a cycle at time of day t is inside the quiet period of the
// settings: never with the period off or start equal to end; start <= t <=
// end when start comes first; t > start or t < end when the period spans
// midnight. Only the time of day of start and end counts, to the second.
bool InQuietPeriod(const kx::tcapdata& capData, const QTime& t);

// The first number from number on (0..9999, wrapping once round) for which
// taken says no; number itself when every number is taken.
qint32 FreePictureNumber(qint32 number, const std::function<bool(qint32)>& taken);

// The newest picture of a camera drive's DCIM folder: of its numbered
// folders the last by name that holds a picture ("*.JPG" or "*.AVI"), and
// of that folder's pictures the last by name. Empty when there is none.
QString NewestDrivePicture(const QString& dcimFolder);

// The capture program and its arguments: the whole text when it names an
// existing file, else the text split as a command line (quotes keep blanks
// together; no shell). The picture file follows as one more argument.
QStringList CaptureCommandLine(const QString& program, const QString& pictureFile);

// Writes the file system holding path to disk (as before a drive is
// switched off); errors are ignored.
void SyncFileSystemOf(const QString& path);

} // namespace lumvane
