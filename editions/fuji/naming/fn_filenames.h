#pragma once
// Generated file names of FN-Lumvane: the serial editions' folder part and
// kinds of name, with three date formats and a file-name option that can
// keep a camera picture's own file name or the number inside it. The main
// window owns one tfnfilenamer over its settings records.
//
// Today's date comes from the clock service; the current folder and the
// camera file name of the picture on display from replaceable functions.

#include "app/naming/dailyfolders.h"
#include "app/naming/filenames.h"
#include "editions/fuji/records/fn_records.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>

namespace lumvane::fn {

// Pictures copied from a card (the kinds 0 to 9 are NameKind's).
inline constexpr uint8_t nkCardCopy = 10;

// 0 DDMmmYY (05Jan01), 2 YYMmmDD (01Jan05), any other format YYMMDD
// (010105). Month names are fixed English ones.
QString DateText(int32_t format, const QDate& date);

class tfnfilenamer : public tdailyfolders {
public:
    tfnfilenamer(tconfigdata& config, textradata& extra, tautocapturedata& autoCapture);

    // The full name for number, kind, the camera name of a card copy and
    // the extension: the folder (kind 9 ends there); "TH", "CS" or a prefix
    // by the kind; for kinds 0 to 2 and 10 the prefix of "Other :" (option
    // 3) or today's date text; the number padded to three digits (four from
    // 999 on), "." and the extension. Under option 0 a camera picture on
    // display (kind 0) and a card copy (kind 10) keep their camera file name
    // alone; under option 1 their number comes from characters 5 to 8 of
    // it. A camera file name that is refused (SafeCameraFileName) counts as
    // none.
    QString MakeFileName(int32_t Number, uint8_t Kind, const QString& CameraName, const QString& Extension);
    QString MakeFileName(int32_t Number, uint8_t Kind, const QString& Extension)
    {
        return MakeFileName(Number, Kind, QString(), Extension);
    }

    QString DateText(const QDate& date) const;
    QString TodayText() const override;

    // The sample of the "Saving" page for the prefix text given: "( ",
    // today's folder when daily is set, a name by the file-name option and
    // " )".
    QString SampleFileName(bool daily, const QString& prefix) const;

    // The camera file name of the picture on display when that is a camera
    // picture; empty otherwise (the default).
    std::function<QString()> DisplayedCameraName;

    tconfigdata& Config;
    textradata& Extra;
    tautocapturedata& AutoCapture;
};

} // namespace lumvane::fn
