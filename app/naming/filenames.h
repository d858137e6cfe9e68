#pragma once
// Generated file names of KX-Lumvane: every picture, thumbnail, contact
// sheet and captured picture the program writes on its own account is named
// here from the saving settings: output folder, optional folder for today,
// a prefix that depends on the kind of file, a running number and an
// extension. The main window owns one tfilenamer over its settings records
// and calls MakeFileName, DateText and MakeDailyFolder through it.
//
// Today's date comes from the clock service; the current folder (used while
// no output folder is chosen) from a replaceable function.

#include "app/records/kx_records.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>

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

class tfilenamer {
public:
    tfilenamer(kx::tconfigdata& config, kx::textradata& extra, kx::tautocapturedata& autoCapture);

    // The full name for number, kind and extension (see NameKind). An empty
    // output folder setting is filled with the current folder first. While a
    // failed MakeDailyFolder is in force, names are built in the current
    // folder without a daily folder and the setting is left alone.
    QString MakeFileName(int32_t Number, uint8_t Kind, const QString& Extension);

    // Today's date text in the stored style.
    QString DateText(const QDate& date) const;
    QString TodayText() const;

    // Creates today's folder (one level) when daily folders are on and an
    // output folder is set. A failure shows "Error creating daily directory : "
    // with the folder and makes the names that follow fall back to the current
    // folder until the next call.
    void MakeDailyFolder();

    // The current folder of the program (default: the process's).
    std::function<QString()> CurrentFolder;
    // Called with a daily folder just created (the folder tree refreshes).
    std::function<void(const QString& folder)> OnFolderCreated;

    kx::tconfigdata& Config;
    kx::textradata& Extra;
    kx::tautocapturedata& AutoCapture;

private:
    QString today() const;
    bool dailyFolderFailed_ = false;
};

} // namespace lumvane
