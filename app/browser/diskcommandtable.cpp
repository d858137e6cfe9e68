#include "app/browser/diskcommandtable.h"

#include "library/catalogue/imagecollection.h"

namespace lumvane {

tdiskcommandtable DiskCommandTable(EditionId edition)
{
    // The kind codes differ between the editions: take the asked edition's.
    const ScopedEdition as(edition);
    using diskkind::Bit;
    const uint8_t cam = Bit(diskkind::Cam());
    const uint8_t jpg = Bit(diskkind::Jpg());
    const uint8_t avi = Bit(diskkind::Avi());
    const uint8_t mov = Bit(diskkind::Mov());

    tdiskcommandtable t;
    switch (edition) {
    case EditionId::KX:
        t.folderBox = t.jpgBox = t.camBox = true;
        t.deleteKinds = t.copyMoveKinds = t.renameKinds = t.propertiesKinds = cam | jpg | avi;
        t.batchKinds = cam | jpg;
        t.deleteFolders = true;
        t.saveCamAsJpeg = true;
        t.deleteEmptyFolders = true;
        t.orientationOfCurrent = true;
        break;
    case EditionId::MD:
        // No filter boxes: the browser keeps its default filter.
        t.deleteKinds = t.copyMoveKinds = t.propertiesKinds = jpg | avi | mov;
        t.renameKinds = jpg | avi;
        t.batchKinds = jpg;
        t.deleteFolders = true;
        t.renameKeepsExtension = true;
        break;
    case EditionId::FN:
        t.folderBox = t.jpgBox = true;
        t.deleteKinds = t.copyMoveKinds = t.renameKinds = t.propertiesKinds = t.batchKinds = jpg;
        // The ninth activity flag of this edition.
        t.copyMoveBegin = 16;
        t.copyMoveEnd = 17;
        t.copyMoveStoppable = true;
        break;
    }
    return t;
}

} // namespace lumvane
