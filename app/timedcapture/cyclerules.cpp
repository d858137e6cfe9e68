/*
 * Window-free helpers of the timed-capture cycle: a quiet-period test, the next free shot number,
 * a camera drive's newest picture, the capture command line and a disk flush; they share no state.
 */
#include "app/timedcapture/cyclerules.h"

#include "app/autocapture/drivehelpers.h"
#include "platform/fs.h"

#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cmath>

#include <fcntl.h>
#include <unistd.h>

namespace lumvane {

namespace {

// The time of day of a stored date and time, in whole seconds.
int secondOfDay(datetime when)
{
    const double fraction = when - std::floor(when);
    // The fraction of a day is rounded to whole seconds, and the modulo folds a value that rounds
    // up to 86400 just before midnight back to 0.
    return static_cast<int>(std::nearbyint(fraction * 86400.0)) % 86400;
}

QString nameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

} // namespace

bool InQuietPeriod(const kx::tcapdata& capData, const QTime& t)
{
    if (!capData.quietPeriod)
        return false;
    const int start = secondOfDay(capData.quietStart);
    const int end = secondOfDay(capData.quietEnd);
    if (start == end)
        return false;
    const int now = t.msecsSinceStartOfDay() / 1000;
    if (start < end)
        return start <= now && now <= end;
    // For a period spanning midnight, e.g. 22:00 to 06:00, both 23:00 and 05:00 are quiet, but the
    // exact bounds are not.
    return now > start || now < end;
}

qint32 FreePictureNumber(qint32 number, const std::function<bool(qint32)>& taken)
{
    qint32 n = std::clamp<qint32>(number, 0, 9999);
    for (int tries = 0; tries < 10000; ++tries) {
        if (!taken(n))
            return n;
        // Wraps 9999 round to 0, so 10000 tries visit each number once.
        n = n >= 9999 ? 0 : n + 1;
    }
    return number;
}

QString NewestDrivePicture(const QString& dcimFolder)
{
    QStringList folders;
    ListNumberedFolders(folders, fs::withSlash(dcimFolder));
    std::sort(folders.begin(), folders.end(), fs::nameLess);
    // Folders are walked from the last by name backwards, so a newer empty folder falls through to
    // an older one.
    for (auto folder = folders.crbegin(); folder != folders.crend(); ++folder) {
        QStringList files;
        ListPictureFiles(*folder, files);
        if (files.isEmpty())
            continue;
        return *std::max_element(files.cbegin(), files.cend(),
                                 [](const QString& a, const QString& b) { return fs::nameLess(nameOf(a), nameOf(b)); });
    }
    return QString();
}

QStringList CaptureCommandLine(const QString& program, const QString& pictureFile)
{
    QStringList line;
    const QFileInfo whole(program.trimmed());
    // A program path with blanks stays one argument when it names an existing file.
    if (whole.isFile())
        line << whole.filePath();
    else
        line = QProcess::splitCommand(program);
    if (!line.isEmpty())
        line << pictureFile;
    return line;
}

void SyncFileSystemOf(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    // When the path cannot be opened, every file system is flushed instead.
    if (fd < 0) {
        ::sync();
        return;
    }
    ::syncfs(fd);
    ::close(fd);
}

} // namespace lumvane
