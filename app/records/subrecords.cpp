/*
 * Builds the defaults of the shared sub-records. Each starts all-zero and sets only its non-zero
 * fields, and the KX defaults nest these results. The caption default has mode 0 and places
 * captions at the bottom, centred.
 */
#include "app/records/subrecords.h"

namespace lumvane {

tlumvanesettings defaultLumvaneSettings()
{
    tlumvanesettings s{};
    s.deleteFromCamera = 1;
    s.fetchThumbnail = 1;
    s.fetchPicture = 1;
    s.savePicture = 1;
    s.filePrefix.set(QStringLiteral("Lumvane"));
    return s;
}

tcaptionrecord defaultCaptionRecord()
{
    tcaptionrecord c{};
    c.fontName.set(QStringLiteral("MS Sans Serif"));
    c.fontColor = 0x008000;
    c.fontSize = 8;
    c.backgroundColor = 0xFFFFFF;
    c.position = 1;
    c.alignment = 2;
    return c;
}

tminilabdefaults defaultMinilabDefaults()
{
    tminilabdefaults m{};
    m.fetchThumbnails = 1;
    m.fetchPictures = 1;
    m.saveJpeg = 1;
    m.saveCam = 1;
    return m;
}

} // namespace lumvane
