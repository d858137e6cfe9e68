#pragma once
// The seven stored settings records of MD-Lumvane, under its own key. Four
// of them carry the serial editions' names with shorter layouts of their
// own; EXTRA and DISKMAN have the serial editions' sizes; the import
// settings (stored as "MDL") take the place of the FTP record. Bytes marked
// reserved are carried along: read with the record and written back as
// they were.

#include "app/records/record_layout.h"
#include "app/records/subrecords.h"

namespace lumvane::md {

#pragma pack(push, 1)

// "CONFIG", 360 bytes.
struct tconfigdata {
    i32 jpegQuality;                     // 1..100
    flag progressiveJpeg;
    flag autosaveContactSheet;           // "AutoSave when sheet full"
    ShortString<255> reserved6;
    u8 reserved262;
    flag confirmFileDelete;              // "Confirm before deleting files"
    flag confirmOverwrite;               // "Confirm before overwriting files"
    u8 reserved265;
    u8 reserved266[3];
    u8 reserved269[11];
    i32 startPage;                       // 0 Disk, 1 Capture, 2 Retouch, 3 Resize
    ShortString<32> legacyFontName;      // reserved
    u8 pad317[3];
    i32 legacyFontColor;                 // reserved
    i16 legacyFontSize;                  // reserved
    u8 pad326[2];
    datetime lastClose;                  // written at close, never read
    i32 printRows;                       // 1..6
    i32 printColumns;                    // 1..6
    u8 reserved344[8];
    i16 windowState;                     // 0 normal, 1 minimised, 2 maximised
    u8 pad354[6];
};
LUMVANE_RECORD_SIZE(tconfigdata, 360);
LUMVANE_FIELD_AT(tconfigdata, jpegQuality, 0);
LUMVANE_FIELD_AT(tconfigdata, progressiveJpeg, 4);
LUMVANE_FIELD_AT(tconfigdata, autosaveContactSheet, 5);
LUMVANE_FIELD_AT(tconfigdata, reserved6, 6);
LUMVANE_FIELD_AT(tconfigdata, reserved262, 262);
LUMVANE_FIELD_AT(tconfigdata, confirmFileDelete, 263);
LUMVANE_FIELD_AT(tconfigdata, confirmOverwrite, 264);
LUMVANE_FIELD_AT(tconfigdata, reserved265, 265);
LUMVANE_FIELD_AT(tconfigdata, reserved266, 266);
LUMVANE_FIELD_AT(tconfigdata, reserved269, 269);
LUMVANE_FIELD_AT(tconfigdata, startPage, 280);
LUMVANE_FIELD_AT(tconfigdata, legacyFontName, 284);
LUMVANE_FIELD_AT(tconfigdata, pad317, 317);
LUMVANE_FIELD_AT(tconfigdata, legacyFontColor, 320);
LUMVANE_FIELD_AT(tconfigdata, legacyFontSize, 324);
LUMVANE_FIELD_AT(tconfigdata, pad326, 326);
LUMVANE_FIELD_AT(tconfigdata, lastClose, 328);
LUMVANE_FIELD_AT(tconfigdata, printRows, 336);
LUMVANE_FIELD_AT(tconfigdata, printColumns, 340);
LUMVANE_FIELD_AT(tconfigdata, reserved344, 344);
LUMVANE_FIELD_AT(tconfigdata, windowState, 352);
LUMVANE_FIELD_AT(tconfigdata, pad354, 354);

// "AUTOCAPTURE", 280 bytes.
struct tautocapturedata {
    flag running;                        // set while an import runs
    u8 reserved1[8];
    u8 reserved9;
    ShortString<255> reserved10;
    u8 reserved266[3];
    u8 reserved269;
    flag runAtStart;                     // "Run AutoCapture on startup"
    flag runMinimized;                   // minimise before that import
    u8 reserved272[8];
};
LUMVANE_RECORD_SIZE(tautocapturedata, 280);
LUMVANE_FIELD_AT(tautocapturedata, running, 0);
LUMVANE_FIELD_AT(tautocapturedata, reserved1, 1);
LUMVANE_FIELD_AT(tautocapturedata, reserved9, 9);
LUMVANE_FIELD_AT(tautocapturedata, reserved10, 10);
LUMVANE_FIELD_AT(tautocapturedata, reserved266, 266);
LUMVANE_FIELD_AT(tautocapturedata, reserved269, 269);
LUMVANE_FIELD_AT(tautocapturedata, runAtStart, 270);
LUMVANE_FIELD_AT(tautocapturedata, runMinimized, 271);
LUMVANE_FIELD_AT(tautocapturedata, reserved272, 272);

// "CAPDATA", 312 bytes: one caption record, read and written but not used.
struct tcapdata {
    tcaptionrecord caption;
};
LUMVANE_RECORD_SIZE(tcapdata, 312);

// "EXTRA", 788 bytes, all zero by default.
struct textradata {
    ShortString<255> browserFolder;      // at the last close
    u8 reserved256[532];
};
LUMVANE_RECORD_SIZE(textradata, 788);
LUMVANE_FIELD_AT(textradata, reserved256, 256);

// Naming schemes of the import settings.
enum NamingScheme : i32 { nsCameraName = 400, nsDayNumber = 401, nsPrefixNumber = 402 };

// "MDL" (written as "mdl"), 800 bytes: the import settings.
struct tcardcapturedata {
    u8 driveLetter;                      // 'A'..'Z'; 0 not set up
    u8 pad1;
    flag dcfCapture;                     // 1 the DCIM folders, 0 the whole card
    flag deleteAfterImport;
    ShortString<255> pictureRoot;        // empty: the current folder, filled in at first use
    flag dayFolder;
    flag monthFolder;
    u8 pad262[2];
    i32 dayFormat;                       // 0..7
    i32 monthFormat;                     // 0..7
    i32 namingScheme;                    // NamingScheme
    ShortString<255> filePrefix;         // for nsPrefixNumber
    i32 sidePanelWidth;                  // pixels
    flag printAfterImport;
    flag soundAfterImport;
    flag keywordsAfterImport;
    flag contactSheetsAfterImport;
    flag printContactSheets;             // "and Print them"
    flag autoPrintFullSheet;             // "AutoPrint when sheet full"
    ShortString<255> soundFile;          // played after the import
    u8 pad798[2];
};
LUMVANE_RECORD_SIZE(tcardcapturedata, 800);
LUMVANE_FIELD_AT(tcardcapturedata, driveLetter, 0);
LUMVANE_FIELD_AT(tcardcapturedata, pad1, 1);
LUMVANE_FIELD_AT(tcardcapturedata, dcfCapture, 2);
LUMVANE_FIELD_AT(tcardcapturedata, deleteAfterImport, 3);
LUMVANE_FIELD_AT(tcardcapturedata, pictureRoot, 4);
LUMVANE_FIELD_AT(tcardcapturedata, dayFolder, 260);
LUMVANE_FIELD_AT(tcardcapturedata, monthFolder, 261);
LUMVANE_FIELD_AT(tcardcapturedata, pad262, 262);
LUMVANE_FIELD_AT(tcardcapturedata, dayFormat, 264);
LUMVANE_FIELD_AT(tcardcapturedata, monthFormat, 268);
LUMVANE_FIELD_AT(tcardcapturedata, namingScheme, 272);
LUMVANE_FIELD_AT(tcardcapturedata, filePrefix, 276);
LUMVANE_FIELD_AT(tcardcapturedata, sidePanelWidth, 532);
LUMVANE_FIELD_AT(tcardcapturedata, printAfterImport, 536);
LUMVANE_FIELD_AT(tcardcapturedata, soundAfterImport, 537);
LUMVANE_FIELD_AT(tcardcapturedata, keywordsAfterImport, 538);
LUMVANE_FIELD_AT(tcardcapturedata, contactSheetsAfterImport, 539);
LUMVANE_FIELD_AT(tcardcapturedata, printContactSheets, 540);
LUMVANE_FIELD_AT(tcardcapturedata, autoPrintFullSheet, 541);
LUMVANE_FIELD_AT(tcardcapturedata, soundFile, 542);
LUMVANE_FIELD_AT(tcardcapturedata, pad798, 798);

// "DISKMAN", 328 bytes.
struct tdiskmandata {
    u8 reserved0;
    ShortString<255> reserved1;          // "."
    u8 reserved257[3];
    i32 reserved260;
    u8 reserved264[2];
    flag autoload;                       // load thumbnails automatically at start-up
    u8 reserved267;
    i32 reserved268;
    double printMargin;                  // fraction of the page, 0..0.1
    flag printTitles;
    flag printBorders;
    ShortString<32> printFontName;
    u8 pad315;
    i32 printFontColor;
    i16 printFontSize;
    u8 printFontStyle;
    u8 reserved323[5];
};
LUMVANE_RECORD_SIZE(tdiskmandata, 328);
LUMVANE_FIELD_AT(tdiskmandata, reserved1, 1);
LUMVANE_FIELD_AT(tdiskmandata, reserved257, 257);
LUMVANE_FIELD_AT(tdiskmandata, reserved260, 260);
LUMVANE_FIELD_AT(tdiskmandata, reserved264, 264);
LUMVANE_FIELD_AT(tdiskmandata, autoload, 266);
LUMVANE_FIELD_AT(tdiskmandata, reserved267, 267);
LUMVANE_FIELD_AT(tdiskmandata, reserved268, 268);
LUMVANE_FIELD_AT(tdiskmandata, printMargin, 272);
LUMVANE_FIELD_AT(tdiskmandata, printTitles, 280);
LUMVANE_FIELD_AT(tdiskmandata, printBorders, 281);
LUMVANE_FIELD_AT(tdiskmandata, printFontName, 282);
LUMVANE_FIELD_AT(tdiskmandata, pad315, 315);
LUMVANE_FIELD_AT(tdiskmandata, printFontColor, 316);
LUMVANE_FIELD_AT(tdiskmandata, printFontSize, 320);
LUMVANE_FIELD_AT(tdiskmandata, printFontStyle, 322);
LUMVANE_FIELD_AT(tdiskmandata, reserved323, 323);

// "CONTACT", 80 bytes; the first 76 are laid out as the serial editions'
// contact record.
struct tcontactdata {
    i32 rows;                            // 1..10
    i32 columns;                         // 1..10
    i32 sheetWidth;                      // pixels
    i32 sheetHeight;                     // pixels
    ShortString<32> fontName;
    u8 pad49[3];
    i32 fontColor;
    i16 fontSize;
    u8 fontStyle;
    u8 pad59[5];
    double margin;                       // fraction of the sheet, 0..0.04
    flag printBorders;
    flag captionTitle;
    flag captionFileName;
    flag captionFileSize;
    u8 pad76[4];
};
LUMVANE_RECORD_SIZE(tcontactdata, 80);
LUMVANE_FIELD_AT(tcontactdata, fontName, 16);
LUMVANE_FIELD_AT(tcontactdata, pad49, 49);
LUMVANE_FIELD_AT(tcontactdata, fontColor, 52);
LUMVANE_FIELD_AT(tcontactdata, fontSize, 56);
LUMVANE_FIELD_AT(tcontactdata, fontStyle, 58);
LUMVANE_FIELD_AT(tcontactdata, pad59, 59);
LUMVANE_FIELD_AT(tcontactdata, margin, 64);
LUMVANE_FIELD_AT(tcontactdata, printBorders, 72);
LUMVANE_FIELD_AT(tcontactdata, captionTitle, 73);
LUMVANE_FIELD_AT(tcontactdata, captionFileName, 74);
LUMVANE_FIELD_AT(tcontactdata, captionFileSize, 75);
LUMVANE_FIELD_AT(tcontactdata, pad76, 76);

#pragma pack(pop)

// The picture folder root of a new account, kept in the record as it stands.
inline constexpr const char* kDefaultPictureRoot = "\\My Pictures";

// The built-in records.
tconfigdata defaultConfigData();
tautocapturedata defaultAutoCaptureData();
tcapdata defaultCapData();
textradata defaultExtraData();
tcardcapturedata defaultCardCaptureData();
tdiskmandata defaultDiskManData();
tcontactdata defaultContactData();

// Where each record is stored.
extern const RecordLayout configLayout;      // "CONFIG"
extern const RecordLayout autoCaptureLayout; // "AUTOCAPTURE"
extern const RecordLayout capDataLayout;     // "CAPDATA"
extern const RecordLayout extraLayout;       // "EXTRA"
extern const RecordLayout mdlLayout;         // read as "MDL", written as "mdl"
extern const RecordLayout diskManLayout;     // "DISKMAN"
extern const RecordLayout contactLayout;     // "CONTACT"

} // namespace lumvane::md
