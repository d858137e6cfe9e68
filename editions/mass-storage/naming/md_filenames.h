#pragma once
// Folder and file names of MD-Lumvane: every imported picture or movie and
// every saved contact sheet goes below the picture folder root of the
// import settings, optionally inside a month folder and a day folder named
// from today's date, under the name one of three naming schemes gives it.
// The main window owns one tmdfilenamer over its import settings record.
//
// Today's date comes from the clock service; the current folder (used while
// no root is set) from a replaceable function.

#include "app/naming/numberrun.h"
#include "editions/mass-storage/records/md_records.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace lumvane::md {

// Kinds of name.
enum MdNameKind : uint8_t {
    mkPicture = 0,      // a picture or movie
    mkContactSheet = 1, // "CS", then as the scheme says
    mkFolder = 2,       // the destination folder alone, ending in "/"
};

// The day text: 1 yyyymmdd, 3 ddMmmyy, 4 ddMmmyyyy, 5 ddmmyy, 6 mmddyyyy,
// 0, 2, 7 and any other format yymmdd. Month names are fixed English ones.
QString DateText(int32_t format, const QDate& date);

// The month folder's name: 0 yyyymm, 2 Mmmyy, 3 Mmmyyyy, 5 mmyyyy, 6 mm,
// 7 Mmm, 1, 4 and any other format yymm.
QString MonthFolderText(int32_t format, const QDate& date);

// The folder a picture root text stands for: the new account's
// "\My Pictures" is the user's pictures folder; any other text is a path.
QString PictureRootFolder(const QString& rootText);

class tmdfilenamer {
public:
    explicit tmdfilenamer(tcardcapturedata& settings);

    // The full path for number, kind, the camera's file name and the
    // extension (a leading "." keeps only the next three characters). An
    // empty root is first filled with the current folder, and the record
    // keeps it. Scheme 400 gives a picture the camera's name unchanged;
    // otherwise the name is "CS" for a contact sheet, then the prefix (402)
    // or the day text (401), the number padded to three digits (four from
    // 999 on), "." and the extension, the case kept as given.
    QString MakeFileName(int32_t Number, uint8_t Kind, const QString& CameraFileName,
                         const QString& Extension);

    // Creates the root, the month folder and the destination folder that
    // are missing, one level each; every creation that fails shows
    // "Error creating directory : " with its path and the others go on.
    void MakeDailyFolder();

    // The first number from 0 up under which no picture or movie (JPG, AVI,
    // MOV) exists in the destination folder, names matched without regard
    // to case. Under scheme 400 the answer is 0.
    int32_t NextFileNumber();
    // The first number from 0 up under which no contact sheet exists there.
    int32_t NextSaveNumber();
    // NextFileNumber carried through one import: each search makes the
    // folders first and goes on from the number found last (see tnumberrun).
    tnumberrun PictureNumbers();

    // Removes the destination folder when it is empty and this run made it;
    // the root itself is never removed. Failures are ignored.
    void RemoveEmptyDestination();

    // The program's current folder (default: the process's).
    std::function<QString()> CurrentFolder;

    tcardcapturedata& CardCaptureData;

private:
    QString rootFolder();
    bool makeFolder(const QString& folder);
    tnumberrun numbers(uint8_t kind, const QStringList& extensions);

    QStringList made_;
};

} // namespace lumvane::md
