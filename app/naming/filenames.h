#pragma once
// Generated file names of KX-Lumvane: every picture, thumbnail, contact
// sheet and captured picture the program writes on its own account is named
// here from the saving settings: output folder, optional folder for today,
// a prefix that depends on the kind of file, a running number and an
// extension. The main window owns one tfilenamer over its settings records
// and calls MakeFileName, DateText and MakeDailyFolder through it.
//
// Today's date comes from the clock service; the folder part of the names
// (and the current folder used while no output folder is chosen) from
// tdailyfolders.

#include "app/naming/dailyfolders.h"
#include "app/records/kx_records.h"

#include <QDate>
#include <QString>

#include <cstdint>

namespace lumvane {

// Kinds of generated name.
enum NameKind : uint8_t {
    nkPicture = 0,            // date text or file prefix
    nkThumbnail = 1,          // "TH" + date text or file prefix
    nkContactSheet = 2,       // "CS" + date text or file prefix
    nkTimedPicture = 3,       // timed-capture prefix
    nkTimedThumbnail = 4,     // "TH" + timed-capture prefix
    nkAutoPrefix = 5,         // AutoCapture prefix
    nkAutoDate = 6,           // date text
    nkAutoPrefixThumbnail = 7,// "TH" + AutoCapture prefix
    nkAutoDateThumbnail = 8,  // "TH" + date text
    nkFolder = 9,             // the folder alone, ending in "/"
};

// Date styles of the settings.
enum DateStyle : int32_t { dsDate1 = 0, dsDate2 = 1 };

// "Date1": day, English month abbreviation, year mod 100 (05Jan01);
// "Date2" (any style other than 0): year mod 100, month, day (010105).
QString DateText(const QDate& date, int32_t style);

// The month's fixed English three-letter name (1 "Jan" .. 12 "Dec").
QString MonthAbbreviation(int month);

// The number zero-padded to three digits below 999 and to four from 999 on.
QString PadPictureNumber(int32_t number);

// The text between the folder and the number for a kind: "TH" or "CS" (or
// nothing) before the picture text for kinds 0 to 2, the timed-capture or
// AutoCapture prefix or today's date text for kinds 3 to 8, nothing for any
// other kind.
QString KindText(uint8_t kind, const QString& pictureText, const QString& timedPrefix, const QString& autoPrefix,
                 const QString& today);

class tfilenamer : public tdailyfolders {
public:
    tfilenamer(kx::tconfigdata& config, kx::textradata& extra, kx::tautocapturedata& autoCapture);

    // The full name for number, kind and extension (see NameKind), in the
    // folder OutputFolder gives.
    QString MakeFileName(int32_t Number, uint8_t Kind, const QString& Extension);

    // Today's date text in the stored style.
    QString DateText(const QDate& date) const;
    QString TodayText() const override;

    kx::tconfigdata& Config;
    kx::textradata& Extra;
    kx::tautocapturedata& AutoCapture;
};

} // namespace lumvane
