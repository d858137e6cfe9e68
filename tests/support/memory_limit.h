#pragma once
// Files far larger than the memory a test allows itself, without the disk
// they would take: sparse files, and limits on memory and file size that a
// child process (a death test) sets for itself.

#include <QByteArray>
#include <QString>

#include <functional>

namespace lumvane::test {

// A sparse file of size bytes: head at its start, tail at its end and a hole
// between (reading the hole gives zeros; it takes no disk).
void writeSparseFile(const QString& path, qint64 size, const QByteArray& head, const QByteArray& tail);

// Runs body in a child process whose address space may grow by at most
// memory bytes beyond what it has mapped at the start, so that any larger
// allocation fails; with files > 0, no file may grow past that many bytes
// either (a write beyond fails with EFBIG), as on a full disk. Returns the
// text body returns, the message of an exception it raises, or how the child
// ended otherwise ("ended by signal 6" when the sanitizer refused memory;
// "no answer within 60 s" when it was ended for taking too long). Only the
// calling thread lives on in the child: body must not need another thread
// (nor a lock one may hold, such as a window's folder watcher's).
//
// The limit counts from what is mapped at the start because
// AddressSanitizer maps terabytes of shadow memory up front, which an
// absolute RLIMIT_AS would have to include; this way the test means the same
// with the sanitizer and without. Effects on files are seen by the caller.
QString inLimitedChild(qint64 memory, qint64 files, const std::function<QString()>& body);

} // namespace lumvane::test
