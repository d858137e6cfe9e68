#include "app/naming/filenames.h"

#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFileInfo>

namespace lumvane {

namespace {

// Fixed English month abbreviations, never the locale's.
constexpr const char* MonthNames = "JanFebMarAprMayJunJulAugSepOctNovDec";

QString twoDigits(int value) { return QString::asprintf("%02d", value); }

} // namespace

QString MonthAbbreviation(int month) { return QString::fromLatin1(MonthNames + (month - 1) * 3, 3); }

QString DateText(const QDate& date, int32_t style)
{
    const int year = date.year() % 100;
    if (style == dsDate1)
        return twoDigits(date.day()) + MonthAbbreviation(date.month()) + twoDigits(year);
    return twoDigits(year) + twoDigits(date.month()) + twoDigits(date.day());
}

QString PadPictureNumber(int32_t number)
{
    // Precision pads the digits, so a negative number keeps its sign in front.
    return number < 999 ? QString::asprintf("%.3d", number) : QString::asprintf("%.4d", number);
}

tfilenamer::tfilenamer(kx::tconfigdata& config, kx::textradata& extra, kx::tautocapturedata& autoCapture)
    : CurrentFolder([] { return QDir::currentPath(); }), Config(config), Extra(extra), AutoCapture(autoCapture)
{
}

QString tfilenamer::DateText(const QDate& date) const { return lumvane::DateText(date, Extra.dateStyle); }

QString tfilenamer::TodayText() const { return DateText(clockService().now().date()); }

QString tfilenamer::MakeFileName(int32_t Number, uint8_t Kind, const QString& Extension)
{
    QString name;
    if (dailyFolderFailed_) {
        // Today's folder could not be made: this name goes to the current
        // folder, the chosen output folder stays as it is.
        name = fs::withSlash(CurrentFolder());
    } else {
        if (Config.outputFolder.isEmpty())
            Config.outputFolder.set(CurrentFolder());
        name = fs::withSlash(Config.outputFolder.text());
        if (Config.dailyFolder)
            name += TodayText() + QLatin1Char('/');
    }
    if (Kind == nkFolder)
        return name;

    const QString byDateOrPrefix = Config.nameByDate ? TodayText() : Config.filePrefix.text();
    switch (Kind) {
    case nkPicture: name += byDateOrPrefix; break;
    case nkThumbnail: name += QStringLiteral("TH") + byDateOrPrefix; break;
    case nkContactSheet: name += QStringLiteral("CS") + byDateOrPrefix; break;
    case nkTimedPicture: name += Config.lumvane.filePrefix.text(); break;
    case nkTimedThumbnail: name += QStringLiteral("TH") + Config.lumvane.filePrefix.text(); break;
    case nkAutoPrefix: name += AutoCapture.filePrefix.text(); break;
    case nkAutoDate: name += TodayText(); break;
    case nkAutoPrefixThumbnail: name += QStringLiteral("TH") + AutoCapture.filePrefix.text(); break;
    case nkAutoDateThumbnail: name += QStringLiteral("TH") + TodayText(); break;
    default: break;
    }
    return name + PadPictureNumber(Number) + QLatin1Char('.') + Extension;
}

void tfilenamer::MakeDailyFolder()
{
    dailyFolderFailed_ = false;
    if (Config.outputFolder.isEmpty() || !Config.dailyFolder)
        return;
    QString folder = MakeFileName(0, nkFolder, QString());
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (QFileInfo(folder).isDir())
        return;
    const QFileInfo info(folder);
    if (!QDir(info.path()).mkdir(info.fileName())) {
        dailyFolderFailed_ = true;
        errorBox(QStringLiteral("Error creating daily directory : ") + fs::withSlash(folder));
        return;
    }
    if (OnFolderCreated)
        OnFolderCreated(folder);
}

} // namespace lumvane
