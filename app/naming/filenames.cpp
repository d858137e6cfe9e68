/*
 * Builds generated file names: the output folder, then a text chosen by kind, a padded number and
 * the extension. Dates are written as two-digit fields, with month names that do not depend on the
 * locale. tfilenamer takes the prefixes, the date style and the choice between naming by date or
 * by prefix from the configuration records it is given.
 */
#include "app/naming/filenames.h"

#include "platform/clock.h"

namespace lumvane {

namespace {

// Fixed English month abbreviations, never the locale's.
constexpr const char* MonthNames = "JanFebMarAprMayJunJulAugSepOctNovDec";

QString twoDigits(int value) { return QString::asprintf("%02d", value); }

} // namespace

// Months 1 to 12 index three letters each; month 3 starts at offset 6, giving "Mar".
QString MonthAbbreviation(int month) { return QString::fromLatin1(MonthNames + (month - 1) * 3, 3); }

QString DateText(const QDate& date, int32_t style)
{
    // The year is taken mod 100. With dsDate1, day 5 of month 3 reads "05Mar" followed by the
    // year; any other style gives year, month and day, as in "yy0305".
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

QString KindText(uint8_t kind, const QString& pictureText, const QString& timedPrefix, const QString& autoPrefix,
                 const QString& today)
{
    switch (kind) {
    case nkPicture: return pictureText;
    case nkThumbnail: return QStringLiteral("TH") + pictureText;
    case nkContactSheet: return QStringLiteral("CS") + pictureText;
    case nkTimedPicture: return timedPrefix;
    case nkTimedThumbnail: return QStringLiteral("TH") + timedPrefix;
    case nkAutoPrefix: return autoPrefix;
    case nkAutoDate: return today;
    case nkAutoPrefixThumbnail: return QStringLiteral("TH") + autoPrefix;
    case nkAutoDateThumbnail: return QStringLiteral("TH") + today;
    // An unknown kind adds no text, so the name is the folder followed by the number.
    default: return QString();
    }
}

tfilenamer::tfilenamer(kx::tconfigdata& config, kx::textradata& extra, kx::tautocapturedata& autoCapture)
    : tdailyfolders(config.outputFolder, config.dailyFolder), Config(config), Extra(extra), AutoCapture(autoCapture)
{
}

QString tfilenamer::DateText(const QDate& date) const { return lumvane::DateText(date, Extra.dateStyle); }

QString tfilenamer::TodayText() const { return DateText(clockService().now().date()); }

QString tfilenamer::MakeFileName(int32_t Number, uint8_t Kind, const QString& Extension)
{
    QString name = OutputFolder();
    // nkFolder returns only the folder, with no number or extension.
    if (Kind == nkFolder)
        return name;

    // For example, with nameByDate off, prefix "P", kind nkThumbnail, number 7 and extension
    // "jpg", the name is the folder followed by "THP007.jpg".
    const QString byDateOrPrefix = Config.nameByDate ? TodayText() : Config.filePrefix.text();
    name += KindText(Kind, byDateOrPrefix, Config.lumvane.filePrefix.text(), AutoCapture.filePrefix.text(),
                     TodayText());
    return name + PadPictureNumber(Number) + QLatin1Char('.') + Extension;
}

} // namespace lumvane
