#pragma once
// MD-Lumvane's import from a camera that shows itself as a drive, or from a
// card in a card reader: one start copies the card's pictures and movies
// (or the whole card) into today's folder under the edition's names and
// can then empty the card. What comes after the copy (sound, keywords,
// printing, contact sheets) belongs to the main window.
//
// The card is emptied only when every file of the run was copied and
// checked; a file that already exists counts as copied only when its bytes
// are the card file's. Nothing is deleted below "/", the user's home folder
// or a folder that is no drive of the drive map.

#include "app/autocapture/drivehelpers.h"
#include "editions/mass-storage/naming/md_filenames.h"
#include "editions/mass-storage/records/md_records.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace lumvane::md {

// What the import shows on the "Capture" page and the browser.
class timportpanel {
public:
    virtual ~timportpanel() = default;
    // The lamps and the status text (states 0 waiting .. 5 idle).
    virtual void SetAutoCaptureState(uint8_t state, int count) = 0;
    // The copying is over: the browser shows folder.
    virtual void ShowImportedFolder(const QString& folder) = 0;
};

enum class ImportEnd {
    NotStarted, // no drive set up, or no card and the user cancelled
    Copied,     // the copy is over: the steps after the import follow
    Stopped,    // ended by the user before the steps after the import
    Failed,     // some files were not copied (the user has been told)
};

struct timportrun {
    ImportEnd end = ImportEnd::NotStarted;
    QStringList imported; // the files written, in copy order
    QStringList failed;   // the card files that could not be copied
};

// The folder of a drive letter ('A'..'Z', either case) as the drive map
// gives it, ending in "/"; empty when there is no such drive.
QString CardDriveFolder(uint8_t letter);

// True when a delete may empty folders below root: a drive of the drive
// map that is neither "/" nor the user's home folder nor above it.
bool CardDeleteAllowed(const QString& root);

// Empties folder (every file and subfolder, the folder itself kept). When
// anything is left, "Cannot delete pictures - ..." is shown and the delete
// setting is switched off.
void DeleteCardPictures(tcardcapturedata& settings, const QString& folder);

// Copies the whole tree of source into target: folders keep the card's
// case, file names are lower-cased. Adds each ".jpg" file written to list
// and each card file that could not be copied to failed. The copies are
// not flushed to disk yet: returns them for FlushCopies.
std::vector<CopiedFile> CopyCompleteCard(const QString& source, const QString& target, QStringList& list,
                                         QStringList& failed);

// One import with the settings: the questions through the prompt service,
// the state through panel. Raises lumvane::Error when a folder of the
// whole-card copy cannot be made.
timportrun ImportFromCard(tcardcapturedata& settings, tmdfilenamer& names, timportpanel& panel);

// "Some files could not be copied: ..." with the first few of them.
QString FailedFilesText(const QStringList& failed, bool deleteOn);

} // namespace lumvane::md
