/*
 * Declares the KX records as packed structures whose bytes are their stored form. With pack(1) the
 * compiler adds no padding, so every gap is an explicit pad or reserved field and each flag takes
 * one byte. After each structure, LUMVANE_RECORD_SIZE states its total size and a LUMVANE_FIELD_AT
 * line states each field's offset. Adding, removing or resizing a field therefore shifts every
 * later offset and the size. As the offsets show, a ShortString<N> takes N + 1 bytes. The default
 * builders and the layouts declared at the end are defined in kx_records.cpp.
 */
#pragma once
// The seven stored settings records of KX-Lumvane. MD-Lumvane's and
// FN-Lumvane's records live beside these in their own headers and
// namespaces, built from the same blocks.

#include "app/records/record_layout.h"
#include "app/records/subrecords.h"

namespace lumvane::kx {

#pragma pack(push, 1)

// "CONFIGD5", 2816 bytes.
struct tconfigdata {
    // Six bytes, 0..5; pad6 brings speedChoice to 8.
    ShortString<5> portName;             // "COM1:" .. "COM8:"
    u8 pad6[2];
    i32 speedChoice;                     // 0 Auto, 1 9600, 2 19200, 3 38400, 4 57600, 5 115200
    // pictureSize and the three flags fill 12..15, so colorRangeLevel sits at 16 with no pad.
    u8 pictureSize;                      // 0 Default .. 7 Quarter Size
    flag resizeWithoutSmoothing;         // set to 1 at every close
    flag colorRangeExpand;
    flag colorOption;
    i32 colorRangeLevel;                 // 0..50
    // Default 85, inside the 1..100 range.
    i32 jpegQuality;                     // 1..100
    // progressiveJpeg at 24 and pad25 start outputFolder at 26.
    flag progressiveJpeg;
    u8 pad25;
    // 256 bytes, 26..281; the ten one-byte fields after it fill 282..291.
    ShortString<255> outputFolder;       // empty: not chosen yet
    flag confirmCameraDelete;
    flag confirmFileDelete;
    flag confirmOverwrite;
    u8 outputDrive;                      // drive letter of the output folder
    flag dailyFolder;
    flag saveJpeg;
    flag saveCam;
    flag saveThumbnails;
    flag autosaveContactSheets;
    flag nameByDate;                     // 1 by date, 0 by the prefix below
    // Eleven bytes, 292..302; pad303 puts startPage at 304.
    ShortString<10> filePrefix;
    u8 pad303;
    i32 startPage;                       // side-panel page, 1..13
    u8 reserved308[4];
    // The 1832-byte sub-record runs 312..2143. Its ftpPassword is the string that configLayout
    // lists.
    tlumvanesettings lumvane;            // timed-capture settings
    // 256 bytes from 2144; reserved2400 then fills 2400..2481.
    ShortString<255> cacheFolder;        // camera download cache
    u8 reserved2400[82];
    // 33 bytes, 2482..2514; pad2515 puts legacyFontColor at 2516.
    ShortString<32> legacyFontName;      // reserved, never read
    u8 pad2515;
    i32 legacyFontColor;                 // reserved, never read
    // Two bytes at 2520; pad2522 puts minilab at 2524.
    i16 legacyFontSize;                  // reserved, never read
    u8 pad2522[2];
    // Nine bytes, 2524..2532; pad2533 puts the eight-byte lastClose at 2536.
    tminilabdefaults minilab;
    u8 pad2533[3];
    datetime lastClose;                  // written at close, never read
    // 256 bytes, 2544..2799, just ahead of printRows at 2800.
    ShortString<255> legacySplash;       // reserved, never read
    i32 printRows;
    i32 printColumns;
    // 2808..2815, which ends the record at 2816 bytes.
    u8 reserved2808[8];
};
LUMVANE_RECORD_SIZE(tconfigdata, 2816);
LUMVANE_FIELD_AT(tconfigdata, portName, 0);
LUMVANE_FIELD_AT(tconfigdata, pad6, 6);
LUMVANE_FIELD_AT(tconfigdata, speedChoice, 8);
LUMVANE_FIELD_AT(tconfigdata, pictureSize, 12);
LUMVANE_FIELD_AT(tconfigdata, resizeWithoutSmoothing, 13);
LUMVANE_FIELD_AT(tconfigdata, colorRangeExpand, 14);
LUMVANE_FIELD_AT(tconfigdata, colorOption, 15);
LUMVANE_FIELD_AT(tconfigdata, colorRangeLevel, 16);
LUMVANE_FIELD_AT(tconfigdata, jpegQuality, 20);
LUMVANE_FIELD_AT(tconfigdata, progressiveJpeg, 24);
LUMVANE_FIELD_AT(tconfigdata, pad25, 25);
LUMVANE_FIELD_AT(tconfigdata, outputFolder, 26);
LUMVANE_FIELD_AT(tconfigdata, confirmCameraDelete, 282);
LUMVANE_FIELD_AT(tconfigdata, confirmFileDelete, 283);
LUMVANE_FIELD_AT(tconfigdata, confirmOverwrite, 284);
LUMVANE_FIELD_AT(tconfigdata, outputDrive, 285);
LUMVANE_FIELD_AT(tconfigdata, dailyFolder, 286);
LUMVANE_FIELD_AT(tconfigdata, saveJpeg, 287);
LUMVANE_FIELD_AT(tconfigdata, saveCam, 288);
LUMVANE_FIELD_AT(tconfigdata, saveThumbnails, 289);
LUMVANE_FIELD_AT(tconfigdata, autosaveContactSheets, 290);
LUMVANE_FIELD_AT(tconfigdata, nameByDate, 291);
LUMVANE_FIELD_AT(tconfigdata, filePrefix, 292);
LUMVANE_FIELD_AT(tconfigdata, pad303, 303);
LUMVANE_FIELD_AT(tconfigdata, startPage, 304);
LUMVANE_FIELD_AT(tconfigdata, reserved308, 308);
LUMVANE_FIELD_AT(tconfigdata, lumvane, 312);
LUMVANE_FIELD_AT(tconfigdata, cacheFolder, 2144);
LUMVANE_FIELD_AT(tconfigdata, reserved2400, 2400);
LUMVANE_FIELD_AT(tconfigdata, legacyFontName, 2482);
LUMVANE_FIELD_AT(tconfigdata, pad2515, 2515);
LUMVANE_FIELD_AT(tconfigdata, legacyFontColor, 2516);
LUMVANE_FIELD_AT(tconfigdata, legacyFontSize, 2520);
LUMVANE_FIELD_AT(tconfigdata, pad2522, 2522);
LUMVANE_FIELD_AT(tconfigdata, minilab, 2524);
LUMVANE_FIELD_AT(tconfigdata, pad2533, 2533);
LUMVANE_FIELD_AT(tconfigdata, lastClose, 2536);
LUMVANE_FIELD_AT(tconfigdata, legacySplash, 2544);
LUMVANE_FIELD_AT(tconfigdata, printRows, 2800);
LUMVANE_FIELD_AT(tconfigdata, printColumns, 2804);
LUMVANE_FIELD_AT(tconfigdata, reserved2808, 2808);

// "FTPCONFIG", 424 bytes.
struct tftpconfigdata {
    // Four bytes at 0; the single byte of useFirewall at 4 starts firewallHost at 5.
    i32 showFtpProgress;                 // non-zero: on
    flag useFirewall;
    // 256 bytes, 5..260; pad261 aligns firewallType to 264.
    ShortString<255> firewallHost;
    u8 pad261[3];
    i32 firewallType;                    // 0 Off, 1 Site, 2 Open, 3 User Login, 4 User No Login
    // 33 bytes at 268, the offset that ftpConfigLayout names; pad301 aligns firewallPort to 304.
    ShortString<32> firewallPassword;    // protected; empty in the stored record
    u8 pad301[3];
    i32 firewallPort;
    // 308..340; pad341 puts cameraOrientation at 344.
    ShortString<32> firewallUserName;
    u8 pad341[3];
    i32 cameraOrientation;               // tpictureorientation 0..3
    i32 smoothing;                       // non-zero: on
    // Two bytes at 352; defaultFtpConfigData sets 2 here, which is maximised.
    i16 windowState;                     // 0 normal, 1 minimised, 2 maximised
    u8 reserved354;
    u8 pad355;
    // dialUpUserName at 356..388 and dialUpPassword at 389..421 lie back to back with no pad
    // between them. pad422 ends the record at 424.
    ShortString<32> dialUpUserName;
    ShortString<32> dialUpPassword;      // protected; empty in the stored record
    u8 pad422[2];
};
LUMVANE_RECORD_SIZE(tftpconfigdata, 424);
LUMVANE_FIELD_AT(tftpconfigdata, showFtpProgress, 0);
LUMVANE_FIELD_AT(tftpconfigdata, useFirewall, 4);
LUMVANE_FIELD_AT(tftpconfigdata, firewallHost, 5);
LUMVANE_FIELD_AT(tftpconfigdata, pad261, 261);
LUMVANE_FIELD_AT(tftpconfigdata, firewallType, 264);
LUMVANE_FIELD_AT(tftpconfigdata, firewallPassword, 268);
LUMVANE_FIELD_AT(tftpconfigdata, pad301, 301);
LUMVANE_FIELD_AT(tftpconfigdata, firewallPort, 304);
LUMVANE_FIELD_AT(tftpconfigdata, firewallUserName, 308);
LUMVANE_FIELD_AT(tftpconfigdata, pad341, 341);
LUMVANE_FIELD_AT(tftpconfigdata, cameraOrientation, 344);
LUMVANE_FIELD_AT(tftpconfigdata, smoothing, 348);
LUMVANE_FIELD_AT(tftpconfigdata, windowState, 352);
LUMVANE_FIELD_AT(tftpconfigdata, reserved354, 354);
LUMVANE_FIELD_AT(tftpconfigdata, pad355, 355);
LUMVANE_FIELD_AT(tftpconfigdata, dialUpUserName, 356);
LUMVANE_FIELD_AT(tftpconfigdata, dialUpPassword, 389);
LUMVANE_FIELD_AT(tftpconfigdata, pad422, 422);

// "EXTRA", 788 bytes, all zero by default.
struct textradata {
    // 256 bytes. The record has no pads: its five four-byte fields fill 256..275.
    ShortString<255> browserFolder;      // at the last close
    // With the all-zero default, dateStyle, cameraLink and colorCorrection are all 0, which
    // selects "Date1", cable and Off.
    i32 dateStyle;                       // 0 "Date1" (ddMMMyy), 1 "Date2" (yymmdd)
    i32 cameraLink;                      // 0 cable, 1 IrDA
    i32 dialWithStoredLogin;             // non-zero: on
    i32 manualCorrectionLevel;           // 0..20
    i32 colorCorrection;                 // 0 Off, 1 Manual, 2 Auto
    // Two 256-byte strings, 276..531 and 532..787, end the record at 788.
    ShortString<255> minilabFolder;      // empty: the output folder
    ShortString<255> hostInformationFile;
};
LUMVANE_RECORD_SIZE(textradata, 788);
LUMVANE_FIELD_AT(textradata, browserFolder, 0);
LUMVANE_FIELD_AT(textradata, dateStyle, 256);
LUMVANE_FIELD_AT(textradata, cameraLink, 260);
LUMVANE_FIELD_AT(textradata, dialWithStoredLogin, 264);
LUMVANE_FIELD_AT(textradata, manualCorrectionLevel, 268);
LUMVANE_FIELD_AT(textradata, colorCorrection, 272);
LUMVANE_FIELD_AT(textradata, minilabFolder, 276);
LUMVANE_FIELD_AT(textradata, hostInformationFile, 532);

// "CAPDATA", 936 bytes.
struct tcapdata {
    // Each caption record is 312 bytes, so timedCaption starts at 312 and quietPeriod at 624. Both
    // take their defaults from defaultCaptionRecord.
    tcaptionrecord caption;              // camera and disk pictures
    tcaptionrecord timedCaption;         // timed-capture pictures
    // pad625 lifts the two eight-byte times to 632 and 640.
    flag quietPeriod;
    u8 pad625[7];
    datetime quietStart;                 // time of day
    datetime quietEnd;                   // time of day
    // At 648. SlideShow sends each slide by FTP only when this is set and the form has an FTP
    // sender.
    flag sendSlideShowByFtp;
    // 649..904. When this is empty, SlideShow uses the local file path as the remote name.
    ShortString<255> slideShowRemoteName;
    u8 timedCaptureConnection;           // 0 serial, 1 USB drive and serial
    // 906..935, which ends the record at 936.
    u8 reserved906[30];
};
LUMVANE_RECORD_SIZE(tcapdata, 936);
LUMVANE_FIELD_AT(tcapdata, caption, 0);
LUMVANE_FIELD_AT(tcapdata, timedCaption, 312);
LUMVANE_FIELD_AT(tcapdata, quietPeriod, 624);
LUMVANE_FIELD_AT(tcapdata, pad625, 625);
LUMVANE_FIELD_AT(tcapdata, quietStart, 632);
LUMVANE_FIELD_AT(tcapdata, quietEnd, 640);
LUMVANE_FIELD_AT(tcapdata, sendSlideShowByFtp, 648);
LUMVANE_FIELD_AT(tcapdata, slideShowRemoteName, 649);
LUMVANE_FIELD_AT(tcapdata, timedCaptureConnection, 905);
LUMVANE_FIELD_AT(tcapdata, reserved906, 906);

// "DISKMAN", 328 bytes.
struct tdiskmandata {
    // 256 bytes, "." by default; reserved256 moves pictureAreaPage to 260.
    ShortString<255> reserved0;          // never read
    u8 reserved256[4];
    i32 pictureAreaPage;                 // 2 "Browse", 1 otherwise; written, not read
    // Four one-byte flags at 264..267 put slideShowDelay at 268.
    flag filterFolders;
    flag filterCam;
    flag filterJpg;
    flag autoload;                       // written as 1 at every close
    // Read through SlideDelayMs, which clamps any index outside 0..10; the default 2 gives 45000
    // ms.
    i32 slideShowDelay;                  // index 0..10
    // Eight bytes at 272; the default 0.03 is three percent.
    double printMargin;                  // fraction of the page
    flag printTitles;
    flag printBorders;
    // 282..314; pad315 aligns printFontColor to 316.
    ShortString<32> printFontName;
    u8 pad315;
    i32 printFontColor;
    // Two bytes at 320; style, zoom and ftpControlRegistered follow at 322..324.
    i16 printFontSize;
    u8 printFontStyle;
    // The default 4 is a view zoom of 2.
    u8 zoom;                             // zoom of the picture view + 2
    flag ftpControlRegistered;
    // 325..327, which ends the record at 328.
    u8 pad325[3];
};
LUMVANE_RECORD_SIZE(tdiskmandata, 328);
LUMVANE_FIELD_AT(tdiskmandata, reserved0, 0);
LUMVANE_FIELD_AT(tdiskmandata, reserved256, 256);
LUMVANE_FIELD_AT(tdiskmandata, pictureAreaPage, 260);
LUMVANE_FIELD_AT(tdiskmandata, filterFolders, 264);
LUMVANE_FIELD_AT(tdiskmandata, filterCam, 265);
LUMVANE_FIELD_AT(tdiskmandata, filterJpg, 266);
LUMVANE_FIELD_AT(tdiskmandata, autoload, 267);
LUMVANE_FIELD_AT(tdiskmandata, slideShowDelay, 268);
LUMVANE_FIELD_AT(tdiskmandata, printMargin, 272);
LUMVANE_FIELD_AT(tdiskmandata, printTitles, 280);
LUMVANE_FIELD_AT(tdiskmandata, printBorders, 281);
LUMVANE_FIELD_AT(tdiskmandata, printFontName, 282);
LUMVANE_FIELD_AT(tdiskmandata, pad315, 315);
LUMVANE_FIELD_AT(tdiskmandata, printFontColor, 316);
LUMVANE_FIELD_AT(tdiskmandata, printFontSize, 320);
LUMVANE_FIELD_AT(tdiskmandata, printFontStyle, 322);
LUMVANE_FIELD_AT(tdiskmandata, zoom, 323);
LUMVANE_FIELD_AT(tdiskmandata, ftpControlRegistered, 324);
LUMVANE_FIELD_AT(tdiskmandata, pad325, 325);

// "CONTACTD5", 344 bytes.
struct tcontactdata {
    // Four four-byte numbers at 0..15; the defaults give a 4 x 6 grid on a 640 x 480 sheet.
    i32 rows;
    i32 columns;
    i32 sheetWidth;                      // pixels
    i32 sheetHeight;                     // pixels
    // 16..48; pad49 aligns fontColor to 52.
    ShortString<32> fontName;
    u8 pad49[3];
    i32 fontColor;
    i16 fontSize;
    // At 58; pad59 takes five bytes so that the double margin starts at 64.
    u8 fontStyle;
    u8 pad59[5];
    double margin;                       // fraction of the sheet
    // Four one-byte flags at 72..75, then the 256 bytes of cycleSound at 76..331.
    flag printBorders;
    flag captionTitle;
    flag captionFileName;
    flag captionFileSize;
    ShortString<255> cycleSound;         // played after each timed-capture cycle
    // The default 40 is 4.0 V.
    i32 lowBatteryThreshold;             // tenths of a volt; 0: the engine's own 4.0 V
    // At 336; the two flags at 340 and 341 and pad342 end the record at 344.
    i32 dialUpEntry;                     // 0-based; -1: network connection
    flag playCycleSound;
    flag hostFromFile;
    u8 pad342[2];
};
LUMVANE_RECORD_SIZE(tcontactdata, 344);
LUMVANE_FIELD_AT(tcontactdata, rows, 0);
LUMVANE_FIELD_AT(tcontactdata, columns, 4);
LUMVANE_FIELD_AT(tcontactdata, sheetWidth, 8);
LUMVANE_FIELD_AT(tcontactdata, sheetHeight, 12);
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
LUMVANE_FIELD_AT(tcontactdata, cycleSound, 76);
LUMVANE_FIELD_AT(tcontactdata, lowBatteryThreshold, 332);
LUMVANE_FIELD_AT(tcontactdata, dialUpEntry, 336);
LUMVANE_FIELD_AT(tcontactdata, playCycleSound, 340);
LUMVANE_FIELD_AT(tcontactdata, hostFromFile, 341);
LUMVANE_FIELD_AT(tcontactdata, pad342, 342);

// "AUTOCAPTURE", 1836 bytes.
struct tautocapturedata {
    // One byte at 0, so the four 256-byte sound paths run 1..1024 with no alignment.
    flag running;                        // 0 whenever written
    ShortString<255> soundConnected;
    ShortString<255> soundAllCaptured;
    ShortString<255> soundDisconnected;
    ShortString<255> soundError;
    // Four flags at 1025..1028; reserved1029 takes seven bytes to reach 1036.
    flag playConnected;
    flag playAllCaptured;
    flag playDisconnected;
    flag playError;
    u8 reserved1029[7];
    flag saveThumbnail;
    flag deleteFromCamera;
    flag sendByFtp;
    // 1039..1294, "webcam" by default; pad1295 aligns outputSize to 1296.
    ShortString<255> singleOutputName;   // without extension
    u8 pad1295;
    i32 outputSize;                      // 0..8
    // 1300..1555, followed by seven flags at 1556..1562 and pad1563.
    ShortString<255> filePrefix;
    flag saveEachPicture;
    flag copyToSingleFile;
    flag printEachPicture;
    flag nameByPrefix;                   // 1 prefix + number, 0 date + number
    flag saveCam;
    flag runAtStart;                     // "Run AutoCapture when program starts"
    flag runMinimized;
    u8 pad1563;
    // At 1564; counting from 1 for A:, a value of 3 names C:.
    i32 drive;                           // 1 = A:, 2 = B:, ...; 0 none chosen
    i32 correctionLevel;                 // 0..50
    i32 correctionQuality;               // 0..100
    // At 1576. The 255 bytes of reserved1577 reach 1832, where four last flags end the record at
    // 1836.
    flag copyCompleteCard;
    u8 reserved1577[255];
    flag keepWatching;
    u8 source;                           // 0 serial camera, 1 USB drive or card
    flag keepOriginalNames;
    flag deleteFromCard;
};
LUMVANE_RECORD_SIZE(tautocapturedata, 1836);
LUMVANE_FIELD_AT(tautocapturedata, running, 0);
LUMVANE_FIELD_AT(tautocapturedata, soundConnected, 1);
LUMVANE_FIELD_AT(tautocapturedata, soundAllCaptured, 257);
LUMVANE_FIELD_AT(tautocapturedata, soundDisconnected, 513);
LUMVANE_FIELD_AT(tautocapturedata, soundError, 769);
LUMVANE_FIELD_AT(tautocapturedata, playConnected, 1025);
LUMVANE_FIELD_AT(tautocapturedata, playAllCaptured, 1026);
LUMVANE_FIELD_AT(tautocapturedata, playDisconnected, 1027);
LUMVANE_FIELD_AT(tautocapturedata, playError, 1028);
LUMVANE_FIELD_AT(tautocapturedata, reserved1029, 1029);
LUMVANE_FIELD_AT(tautocapturedata, saveThumbnail, 1036);
LUMVANE_FIELD_AT(tautocapturedata, deleteFromCamera, 1037);
LUMVANE_FIELD_AT(tautocapturedata, sendByFtp, 1038);
LUMVANE_FIELD_AT(tautocapturedata, singleOutputName, 1039);
LUMVANE_FIELD_AT(tautocapturedata, pad1295, 1295);
LUMVANE_FIELD_AT(tautocapturedata, outputSize, 1296);
LUMVANE_FIELD_AT(tautocapturedata, filePrefix, 1300);
LUMVANE_FIELD_AT(tautocapturedata, saveEachPicture, 1556);
LUMVANE_FIELD_AT(tautocapturedata, copyToSingleFile, 1557);
LUMVANE_FIELD_AT(tautocapturedata, printEachPicture, 1558);
LUMVANE_FIELD_AT(tautocapturedata, nameByPrefix, 1559);
LUMVANE_FIELD_AT(tautocapturedata, saveCam, 1560);
LUMVANE_FIELD_AT(tautocapturedata, runAtStart, 1561);
LUMVANE_FIELD_AT(tautocapturedata, runMinimized, 1562);
LUMVANE_FIELD_AT(tautocapturedata, pad1563, 1563);
LUMVANE_FIELD_AT(tautocapturedata, drive, 1564);
LUMVANE_FIELD_AT(tautocapturedata, correctionLevel, 1568);
LUMVANE_FIELD_AT(tautocapturedata, correctionQuality, 1572);
LUMVANE_FIELD_AT(tautocapturedata, copyCompleteCard, 1576);
LUMVANE_FIELD_AT(tautocapturedata, reserved1577, 1577);
LUMVANE_FIELD_AT(tautocapturedata, keepWatching, 1832);
LUMVANE_FIELD_AT(tautocapturedata, source, 1833);
LUMVANE_FIELD_AT(tautocapturedata, keepOriginalNames, 1834);
LUMVANE_FIELD_AT(tautocapturedata, deleteFromCard, 1835);

#pragma pack(pop)

// The built-in records.
tconfigdata defaultConfigData();
tftpconfigdata defaultFtpConfigData();
textradata defaultExtraData();
tcapdata defaultCapData();
tdiskmandata defaultDiskManData();
tcontactdata defaultContactData();
tautocapturedata defaultAutoCaptureData();

// Where each record is stored and which of its fields are protected passwords.
extern const RecordLayout configLayout;      // "CONFIGD5"
extern const RecordLayout ftpConfigLayout;   // "FTPCONFIG"
extern const RecordLayout autoCaptureLayout; // "AUTOCAPTURE"
extern const RecordLayout capDataLayout;     // "CAPDATA"
extern const RecordLayout extraLayout;       // "EXTRA"
extern const RecordLayout diskManLayout;     // "DISKMAN"
extern const RecordLayout contactLayout;     // "CONTACTD5"

} // namespace lumvane::kx
