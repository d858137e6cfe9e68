/*
 * Builds FN-Lumvane's file names. tfnfilenamer keeps the daily-folder output folder and, by the
 * file-name option, names a picture after its camera file name, after the camera's number, or
 * after a date or prefix text.
 */
#include "editions/fuji/naming/fn_filenames.h"

#include "editions/fuji/naming/camerafilename.h"
#include "platform/clock.h"

namespace lumvane::fn {

QString DateText(int32_t format, const QDate& date)
{
    switch (format) {
    case dfDDMmmYY: return lumvane::DateText(date, dsDate1);
    case dfYYMmmDD:
        // A two-digit year, the month abbreviation and a two-digit day.
        return QString::asprintf("%02d", date.year() % 100) + MonthAbbreviation(date.month())
               + QString::asprintf("%02d", date.day());
    default: return lumvane::DateText(date, dsDate2);
    }
}

tfnfilenamer::tfnfilenamer(tconfigdata& config, textradata& extra, tautocapturedata& autoCapture)
    : tdailyfolders(config.outputFolder, config.dailyFolder), Config(config), Extra(extra), AutoCapture(autoCapture)
{
}

QString tfnfilenamer::DateText(const QDate& date) const { return fn::DateText(Extra.dateFormat, date); }

QString tfnfilenamer::TodayText() const { return DateText(clockService().now().date()); }

QString tfnfilenamer::MakeFileName(int32_t Number, uint8_t Kind, const QString& CameraName, const QString& Extension)
{
    QString name = OutputFolder();
    // A folder request returns the output folder alone.
    if (Kind == nkFolder)
        return name;

    // The camera file name that a picture of this kind may be named by.
    QString camera;
    // Pictures take the displayed camera name only when that callback is set; card copies take the
    // name passed in.
    if (Kind == nkPicture && DisplayedCameraName)
        camera = SafeCameraFileName(DisplayedCameraName());
    else if (Kind == nkCardCopy)
        camera = SafeCameraFileName(CameraName);

    const int32_t option = Extra.fileNameOption;
    // The camera's own name is kept whole, its extension included, and Extension is not used.
    if (option == fnoCameraName && !camera.isEmpty())
        return name + camera;
    int32_t number = Number;
    // With no digits at characters 5 to 8 the caller's Number stays.
    if (option == fnoDateCameraIndex && !camera.isEmpty())
        number = CameraNameNumber(camera, Number);

    const QString pictureText = option == fnoOther ? Config.filePrefix.text() : TodayText();
    // Card copies are named with the picture kind's text. The prefix text is the configured prefix
    // under fnoOther and today's date otherwise.
    name += KindText(Kind == nkCardCopy ? uint8_t(nkPicture) : Kind, pictureText, Config.lumvane.filePrefix.text(),
                     AutoCapture.filePrefix.text(), TodayText());
    return name + PadPictureNumber(number) + QLatin1Char('.') + Extension;
}

QString tfnfilenamer::SampleFileName(bool daily, const QString& prefix) const
{
    QString sample = QStringLiteral("( ");
    if (daily)
        sample += TodayText() + QLatin1Char('/');
    switch (Extra.fileNameOption) {
    // Fixed examples of each option's shape, placed under today's folder when daily folders are
    // on.
    case fnoCameraName: sample += QStringLiteral("DSCF0067"); break;
    case fnoDateCameraIndex: sample += TodayText() + QStringLiteral("067"); break;
    case fnoOther: sample += prefix + QStringLiteral("001"); break;
    default: sample += TodayText() + QStringLiteral("001"); break;
    }
    return sample + QStringLiteral(".jpg )");
}

} // namespace lumvane::fn
