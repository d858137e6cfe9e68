#pragma once
// Every test program runs with a private HOME and private XDG folders in a
// temporary folder, never the user's own; test_main sets them up before any
// test runs and removes them afterwards.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lumvane::test {

// The temporary root that holds home/, config/, data/, cache/ and work/.
QString tempRoot();

// A fresh empty folder under the temporary root, for one test's files.
QString freshDir(const QString& name);

// Writes a file whole (making its folders); fails the running test when it can't.
void writeFile(const QString& path, const QByteArray& bytes);
// A file's bytes, or nothing when it can't be read.
QByteArray readFile(const QString& path);
// The files below folder (subfolders included) as paths relative to it, sorted.
QStringList filesBelow(const QString& folder);
// The access bits of a file or folder (following a link); -1 when it is not there.
int fileMode(const QString& path);

// Points HOME and the XDG variables at folders under the temporary root.
void setUpPrivateEnvironment();
void tearDownPrivateEnvironment();

} // namespace lumvane::test
