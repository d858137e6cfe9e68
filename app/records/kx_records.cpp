/*
 * Builds the built-in KX records and their storage layouts. Each default starts value-initialised,
 * so every field, pad and reserved byte is zero, and then only the non-zero fields are set. Nested
 * sub-records come from the shared builders. Each layout pairs a record's value name and byte size
 * with the offsets and capacities of its password strings.
 */
#include "app/records/kx_records.h"

namespace lumvane::kx {

tconfigdata defaultConfigData()
{
    tconfigdata c{};
    c.portName.set(QStringLiteral("COM2:"));
    c.colorRangeLevel = 5;
    c.jpegQuality = 85;
    c.confirmCameraDelete = 1;
    c.confirmFileDelete = 1;
    c.confirmOverwrite = 1;
    c.outputDrive = 'C';
    c.dailyFolder = 1;
    c.saveJpeg = 1;
    c.saveCam = 1;
    c.nameByDate = 1;
    // Default 3, inside the side panel's 1..13 range.
    c.startPage = 3;
    c.lumvane = defaultLumvaneSettings();
    c.legacyFontName.set(QStringLiteral("MS Sans Serif"));
    c.legacyFontColor = 0x00008000;
    c.legacyFontSize = 8;
    c.minilab = defaultMinilabDefaults();
    c.legacySplash.set(QStringLiteral("splash.jpg"));
    c.printRows = 1;
    c.printColumns = 1;
    return c;
}

tftpconfigdata defaultFtpConfigData()
{
    tftpconfigdata f{};
    f.windowState = 2;
    f.reserved354 = 9;
    return f;
}

textradata defaultExtraData() { return textradata{}; }

tcapdata defaultCapData()
{
    tcapdata c{};
    c.caption = defaultCaptionRecord();
    c.timedCaption = defaultCaptionRecord();
    return c;
}

tdiskmandata defaultDiskManData()
{
    tdiskmandata d{};
    d.reserved0.set(QStringLiteral("."));
    d.pictureAreaPage = 2;
    d.filterFolders = 1;
    d.filterCam = 1;
    d.filterJpg = 1;
    d.autoload = 1;
    // Index 2, which gives 45000 ms per slide through SlideDelayMs.
    d.slideShowDelay = 2;
    // Three percent of the page.
    d.printMargin = 0.03;
    d.printBorders = 1;
    d.printFontName.set(QStringLiteral("Arial"));
    d.printFontSize = 8;
    // Stored as the view zoom + 2, so 4 is a view zoom of 2.
    d.zoom = 4;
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
    // Half a percent of the sheet.
    c.margin = 0.005;
    c.printBorders = 1;
    c.captionFileName = 1;
    // Tenths of a volt: 40 is 4.0 V.
    c.lowBatteryThreshold = 40;
    return c;
}

tautocapturedata defaultAutoCaptureData()
{
    tautocapturedata a{};
    a.deleteFromCamera = 1;
    a.singleOutputName.set(QStringLiteral("webcam"));
    a.filePrefix.set(QStringLiteral("autocap"));
    a.saveCam = 1;
    a.correctionLevel = 5;
    a.correctionQuality = 80;
    return a;
}

const RecordLayout configLayout{
    "CONFIGD5",
    sizeof(tconfigdata),
    {{"FTPPASSWORD", offsetof(tconfigdata, lumvane) + offsetof(tlumvanesettings, ftpPassword), 40}}};
// Password strings at 268 and 389, each a ShortString<32>.
const RecordLayout ftpConfigLayout{"FTPCONFIG",
                                   sizeof(tftpconfigdata),
                                   {{"FIREWALLPASSWORD", offsetof(tftpconfigdata, firewallPassword), 32},
                                    {"DIALUPPASSWORD", offsetof(tftpconfigdata, dialUpPassword), 32}}};
// These records have no password fields to keep apart.
const RecordLayout autoCaptureLayout{"AUTOCAPTURE", sizeof(tautocapturedata), {}};
const RecordLayout capDataLayout{"CAPDATA", sizeof(tcapdata), {}};
const RecordLayout extraLayout{"EXTRA", sizeof(textradata), {}};
const RecordLayout diskManLayout{"DISKMAN", sizeof(tdiskmandata), {}};
const RecordLayout contactLayout{"CONTACTD5", sizeof(tcontactdata), {}};

} // namespace lumvane::kx
