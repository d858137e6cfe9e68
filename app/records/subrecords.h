#pragma once
// Sub-records that lie inside the stored records of more than one edition:
// the timed-capture settings, the caption settings and the MiniLab defaults.

#include "platform/settings/record_types.h"

namespace lumvane {

#pragma pack(push, 1)

// The timed-capture settings, 1832 bytes.
struct tlumvanesettings {
    flag running;                 // 1 while a run is started; 0 in every copy handed out or stored
    u8 pad1[3];
    i32 interval;                 // seconds; 0 as fast as possible, -1 manual, -2 by schedule file
    datetime firstPictureTime;    // 0: none
    datetime nextDue;             // -1.0 in manual mode
    flag deleteFromCamera;
    flag fetchThumbnail;
    flag fetchPicture;
    flag saveThumbnail;
    flag savePicture;
    ShortString<255> filePrefix;
    u8 pad285[3];
    i32 nextPictureNumber;        // 0..9999, set to 0 at every start
    flag runProgram;
    ShortString<255> program;
    flag sendByFtp;
    ShortString<255> ftpHost;
    ShortString<255> ftpFolder;
    ShortString<255> outputFile;  // empty: numbered names
    ShortString<255> ftpUserName;
    ShortString<40> ftpPassword;  // protected; empty in the stored record
    ShortString<214> scheduleFile;
    u8 pad1830[2];
};
LUMVANE_RECORD_SIZE(tlumvanesettings, 1832);
LUMVANE_FIELD_AT(tlumvanesettings, running, 0);
LUMVANE_FIELD_AT(tlumvanesettings, pad1, 1);
LUMVANE_FIELD_AT(tlumvanesettings, interval, 4);
LUMVANE_FIELD_AT(tlumvanesettings, firstPictureTime, 8);
LUMVANE_FIELD_AT(tlumvanesettings, nextDue, 16);
LUMVANE_FIELD_AT(tlumvanesettings, deleteFromCamera, 24);
LUMVANE_FIELD_AT(tlumvanesettings, fetchThumbnail, 25);
LUMVANE_FIELD_AT(tlumvanesettings, fetchPicture, 26);
LUMVANE_FIELD_AT(tlumvanesettings, saveThumbnail, 27);
LUMVANE_FIELD_AT(tlumvanesettings, savePicture, 28);
LUMVANE_FIELD_AT(tlumvanesettings, filePrefix, 29);
LUMVANE_FIELD_AT(tlumvanesettings, pad285, 285);
LUMVANE_FIELD_AT(tlumvanesettings, nextPictureNumber, 288);
LUMVANE_FIELD_AT(tlumvanesettings, runProgram, 292);
LUMVANE_FIELD_AT(tlumvanesettings, program, 293);
LUMVANE_FIELD_AT(tlumvanesettings, sendByFtp, 549);
LUMVANE_FIELD_AT(tlumvanesettings, ftpHost, 550);
LUMVANE_FIELD_AT(tlumvanesettings, ftpFolder, 806);
LUMVANE_FIELD_AT(tlumvanesettings, outputFile, 1062);
LUMVANE_FIELD_AT(tlumvanesettings, ftpUserName, 1318);
LUMVANE_FIELD_AT(tlumvanesettings, ftpPassword, 1574);
LUMVANE_FIELD_AT(tlumvanesettings, scheduleFile, 1615);
LUMVANE_FIELD_AT(tlumvanesettings, pad1830, 1830);

// One caption setting, 312 bytes.
struct tcaptionrecord {
    u8 mode;                      // 0 none, 1 standard template, 2 custom template, 3 prompt
    ShortString<255> captionTemplate;
    ShortString<32> fontName;
    u8 pad290[2];
    i32 fontColor;                // 0x00BBGGRR
    i16 fontSize;                 // points
    u8 fontStyle;                 // bits: 0 bold, 1 italic, 2 underline, 3 strike-out
    u8 pad299;
    flag transparent;
    u8 pad301[3];
    i32 backgroundColor;
    u8 position;                  // 0 top, 1 bottom
    u8 alignment;                 // 0 left, 1 right, 2 centre
    u8 pad310[2];
};
LUMVANE_RECORD_SIZE(tcaptionrecord, 312);
LUMVANE_FIELD_AT(tcaptionrecord, mode, 0);
LUMVANE_FIELD_AT(tcaptionrecord, captionTemplate, 1);
LUMVANE_FIELD_AT(tcaptionrecord, fontName, 257);
LUMVANE_FIELD_AT(tcaptionrecord, pad290, 290);
LUMVANE_FIELD_AT(tcaptionrecord, fontColor, 292);
LUMVANE_FIELD_AT(tcaptionrecord, fontSize, 296);
LUMVANE_FIELD_AT(tcaptionrecord, fontStyle, 298);
LUMVANE_FIELD_AT(tcaptionrecord, pad299, 299);
LUMVANE_FIELD_AT(tcaptionrecord, transparent, 300);
LUMVANE_FIELD_AT(tcaptionrecord, pad301, 301);
LUMVANE_FIELD_AT(tcaptionrecord, backgroundColor, 304);
LUMVANE_FIELD_AT(tcaptionrecord, position, 308);
LUMVANE_FIELD_AT(tcaptionrecord, alignment, 309);
LUMVANE_FIELD_AT(tcaptionrecord, pad310, 310);

// The MiniLab default actions, 9 bytes, each 0 or 1.
struct tminilabdefaults {
    flag fetchThumbnails;
    flag saveThumbnailJpegs;
    flag fetchPictures;
    flag saveJpeg;
    flag saveCam;
    flag print;
    flag unused6;
    flag autosaveContactSheets;
    flag unused8;
};
LUMVANE_RECORD_SIZE(tminilabdefaults, 9);
LUMVANE_FIELD_AT(tminilabdefaults, fetchThumbnails, 0);
LUMVANE_FIELD_AT(tminilabdefaults, saveThumbnailJpegs, 1);
LUMVANE_FIELD_AT(tminilabdefaults, fetchPictures, 2);
LUMVANE_FIELD_AT(tminilabdefaults, saveJpeg, 3);
LUMVANE_FIELD_AT(tminilabdefaults, saveCam, 4);
LUMVANE_FIELD_AT(tminilabdefaults, print, 5);
LUMVANE_FIELD_AT(tminilabdefaults, unused6, 6);
LUMVANE_FIELD_AT(tminilabdefaults, autosaveContactSheets, 7);
LUMVANE_FIELD_AT(tminilabdefaults, unused8, 8);

#pragma pack(pop)

tlumvanesettings defaultLumvaneSettings();
tcaptionrecord defaultCaptionRecord();
tminilabdefaults defaultMinilabDefaults();

} // namespace lumvane
