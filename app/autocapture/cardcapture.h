#pragma once
// AutoCapture from a camera that shows itself as a drive, or a card in a
// card reader: one start copies the pictures and movies of the card's DCIM
// folder into the output folder and can then delete what it copied.

#include "app/naming/filenames.h"
#include "app/naming/numberrun.h"

#include <QString>

#include <cstdint>

namespace lumvane {

// What the run shows on the AutoCapture page.
class tautocapturepanel {
public:
    virtual ~tautocapturepanel() = default;
    // The lamps and status line (states 0 waiting .. 5 idle).
    virtual void SetAutoCaptureState(uint8_t state, int count) = 0;
    // The "Capture in progress" lamp alone.
    virtual void SetCaptureLamp(bool on) = 0;
    // The run has ended with its files in folder: the browser shows it.
    virtual void ShowCapturedFolder(const QString& folder) = 0;
};

// The first number n for which no JPG, CAM or AVI file of the AutoCapture
// naming exists (today's folder is made first when daily folders are on).
int NextFileNumber(tfilenamer& namer);

// NextFileNumber carried through one run: each search makes today's folder
// first and goes on from the number found last (see tnumberrun); a new day's
// folder or date text starts again from 0.
tnumberrun AutoCaptureNumbers(tfilenamer& namer);

// The folder of drive letter code (1 = A:) from the drive map; empty when
// the drive is not there.
QString CardDriveRoot(int32_t drive);

// The run, with the settings of namer.AutoCapture and the output folder of
// namer.Config. Raises lumvane::Error when a file cannot be saved or a card
// file name cannot be used; nothing is deleted from the card then.
void AutoCaptureCard(tfilenamer& namer, tautocapturepanel& panel);

} // namespace lumvane
