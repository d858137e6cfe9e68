/*
 * Gives the built-in value of each of the seven MD-Lumvane records and the layout under which each
 * is stored.
 */
#include "editions/mass-storage/records/md_records.h"

#include <cstring>

namespace lumvane::md {

tconfigdata defaultConfigData()
{
    // Value-initialisation zeroes every byte, reserved ones and padding included, so only the
    // fields set below differ from zero. The other default builders work the same way.
    tconfigdata c{};
    c.jpegQuality = 85;
    c.reserved262 = 1;
    c.confirmFileDelete = 1;
    c.confirmOverwrite = 1;
    c.reserved265 = 'C';
    std::memset(c.reserved266, 1, sizeof c.reserved266);
    c.startPage = 3;
    c.legacyFontName.set(QStringLiteral("MS Sans Serif"));
    c.legacyFontColor = 0x008000;
    c.legacyFontSize = 8;
    // Both printRows and printColumns start at the low end of their 1..6 range.
    c.printRows = 1;
    c.printColumns = 1;
    return c;
}

tautocapturedata defaultAutoCaptureData()
{
    tautocapturedata a{};
    a.reserved9 = 1;
    a.reserved10.set(QStringLiteral("autocap"));
    a.reserved269 = 1;
    return a;
}

tcapdata defaultCapData() { return tcapdata{defaultCaptionRecord()}; }

textradata defaultExtraData() { return textradata{}; }

tcardcapturedata defaultCardCaptureData()
{
    tcardcapturedata m{};
    m.dcfCapture = 1;
    m.deleteAfterImport = 1;
    // A new record starts with kDefaultPictureRoot rather than an empty root.
    m.pictureRoot.set(QString::fromLatin1(kDefaultPictureRoot));
    m.dayFolder = 1;
    m.dayFormat = 2;
    m.monthFormat = 2;
    m.namingScheme = nsCameraName;
    m.filePrefix.set(QStringLiteral("autocap"));
    m.sidePanelWidth = 164;
    return m;
}

tdiskmandata defaultDiskManData()
{
    tdiskmandata d{};
    d.reserved1.set(QStringLiteral("."));
    d.reserved260 = 2;
    d.reserved264[0] = 1;
    d.reserved264[1] = 1;
    d.autoload = 1;
    d.reserved268 = 2;
    // 0.03 of the page, inside the 0..0.1 range.
    d.printMargin = 0.03;
    d.printBorders = 1;
    d.printFontName.set(QStringLiteral("Arial"));
    d.printFontSize = 8;
    return d;
}

tcontactdata defaultContactData()
{
    tcontactdata c{};
    c.rows = 4;
    c.columns = 6;
    c.sheetWidth = 640;
    c.sheetHeight = 480;
    c.fontName.set(QStringLiteral("Arial"));
    c.fontSize = 8;
    // 0.005 of the sheet, inside the 0..0.04 range.
    c.margin = 0.005;
    c.printBorders = 1;
    c.captionFileName = 1;
    return c;
}

// Each layout pairs the stored name with the size of its struct. Only MDL gives a fourth argument,
// the lower-case name it is written under.
const RecordLayout configLayout{"CONFIG", sizeof(tconfigdata), {}};
const RecordLayout autoCaptureLayout{"AUTOCAPTURE", sizeof(tautocapturedata), {}};
const RecordLayout capDataLayout{"CAPDATA", sizeof(tcapdata), {}};
const RecordLayout extraLayout{"EXTRA", sizeof(textradata), {}};
const RecordLayout mdlLayout{"MDL", sizeof(tcardcapturedata), {}, "mdl"};
const RecordLayout diskManLayout{"DISKMAN", sizeof(tdiskmandata), {}};
const RecordLayout contactLayout{"CONTACT", sizeof(tcontactdata), {}};

} // namespace lumvane::md
