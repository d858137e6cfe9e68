/*
 * Stores fixed-size settings records as binary values under one settings key, and moves each
 * password field out to a protected value of its own. A read fills the record from the stored
 * value over its defaults, then overwrites each password field whose protected value reads back. A
 * write stores a copy with the password fields blanked, then writes each password protected. A
 * password field is a length byte at its offset, followed by capacity bytes of text.
 */
#include "app/regconfig.h"

#include "app/records/record_types.h"
#include "platform/error.h"

#include <cstring>
#include <optional>

namespace lumvane {

namespace {

// The string at a password field's place in a record.
QByteArray stringAt(const char* record, const PasswordField& field)
{
    // The length byte is capped at the field's capacity, so a capacity of 20 with a stored length
    // of 25 yields 20 bytes.
    const int length = std::min<int>(static_cast<unsigned char>(record[field.offset]), field.capacity);
    return QByteArray(record + field.offset + 1, length);
}

void setStringAt(char* record, const PasswordField& field, const QByteArray& bytes)
{
    const QByteArray cut = utf8Prefix(QString::fromUtf8(bytes), field.capacity);
    // Clearing the whole capacity first leaves no tail of a longer earlier text past the new
    // text's length.
    std::memset(record + field.offset + 1, 0, static_cast<size_t>(field.capacity));
    std::memcpy(record + field.offset + 1, cut.constData(), static_cast<size_t>(cut.size()));
    record[field.offset] = static_cast<char>(cut.size());
}

} // namespace

tregconfig::tregconfig() = default;

tregconfig::tregconfig(const QString& folder) : key_(folder) {}

void tregconfig::readRecord(const RecordLayout& layout, void* buffer, const void* defaults)
{
    lumvane::readRecord(key_, QString::fromLatin1(layout.valueName), buffer, static_cast<qint64>(layout.size),
                        defaults);
    // A record without password fields returns here, before any OpenedKey is made.
    if (layout.passwords.empty())
        return;
    OpenedKey opened(key_);
    auto* record = static_cast<char*>(buffer);
    // A password whose protected value does not read leaves the text the record already had. One
    // that does read is cut to the field by setStringAt, whatever length came back.
    for (const PasswordField& field : layout.passwords)
        if (const auto password = key_.readProtected(QString::fromLatin1(field.valueName), field.capacity * 4))
            setStringAt(record, field, *password);
}

void tregconfig::writeRecord(const RecordLayout& layout, const void* buffer)
{
    OpenedKey opened(key_);
    // The blanking works on a copy, so the caller's record keeps its passwords for the protected
    // writes below.
    QByteArray bytes(static_cast<const char*>(buffer), static_cast<qsizetype>(layout.size));
    for (const PasswordField& field : layout.passwords)
        setStringAt(bytes.data(), field, QByteArray());
    // A layout's writeName, when set, replaces valueName as the value written; reads always use
    // valueName.
    key_.writeBinary(QString::fromLatin1(layout.writeName ? layout.writeName : layout.valueName), bytes);

    std::optional<Error> failure;
    // Every password is attempted even after one fails; only the first error is kept, and it is
    // raised once all have been tried.
    for (const PasswordField& field : layout.passwords) {
        try {
            key_.writeProtected(QString::fromLatin1(field.valueName),
                                stringAt(static_cast<const char*>(buffer), field));
        } catch (const Error& e) {
            if (!failure)
                failure = e;
        }
    }
    if (failure)
        throw *failure;
}

void tregconfig::ReadConfig(kx::tconfigdata& r) { readRecord(kx::configLayout, r, kx::defaultConfigData); }
void tregconfig::ReadFtpConfig(kx::tftpconfigdata& r)
{
    readRecord(kx::ftpConfigLayout, r, kx::defaultFtpConfigData);
}
void tregconfig::ReadAutoCapture(kx::tautocapturedata& r)
{
    readRecord(kx::autoCaptureLayout, r, kx::defaultAutoCaptureData);
}
void tregconfig::ReadCapData(kx::tcapdata& r) { readRecord(kx::capDataLayout, r, kx::defaultCapData); }
void tregconfig::ReadExtra(kx::textradata& r) { readRecord(kx::extraLayout, r, kx::defaultExtraData); }
void tregconfig::ReadDiskMan(kx::tdiskmandata& r) { readRecord(kx::diskManLayout, r, kx::defaultDiskManData); }
void tregconfig::ReadContact(kx::tcontactdata& r) { readRecord(kx::contactLayout, r, kx::defaultContactData); }

} // namespace lumvane
