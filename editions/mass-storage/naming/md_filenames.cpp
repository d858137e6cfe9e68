/*
 * Builds the paths that imported pictures, movies and contact sheets are saved under, from the
 * import settings record and today's date. MakeFileName joins the picture root, an optional month
 * folder, an optional day folder and a file name chosen by the naming scheme. MakeDailyFolder
 * creates the missing folders and remembers the ones it made, so RemoveEmptyDestination can later
 * delete only those. NextFileNumber and NextSaveNumber go through tnumberrun, which gets one
 * callback to prepare the folder and one to test whether a number is already taken.
 */
#include "editions/mass-storage/naming/md_filenames.h"

#include "app/naming/filenames.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace lumvane::md {

namespace {

// Zero-fills on the left and never cuts: pad(7, 2) gives "07", while pad(2024, 2) stays "2024".
QString pad(int value, int digits) { return QString::number(value).rightJustified(digits, QLatin1Char('0')); }

QString yyyy(const QDate& d) { return pad(d.year(), 4); }
// Two-digit year: 2024 gives "24" and 2005 gives "05".
QString yy(const QDate& d) { return pad(d.year() % 100, 2); }
QString mm(const QDate& d) { return pad(d.month(), 2); }
QString dd(const QDate& d) { return pad(d.day(), 2); }
QString mmm(const QDate& d) { return MonthAbbreviation(d.month()); }

QDate today() { return clockService().now().date(); }

// An existing plain file of the name, its case ignored within the folder.
bool fileExists(const QString& path)
{
    // A name ending in "/" is a folder (an mkFolder result), so it never counts as an existing
    // file.
    if (path.endsWith(QLatin1Char('/')))
        return false;
    // An empty result means no entry of that name was found in the folder.
    const QString existing = fs::existingPath(path);
    return !existing.isEmpty() && QFileInfo(existing).isFile();
}

} // namespace

// For 5 March 2024, format 1 gives "20240305", 5 gives "050324" and 6 gives "03052024". Format 3
// and the default use the library's fixed styles.
QString DateText(int32_t format, const QDate& date)
{
    switch (format) {
    case 1: return yyyy(date) + mm(date) + dd(date);
    case 3: return lumvane::DateText(date, dsDate1);
    case 4: return dd(date) + mmm(date) + yyyy(date);
    case 5: return dd(date) + mm(date) + yy(date);
    case 6: return mm(date) + dd(date) + yyyy(date);
    default: return lumvane::DateText(date, dsDate2);
    }
}

// For March 2024, format 0 gives "202403", 6 gives "03" and the default gives "2403".
QString MonthFolderText(int32_t format, const QDate& date)
{
    switch (format) {
    case 0: return yyyy(date) + mm(date);
    case 2: return mmm(date) + yy(date);
    case 3: return mmm(date) + yyyy(date);
    case 5: return mm(date) + yyyy(date);
    case 6: return mm(date);
    case 7: return mmm(date);
    default: return yy(date) + mm(date);
    }
}

QString PictureRootFolder(const QString& rootText)
{
    if (rootText == QLatin1String(kDefaultPictureRoot))
        return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return rootText;
}

tmdfilenamer::tmdfilenamer(tcardcapturedata& settings)
    : CurrentFolder([] { return QDir::currentPath(); }), CardCaptureData(settings)
{
}

// The record itself is changed when the root is empty, so every later call uses the same folder.
QString tmdfilenamer::rootFolder()
{
    if (CardCaptureData.pictureRoot.isEmpty())
        CardCaptureData.pictureRoot.set(CurrentFolder());
    return PictureRootFolder(CardCaptureData.pictureRoot.text());
}

