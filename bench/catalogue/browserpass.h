#pragma once
// The browser's whole thumbnail pass over a folder, as the program runs it:
// a shown 640 x 480 grid, the listing with the default filter, a thumbnail
// for every picture, the per-thumbnail callback and the painting of each
// finished cell.

#include <QString>

namespace lumvane::bench {

struct PassResult {
    int thumbnails = 0;  // thumbnails made (one callback each)
    int items = 0;       // entries listed
};

PassResult browserPass(const QString& folder);

} // namespace lumvane::bench
