#pragma once
// One key of the settings store (the stand-in of a registry key of the
// current user): a folder $XDG_CONFIG_HOME/Tarnholt/<edition key>/ with one
// file per value, "<VALUENAME>.bin" holding exactly the value's bytes. Names
// match without regard to case; a file of the name with another suffix is a
// value of another type. Files are 0600 in a 0700 folder and written
// atomically.

#include <QByteArray>
#include <QString>

#include <optional>

namespace lumvane {

class SettingsKey {
public:
    // The key of the current edition.
    SettingsKey();
    explicit SettingsKey(const QString& folder);

    static QString editionFolder();
    const QString& folder() const { return folder_; }

    // Opens the key, making the folder when needed; raises "Registry open key
    // failed" when it can neither be found nor made, or cannot be read and
    // written. Does nothing when already open. The first open also removes
    // the temporary files of values whose write an earlier run never ended.
    void open();
    void close() { open_ = false; }
    bool isOpen() const { return open_; }

    enum class ValueType { Missing, Binary, Other };
    struct ValueInfo {
        ValueType type = ValueType::Missing;
        qint64 size = 0;
        QString path;
    };
    // What is stored under the name (the key must be open).
    ValueInfo info(const QString& name) const;

    // The bytes of a binary value no larger than maxSize; nothing when the
    // value is missing, of another type, larger or unreadable.
    std::optional<QByteArray> readBinary(const QString& name, qint64 maxSize) const;

    // Stores a binary value, replacing any value of the name whatever its
    // type or case; raises lumvane::Error ("Failed to set data for 'NAME':
    // <the system's reason>") when it cannot be written.
    void writeBinary(const QString& name, const QByteArray& bytes);

    // A protected value: the bytes are sealed with the user's secret key.
    // readProtected gives nothing when the value is missing or does not open;
    // writeProtected raises lumvane::Error when the protection fails; it then
    // stores nothing and removes any older value of the name.
    std::optional<QByteArray> readProtected(const QString& name, qint64 maxSize) const;
    void writeProtected(const QString& name, const QByteArray& plain);

private:
    QString folder_;
    bool open_ = false;
    bool tidied_ = false;
};

// Opens the key for one transfer and closes it again, also on failure.
class OpenedKey {
public:
    explicit OpenedKey(SettingsKey& key) : key_(key) { key_.open(); }
    ~OpenedKey() { key_.close(); }
    OpenedKey(const OpenedKey&) = delete;
    OpenedKey& operator=(const OpenedKey&) = delete;

private:
    SettingsKey& key_;
};

// Reads one fixed-size record: the buffer is first filled with the default;
// a binary value no larger than the record replaces the buffer's first bytes
// (a shorter one only those); a missing, empty, larger or otherwise typed
// value leaves the default. Raises only when the key cannot be opened.
void readRecord(SettingsKey& key, const QString& name, void* buffer, qint64 size, const void* defaults);

} // namespace lumvane