QString tmdfilenamer::MakeFileName(int32_t Number, uint8_t Kind, const QString& CameraFileName,
                                   const QString& Extension)
{
    // Only three characters follow a leading dot: ".jpeg" becomes "jpe" and ".JPG" becomes "JPG".
    // An extension without a dot is kept whole.
    const QString extension = Extension.startsWith(QLatin1Char('.')) ? Extension.mid(1, 3) : Extension;
    const QDate date = today();

    QString name = fs::withSlash(rootFolder());
    if (CardCaptureData.monthFolder)
        name += MonthFolderText(CardCaptureData.monthFormat, date) + QLatin1Char('/');
    if (CardCaptureData.dayFolder)
        name += DateText(CardCaptureData.dayFormat, date) + QLatin1Char('/');
    // A folder request stops here, so the naming scheme and the "CS" prefix never reach folder
    // paths.
    if (Kind == mkFolder)
        return name;
    if (Kind == mkContactSheet)
        name += QStringLiteral("CS");

    // The camera-name scheme returns early only for pictures. A contact sheet under that scheme
    // falls through to "CS" followed by the number alone. The same happens for any unknown scheme.
    switch (CardCaptureData.namingScheme) {
    case nsCameraName:
        if (Kind == mkPicture)
            return name + CameraFileName;
        break;
    case nsPrefixNumber: name += CardCaptureData.filePrefix.text(); break;
    case nsDayNumber: name += DateText(CardCaptureData.dayFormat, date); break;
    default: break;
    }
    return name + PadPictureNumber(Number) + QLatin1Char('.') + extension;
}

// Only paths that this call actually created go into made_. A folder that already existed is never
// a candidate for RemoveEmptyDestination.
bool tmdfilenamer::makeFolder(const QString& folder)
{
    const QString path = fs::withoutSlash(folder);
    if (QFileInfo(path).isDir())
        return true;
    if (!fs::makeFolder(path)) {
        errorBox(QStringLiteral("Error creating directory : ") + folder);
        return false;
    }
    made_.append(path);
    return true;
}

void tmdfilenamer::MakeDailyFolder()
{
    // An empty root is filled with the current folder before anything is made.
    const QString root = rootFolder();
    // The results are ignored on purpose: a failed level has already been reported, and the deeper
    // levels are still tried.
    makeFolder(root);
    if (CardCaptureData.monthFolder)
        makeFolder(fs::withSlash(root) + MonthFolderText(CardCaptureData.monthFormat, today()));
    // The mkFolder name is root/month/day/ as the settings say, so this creates the day level, or
    // the month or root level again when there is no day folder.
    makeFolder(MakeFileName(0, mkFolder, QString(), QString()));
}

// A number counts as taken when a file exists under it with any of the given extensions. With the
// camera-name scheme, a picture's name does not depend on the number, so the number 0 is free at
// once.
tnumberrun tmdfilenamer::numbers(uint8_t kind, const QStringList& extensions)
{
    return tnumberrun(
        [this, kind] {
            MakeDailyFolder();
            return MakeFileName(0, kind, QString(), QString());
        },
        [this, kind, extensions](int32_t n) {
            return std::any_of(extensions.cbegin(), extensions.cend(), [&](const QString& extension) {
                return fileExists(MakeFileName(n, kind, QString(), extension));
            });
        });
}

tnumberrun tmdfilenamer::PictureNumbers()
{
    return numbers(mkPicture, {QStringLiteral("JPG"), QStringLiteral("AVI"), QStringLiteral("MOV")});
}

int32_t tmdfilenamer::NextFileNumber() { return PictureNumbers().Next(); }

int32_t tmdfilenamer::NextSaveNumber() { return numbers(mkContactSheet, {QStringLiteral("JPG")}).Next(); }

// The folder is removed only when it is truly empty. Hidden and system entries count, so a folder
// holding only a hidden file stays.
void tmdfilenamer::RemoveEmptyDestination()
{
    const QString root = fs::withoutSlash(rootFolder());
    const QString folder = fs::withoutSlash(MakeFileName(0, mkFolder, QString(), QString()));
    // With neither a month nor a day folder, the destination is the root itself and is left in
    // place.
    if (folder == root || !made_.contains(folder))
        return;
    QDir dir(folder);
    if (dir.exists() && dir.isEmpty(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir().rmdir(folder);
}

} // namespace lumvane::md
