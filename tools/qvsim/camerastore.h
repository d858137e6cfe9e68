#pragma once
// What a simulated QV camera holds and how it behaves beyond the link: its
// pictures and thumbnails (classic and newer cameras), its DCIM folder tree
// (DCIM cameras), REC or PLAY mode, battery voltage, slow commands, the USB
// drive that the raw letters switch on and off, and a log of those letters.
//
// The camera thread and the test share one CameraState under a lock: use
// CameraStore::with to look at it or change it.

#include "tools/qvsim/models.h"
#include "tools/simline/simline.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace lumvane::qvsim {

enum class Mode { Rec, Play };

// A picture of a classic or newer camera.
struct Picture {
    // Classic: 1 standard, 2 fine (the "DY" answer); newer: the "XK" answer.
    int kind = 1;
    QByteArray data;      // sent for "MG", "Mg" or "XG"
    QByteArray thumbnail; // sent for "MK" or "XT"
};

struct DcimFile {
    QString name;
    QByteArray data;
};

struct DcimFolder {
    QString name;
    std::vector<DcimFolder> folders;
    std::vector<DcimFile> files;

    DcimFolder* folder(const QString& folderName); // nullptr when missing
    const DcimFile* file(const QString& fileName) const;
};

// A raw letter the camera received outside a command, with its time in
// seconds since the simulator started.
struct RawLetter {
    char letter;
    double seconds;
};

struct CameraState {
    // Classic and newer cameras; picture n is pictures[n - 1].
    std::vector<Picture> pictures;
    int selected = 0;          // "DA", "XA": the picture on the display
    int selectedThumbnail = 0; // "DH"
    bool prepared = false;     // "DL" came after the picture was selected
    int markedForDelete = 0;   // "EY": the picture "XF" removes
    Picture nextShot;          // what the camera adds when it takes a picture

    // DCIM cameras: the card's root folder and the path the camera stands in.
    DcimFolder root;
    QStringList path;

    Mode mode = Mode::Rec;
    double batteryVolts = 5.0;
    // Milliseconds a command takes before its answer, by its two letters
    // (for example a slow "MP" or "DR").
    std::map<QByteArray, int> delays;
    // Delays and drive waits run this many times as fast as real time.
    double timeScale = 1.0;

    // Fault knobs beyond the link's.
    int kindAnswer = -1;       // answer every "XK" with this byte
    bool neverAtTop = false;   // "ZD" never reports the top folder
    bool deletesIgnored = false; // the newer camera acknowledges deletes and keeps its pictures
    QByteArray nameListAnswer;   // when not null: the data of every "ZE" and "ZH"

    // The USB drive: where its card shows up when switched on (empty: the
    // camera has no drive), whether it is on, and what the raw letters did.
    QString driveFolder;
    bool driveOn = false;
    std::vector<RawLetter> rawLetters;
    int shotsWhileDriveOff = 0;
};

using CameraStore = simline::Guarded<CameraState>;

// Picture data made by the test-data generator.
// A classic picture (raw data in the standard or fine layout) with its thumbnail.
Picture classicPicture(bool fine, int seed);
// A newer camera's picture: a JPEG file of kind 1 or 2 with its thumbnail.
Picture newerPicture(int kind, int seed);
// A small JPEG file.
QByteArray jpegFile(int width, int height, int seed);
// A short file that starts like an AVI movie.
QByteArray aviFile(int seed);

// What a camera of the kind holds when the simulator starts (made once).
const CameraState& defaultState(ModelKind kind);

// A card: DCIM with the numbered folders "100CASIO" (pictures, a movie and
// their PREVIEW folder) and "101CASIO", and a folder that is not numbered.
DcimFolder defaultCard();

} // namespace lumvane::qvsim
