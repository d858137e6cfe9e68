#pragma once
// The seven stored settings records of FN-Lumvane, under its own key. They
// carry KX-Lumvane's fields with a few places, widths and defaults of their
// own: the configuration record lacks KX-Lumvane's reserved word before the
// timed-capture settings (every field from there on sits 4 bytes earlier),
// margins are 6-byte reals, the two AutoCapture start bytes trade places,
// and EXTRA has a file-name option. The FTP record is KX-Lumvane's layout
// with another default in one reserved byte.

#include "app/records/kx_records.h"
#include "app/records/record_layout.h"
#include "app/records/subrecords.h"
#include "editions/fuji/records/real48.h"

namespace lumvane::fn {

#pragma pack(push, 1)

// "CONFIG", 2812 bytes.
struct tconfigdata {
    ShortString<5> portName;             // "COM1:" .. "COM8:"
    u8 pad6[2];
    i32 speedChoice;                     // 0 Auto, 1 9600, 2 19200, 3 38400, 4 57600, 5 115200
    u8 pictureSize;                      // 0 Default .. 7 Quarter Size
    flag plainResize;                    // written as 0 at every close, never read
    flag colorRangeExpand;
    flag colorOption;
    i32 colorRangeLevel;                 // 0..50
    i32 jpegQuality;                     // 1..100
    flag progressiveJpeg;
    u8 pad25;
    ShortString<255> outputFolder;       // empty: not chosen yet
    flag confirmCameraDelete;
    flag confirmFileDelete;
    flag confirmOverwrite;               // "Overwriting file"
    u8 outputDrive;                      // drive letter of the output folder
    flag dailyFolder;                    // "Create daily folder"
    flag saveJpeg;
    flag saveCam;
    flag saveThumbnails;
    flag autosaveContactSheets;
    flag nameByDate;
    ShortString<10> filePrefix;          // the prefix of "Other :"
    u8 pad303;
    i32 startPage;                       // side page at the last close
    tlumvanesettings lumvane;            // timed-capture settings
    ShortString<255> cacheFolder;        // camera picture list's download cache
    u8 reserved2396[82];
    ShortString<32> legacyFontName;      // unused
    u8 pad2511;
    i32 legacyFontColor;                 // unused
    i16 legacyFontSize;                  // unused
    u8 pad2518[2];
    tminilabdefaults minilab;
    u8 pad2529[3];
    datetime lastClose;                  // written at close, never read
    ShortString<255> legacySplash;       // never read
    i32 printRows;
    i32 printColumns;
    u8 reserved2804[8];
};
LUMVANE_RECORD_SIZE(tconfigdata, 2812);
LUMVANE_FIELD_AT(tconfigdata, pad6, 6);
LUMVANE_FIELD_AT(tconfigdata, speedChoice, 8);
LUMVANE_FIELD_AT(tconfigdata, pictureSize, 12);
LUMVANE_FIELD_AT(tconfigdata, plainResize, 13);
LUMVANE_FIELD_AT(tconfigdata, colorRangeLevel, 16);
LUMVANE_FIELD_AT(tconfigdata, jpegQuality, 20);
LUMVANE_FIELD_AT(tconfigdata, progressiveJpeg, 24);
LUMVANE_FIELD_AT(tconfigdata, outputFolder, 26);
LUMVANE_FIELD_AT(tconfigdata, confirmCameraDelete, 282);
LUMVANE_FIELD_AT(tconfigdata, confirmOverwrite, 284);
LUMVANE_FIELD_AT(tconfigdata, outputDrive, 285);
LUMVANE_FIELD_AT(tconfigdata, dailyFolder, 286);
LUMVANE_FIELD_AT(tconfigdata, nameByDate, 291);
LUMVANE_FIELD_AT(tconfigdata, filePrefix, 292);
LUMVANE_FIELD_AT(tconfigdata, startPage, 304);
LUMVANE_FIELD_AT(tconfigdata, lumvane, 308);
LUMVANE_FIELD_AT(tconfigdata, cacheFolder, 2140);
LUMVANE_FIELD_AT(tconfigdata, reserved2396, 2396);
LUMVANE_FIELD_AT(tconfigdata, legacyFontName, 2478);
LUMVANE_FIELD_AT(tconfigdata, legacyFontColor, 2512);
LUMVANE_FIELD_AT(tconfigdata, legacyFontSize, 2516);
LUMVANE_FIELD_AT(tconfigdata, minilab, 2520);
LUMVANE_FIELD_AT(tconfigdata, lastClose, 2532);
LUMVANE_FIELD_AT(tconfigdata, legacySplash, 2540);
LUMVANE_FIELD_AT(tconfigdata, printRows, 2796);
LUMVANE_FIELD_AT(tconfigdata, printColumns, 2800);
LUMVANE_FIELD_AT(tconfigdata, reserved2804, 2804);

// "FTPCONFIG", 424 bytes: KX-Lumvane's layout.
using tftpconfigdata = kx::tftpconfigdata;

// Date formats of generated names (EXTRA +256).
enum DateFormat : i32 { dfDDMmmYY = 0, dfYYMMDD = 1, dfYYMmmDD = 2 };
// File-name options (EXTRA +260).
enum FileNameOption : i32 { fnoCameraName = 0, fnoDateCameraIndex = 1, fnoDateIndex = 2, fnoOther = 3 };

// "EXTRA", 792 bytes, all zero by default.
struct textradata {
    ShortString<255> browserFolder;      // the folder tree's folder at the last close
    i32 dateFormat;                      // DateFormat
    i32 fileNameOption;                  // FileNameOption
    i32 unused264;
    i32 dialWithStoredLogin;             // use own ISP user name (non-zero)
    i32 unused272;
    i32 unused276;
    ShortString<255> minilabFolder;      // empty: the output folder
    ShortString<255> hostInformationFile;
};
LUMVANE_RECORD_SIZE(textradata, 792);
LUMVANE_FIELD_AT(textradata, dateFormat, 256);
LUMVANE_FIELD_AT(textradata, fileNameOption, 260);
LUMVANE_FIELD_AT(textradata, unused264, 264);
LUMVANE_FIELD_AT(textradata, dialWithStoredLogin, 268);
LUMVANE_FIELD_AT(textradata, unused276, 276);
LUMVANE_FIELD_AT(textradata, minilabFolder, 280);
LUMVANE_FIELD_AT(textradata, hostInformationFile, 536);

// "CAPDATA", 936 bytes.
struct tcapdata {
    tcaptionrecord caption;              // camera and disk pictures (unused)
    tcaptionrecord timedCaption;         // timed-capture pictures
    flag quietPeriod;
    u8 pad625[3];
    datetime quietStart;                 // time of day
    datetime quietEnd;                   // time of day
    flag sendSlideShowByFtp;
    ShortString<255> slideShowRemoteName;
    u8 unused901[35];
};
LUMVANE_RECORD_SIZE(tcapdata, 936);
LUMVANE_FIELD_AT(tcapdata, timedCaption, 312);
LUMVANE_FIELD_AT(tcapdata, quietPeriod, 624);
LUMVANE_FIELD_AT(tcapdata, quietStart, 628);
LUMVANE_FIELD_AT(tcapdata, quietEnd, 636);
LUMVANE_FIELD_AT(tcapdata, sendSlideShowByFtp, 644);
LUMVANE_FIELD_AT(tcapdata, slideShowRemoteName, 645);
LUMVANE_FIELD_AT(tcapdata, unused901, 901);

// "DISKMAN", 328 bytes.
struct tdiskmandata {
    ShortString<255> reserved0;          // never read
    u8 reserved256[4];
    i32 pictureAreaPage;                 // 2 "Browse", 1 otherwise; written, not read
    flag filterFolders;
    flag filterCam;
    flag filterJpg;
    flag autoload;                       // written as 1 at every close
    i32 slideShowDelay;                  // index 0..10
    real48 printMargin;                  // fraction of the page
    flag printTitles;
    flag printBorders;
    ShortString<32> printFontName;
    u8 pad313[3];
    i32 printFontColor;
    i16 printFontSize;
    u8 printFontStyle;
    u8 unused323;
    flag ftpControlRegistered;
    u8 pad325[3];
};
LUMVANE_RECORD_SIZE(tdiskmandata, 328);
LUMVANE_FIELD_AT(tdiskmandata, pictureAreaPage, 260);
LUMVANE_FIELD_AT(tdiskmandata, filterFolders, 264);
LUMVANE_FIELD_AT(tdiskmandata, filterJpg, 266);
LUMVANE_FIELD_AT(tdiskmandata, slideShowDelay, 268);
LUMVANE_FIELD_AT(tdiskmandata, printMargin, 272);
LUMVANE_FIELD_AT(tdiskmandata, printTitles, 278);
LUMVANE_FIELD_AT(tdiskmandata, printBorders, 279);
LUMVANE_FIELD_AT(tdiskmandata, printFontName, 280);
LUMVANE_FIELD_AT(tdiskmandata, printFontColor, 316);
LUMVANE_FIELD_AT(tdiskmandata, printFontSize, 320);
LUMVANE_FIELD_AT(tdiskmandata, printFontStyle, 322);
LUMVANE_FIELD_AT(tdiskmandata, unused323, 323);
LUMVANE_FIELD_AT(tdiskmandata, ftpControlRegistered, 324);

// Sizes of timed-capture pictures (CONTACT +328).
inline constexpr int TimedPictureSizes = 8;

// "CONTACT", 340 bytes.
struct tcontactdata {
    i32 rows;
    i32 columns;
    i32 sheetWidth;                      // pixels
    i32 sheetHeight;                     // pixels
    ShortString<32> fontName;
    u8 pad49[3];
    i32 fontColor;
    i16 fontSize;
    u8 fontStyle;
    u8 pad59;
    real48 margin;                       // fraction of the sheet
    flag printBorders;
    flag captionTitle;
    flag captionFileName;
    flag captionFileSize;
    ShortString<255> cycleSound;         // played after each timed-capture cycle
    u8 pad326[2];
    i32 timedPictureSize;                // 0..7: "Original" .. "Tiny (160x120)"
    i32 dialUpEntry;                     // 0-based
    flag playCycleSound;
    flag hostFromFile;
    u8 pad338[2];
};
LUMVANE_RECORD_SIZE(tcontactdata, 340);
LUMVANE_FIELD_AT(tcontactdata, fontName, 16);
LUMVANE_FIELD_AT(tcontactdata, fontColor, 52);
LUMVANE_FIELD_AT(tcontactdata, fontSize, 56);
LUMVANE_FIELD_AT(tcontactdata, fontStyle, 58);
LUMVANE_FIELD_AT(tcontactdata, margin, 60);
LUMVANE_FIELD_AT(tcontactdata, printBorders, 66);
LUMVANE_FIELD_AT(tcontactdata, captionFileSize, 69);
LUMVANE_FIELD_AT(tcontactdata, cycleSound, 70);
LUMVANE_FIELD_AT(tcontactdata, pad326, 326);
LUMVANE_FIELD_AT(tcontactdata, timedPictureSize, 328);
LUMVANE_FIELD_AT(tcontactdata, dialUpEntry, 332);
LUMVANE_FIELD_AT(tcontactdata, playCycleSound, 336);
LUMVANE_FIELD_AT(tcontactdata, hostFromFile, 337);
LUMVANE_FIELD_AT(tcontactdata, pad338, 338);

// "AUTOCAPTURE", 1836 bytes: KX-Lumvane's layout but for the two start
// bytes, whose places are swapped.
struct tautocapturedata {
    flag running;                        // 0 whenever written
    ShortString<255> soundConnected;
    ShortString<255> soundAllCaptured;
    ShortString<255> soundDisconnected;
    ShortString<255> soundError;
    flag playConnected;
    flag playAllCaptured;
    flag playDisconnected;
    flag playError;
    u8 reserved1029[7];
    flag saveThumbnail;
    flag deleteFromCamera;
    flag sendByFtp;
    ShortString<255> singleOutputName;   // without extension
    u8 pad1295;
    i32 outputSize;
    ShortString<255> filePrefix;
    flag saveEachPicture;
    flag copyToSingleFile;
    flag printEachPicture;
    flag nameByPrefix;                   // 1 prefix + number, 0 date + number
    flag saveCam;                        // unused: no CAM files in this edition
    flag runMinimized;                   // "Run minimized"
    flag runAtStart;                     // "Run AutoCapture when program starts"
    u8 pad1563;
    i32 drive;                           // 1 = A:, 2 = B:, ...; 0 none chosen
    i32 correctionLevel;                 // unused: no colour expansion
    i32 correctionQuality;
    flag copyCompleteCard;
    u8 reserved1577[255];
    flag keepWatching;
    u8 source;                           // 0 serial camera, 1 drive or card
    flag keepOriginalNames;
    flag deleteFromCard;
};
LUMVANE_RECORD_SIZE(tautocapturedata, 1836);
LUMVANE_FIELD_AT(tautocapturedata, playConnected, 1025);
LUMVANE_FIELD_AT(tautocapturedata, saveThumbnail, 1036);
LUMVANE_FIELD_AT(tautocapturedata, singleOutputName, 1039);
LUMVANE_FIELD_AT(tautocapturedata, outputSize, 1296);
LUMVANE_FIELD_AT(tautocapturedata, filePrefix, 1300);
LUMVANE_FIELD_AT(tautocapturedata, saveEachPicture, 1556);
LUMVANE_FIELD_AT(tautocapturedata, saveCam, 1560);
LUMVANE_FIELD_AT(tautocapturedata, runMinimized, 1561);
LUMVANE_FIELD_AT(tautocapturedata, runAtStart, 1562);
LUMVANE_FIELD_AT(tautocapturedata, drive, 1564);
LUMVANE_FIELD_AT(tautocapturedata, correctionLevel, 1568);
LUMVANE_FIELD_AT(tautocapturedata, correctionQuality, 1572);
LUMVANE_FIELD_AT(tautocapturedata, copyCompleteCard, 1576);
LUMVANE_FIELD_AT(tautocapturedata, keepWatching, 1832);
LUMVANE_FIELD_AT(tautocapturedata, deleteFromCard, 1835);

#pragma pack(pop)

// The cache folder of a new account, kept in the record as it stands.
inline constexpr const char* kDefaultCacheFolder = "C:\\windows\\temp\\";

// The built-in records.
tconfigdata defaultConfigData();
tftpconfigdata defaultFtpConfigData();
tautocapturedata defaultAutoCaptureData();
tcapdata defaultCapData();
textradata defaultExtraData();
tdiskmandata defaultDiskManData();
tcontactdata defaultContactData();

// Where each record is stored and which of its fields are protected
// passwords. FTPCONFIG, AUTOCAPTURE, CAPDATA and DISKMAN are stored as
// KX-Lumvane's are: the same value names, sizes and password fields.
extern const RecordLayout configLayout; // "CONFIG"
inline const RecordLayout& ftpConfigLayout = kx::ftpConfigLayout;
inline const RecordLayout& autoCaptureLayout = kx::autoCaptureLayout;
inline const RecordLayout& capDataLayout = kx::capDataLayout;
extern const RecordLayout extraLayout; // "EXTRA"
inline const RecordLayout& diskManLayout = kx::diskManLayout;
extern const RecordLayout contactLayout; // "CONTACT"

static_assert(sizeof(tftpconfigdata) == sizeof(kx::tftpconfigdata));
static_assert(sizeof(tautocapturedata) == sizeof(kx::tautocapturedata));
static_assert(sizeof(tcapdata) == sizeof(kx::tcapdata));
static_assert(sizeof(tdiskmandata) == sizeof(kx::tdiskmandata));

} // namespace lumvane::fn
