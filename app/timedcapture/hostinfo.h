#pragma once
// Host information files (".hif"): one FTP destination written by the user as
// keyword lines, read before every upload so an edited file takes effect at once.
//
//   ! comment
//   HOSTNAME ftp.example.org
//   USERNAME camera
//   PASSWORD secret
//   DIRECTORY /pub/cam
//   SEND Y

#include <QString>

namespace lumvane {

// One FTP destination, in memory only.
struct thostinfo {
    bool send = true;    // cleared only by a SEND line whose value does not begin with Y or y
    QString host;
    QString userName;
    QString password;    // never logged or shown
    QString fileName;    // remote file name; empty: the caller's own choice
    QString directory;   // remote folder; empty: the login folder
};

// The longest file read; a larger one is invalid.
inline constexpr qint64 kMaxHostInfoFileBytes = 64 * 1024;
// The longest line accepted; a longer one is an illegal line.
inline constexpr int kMaxHostInfoLineLength = 1024;

// Fills info from the file at path and returns whether the file is valid: no
// illegal line, and HOSTNAME, USERNAME and PASSWORD lines all present (their
// values may be empty). An illegal line is shown in an error box ("Illegal
// line in HIF file : " and the line) and ends the reading; the fields read
// before it stay. A missing, unreadable or too large file is invalid without
// a message; FN-Lumvane raises the error of a file that cannot be read.
bool ReadHostInfoFile(thostinfo& info, const QString& path);

} // namespace lumvane
