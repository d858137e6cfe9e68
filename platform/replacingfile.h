#pragma once
// A file written beside its target and put in its place only when whole, so
// that a failed write never destroys the file it was to replace.

#include "platform/error.h"

#include <QByteArray>
#include <QString>

namespace lumvane::fs {

// A failure to write a file, with the system's errno beside the message.
class FileError : public Error {
public:
    FileError(const QString& message, int code) : Error(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// The data go to a temporary file in the target's folder (".<name>.<random>
// .tmp"); commit flushes it to disk and renames it over the target (a file
// replaced so keeps its access rights). Until then the target stays as it
// was, and a file never committed is removed when this object ends. Writers
// that open files by name (a library's own output) write to temporaryPath().
// Failures raise FileError "Cannot create file "<target>". <the system's
// text>"; the temporary file is gone then.
class ReplacingFile {
public:
    explicit ReplacingFile(const QString& target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    const QString& temporaryPath() const { return temp_; }
    // The temporary file, open for writing (-1 once committed or discarded).
    int fd() const { return fd_; }
    // Appends data to the temporary file.
    void write(const QByteArray& data);
    // flush: to disk before the rename (otherwise the caller flushes later,
    // see flushFiles); hidden: the FAT hidden attribute; replace: false for a
    // file that must not exist yet (without regard to case), which fails
    // with EEXIST when one does.
    void commit(bool flush = true, bool hidden = false, bool replace = true);
    // Removes the temporary file now; the target stays as it was.
    void discard();
    // Discards the temporary file and raises the FileError for err.
    [[noreturn]] void fail(int err);

private:
    QString target_;
    QString temp_;
    int fd_ = -1;
    bool done_ = false;
};

} // namespace lumvane::fs
