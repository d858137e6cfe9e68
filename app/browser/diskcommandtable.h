#pragma once
// What the commands of the disk browser's page take in each edition: which
// filter boxes the page shows, which kinds of selected entry each file
// command works on, and which commands the edition has at all. The shared
// commands ask here instead of testing the edition themselves, so an
// edition's variant is one row of this table.

#include "platform/edition.h"

#include <cstdint>

namespace lumvane {

struct tdiskcommandtable {
    // The filter boxes above the grid ("Folders", "JPG", "CAM").
    bool folderBox = false;
    bool jpgBox = false;
    bool camBox = false;
    // Sets of `tdiskitemkind` codes (diskkind::Bit) of the edition:
    uint8_t deleteKinds = 0;      // "Delete Selected Disk Pictures"
    uint8_t copyMoveKinds = 0;    // copy and move
    uint8_t renameKinds = 0;      // rename
    uint8_t propertiesKinds = 0;  // the items Picture Properties accepts
    uint8_t batchKinds = 0;       // the picture lists of printing, contact sheets and slide shows
    // Delete removes the selected empty folders when no picture is selected.
    bool deleteFolders = false;
    // Rename refuses a new name with another extension.
    bool renameKeepsExtension = false;
    // Copy and move run as an activity of their own (its begin and end
    // codes, -1: none) and the Stop button ends them between two files.
    int copyMoveBegin = -1;
    int copyMoveEnd = -1;
    bool copyMoveStoppable = false;
    // Commands the edition has.
    bool saveCamAsJpeg = false;       // "Save Selected CAM files as JPEGs"
    bool deleteEmptyFolders = false;  // "Delete Empty Folders"
    bool orientationOfCurrent = false; // "For Current Picture" defines a CAM file's orientation
};

// The table of an edition (kind codes are those of that edition).
tdiskcommandtable DiskCommandTable(EditionId edition);
// The table of the edition the program runs as.
inline tdiskcommandtable DiskCommandTable() { return DiskCommandTable(Edition::current()); }

} // namespace lumvane
