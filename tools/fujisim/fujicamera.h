#pragma once
// What a simulated Fuji or Toshiba camera holds: its model text, the way its
// shutter is worked under program control, its pictures with their file
// names and thumbnails, and the knobs of its own behaviour (reply packet
// size, how long it stays busy before a shot, when it falls back to 9600 baud,
// canned replies).
//
// The camera thread and the test share one CameraState under a lock: use
// CameraStore::with to look at it or change it.

#include "tools/simline/simline.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <map>
#include <vector>

namespace lumvane::fujisim {

// How the camera takes a picture under program control.
enum class Shutter {
    None,     // it cannot: every prepare, step and take command is refused
    Polled,   // prepare 10 until it answers ready (0), step 0C, take
    Sequence, // prepare 200, step 29, step 0C, step 0C, take
};

struct Picture {
    QString name;         // "DSCF0001.JPG"
    QByteArray data;      // the JPEG file
    QByteArray thumbnail; // what the thumbnail command sends
};

struct CameraState {
    QString model = QStringLiteral("DS-7");
    QString version = QStringLiteral("1.02,"); // the model reply starts with it
    Shutter shutter = Shutter::Polled;
    std::vector<Picture> pictures; // picture n is pictures[n - 1]
    int nextFileNumber = 1;        // of the next picture taken
    int busyRounds = 2;            // prepare 10 answers "not ready" this often before a shot
    int packetSize = 512;          // data bytes in a reply packet
    int idleResetMs = 4000;        // at a fast speed without a byte understood for this long: back to 9600
    // Reply data by command code in place of what the camera would send
    // (for example a picture count of 272 without 272 pictures).
    std::map<int, QByteArray> replies;
    int shots = 0;                 // pictures taken under program control
};

using CameraStore = simline::Guarded<CameraState>;

// The shutter of a known model (the three models without software shutter,
// the DS-7 and DX-9 that are polled, others in sequence); false for a model
// the simulator does not know.
bool knownShutter(const QString& model, Shutter& shutter);
// "none", "polled" or "sequence"; false for another name.
bool parseShutter(const QString& name, Shutter& shutter);

// A picture made from an image: a JPEG file and a thumbnail that is either
// an embedded JPEG (160 x 120, behind a few header bytes) or raw 80 x 60
// YCbCr 4:2:2 data.
Picture makePicture(const QString& name, const QImage& image, bool rawThumbnail);
// A picture from the test-data generator (640 x 480).
Picture testPicture(int number, bool rawThumbnail = false);
// The camera's file name of picture number n: "DSCF" + 4 digits + ".JPG".
QString fileName(int number);

// What a camera of the model holds at the start: three test pictures
// (picture 2 with a raw thumbnail).
CameraState defaultState(const QString& model = QStringLiteral("DS-7"));

} // namespace lumvane::fujisim
