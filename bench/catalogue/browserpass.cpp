/*
 * Runs one browser thumbnail pass over a folder on a shown grid, counting thumbnails through the
 * manager's per-thumbnail callback and the listed entries through its collection afterwards.
 */
#include "bench/catalogue/browserpass.h"

#include "library/catalogue/imagecollection.h"
#include "library/ui/diskthumbmanager.h"

namespace lumvane::bench {

PassResult browserPass(const QString& folder)
{
    PassResult result;
    TDrawGrid1 grid;
    grid.resize(640, 480);
    grid.show();
    tdiskthumbmanager man(&grid);
    man.Active = true;
    man.SetFilter(diskfilter::Default());
    // Set before SetDirectory, so any thumbnail loaded while the folder is being set is counted.
    man.OnThumbLoaded = [&result](tdiskthumbmanager*, int) { ++result.thumbnails; };
    man.SetAutoLoad(true);
    man.SetDirectory(folder);
    result.items = man.Collection().Count();
    return result;
}

} // namespace lumvane::bench
