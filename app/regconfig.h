#pragma once
// tregconfig: the settings store of the main window. Each settings record is
// one binary value of fixed size under the program's key; it is read once at
// start-up over the record's built-in default and written whole at close.
// Password fields are kept protected in values of their own and written empty
// in the record's bytes.

#include "app/records/kx_records.h"
#include "app/records/record_layout.h"
#include "platform/settings/settings_key.h"

namespace lumvane {

class tregconfig {
public:
    tregconfig();                               // the current edition's key
    explicit tregconfig(const QString& folder); // another folder (tests)

    void OpenKey() { key_.open(); }
    void CloseKey() { key_.close(); }
    SettingsKey& key() { return key_; }

    // Any edition's record: fills the buffer from the defaults, then from the
    // stored value by the default rule, then takes each password from its
    // protected value when that opens (else the record's own text stays).
    // Raises only "Registry open key failed".
    void readRecord(const RecordLayout& layout, void* buffer, const void* defaults);
    // The same over the record that makeDefault builds.
    template <class R>
    void readRecord(const RecordLayout& layout, R& record, R (*makeDefault)())
    {
        const R defaults = makeDefault();
        readRecord(layout, &record, &defaults);
    }
    // Stores the record with its password fields empty and each password
    // protected in its own value. Raises on a failed write; a failed
    // protection raises after everything else has been written.
    void writeRecord(const RecordLayout& layout, const void* buffer);

    void ReadConfig(kx::tconfigdata& r);
    void ReadFtpConfig(kx::tftpconfigdata& r);
    void ReadAutoCapture(kx::tautocapturedata& r);
    void ReadCapData(kx::tcapdata& r);
    void ReadExtra(kx::textradata& r);
    void ReadDiskMan(kx::tdiskmandata& r);
    void ReadContact(kx::tcontactdata& r);

    void WriteConfig(const kx::tconfigdata& r) { writeRecord(kx::configLayout, &r); }
    void WriteFtpConfig(const kx::tftpconfigdata& r) { writeRecord(kx::ftpConfigLayout, &r); }
    void WriteAutoCapture(const kx::tautocapturedata& r) { writeRecord(kx::autoCaptureLayout, &r); }
    void WriteCapData(const kx::tcapdata& r) { writeRecord(kx::capDataLayout, &r); }
    void WriteExtra(const kx::textradata& r) { writeRecord(kx::extraLayout, &r); }
    void WriteDiskMan(const kx::tdiskmandata& r) { writeRecord(kx::diskManLayout, &r); }
    void WriteContact(const kx::tcontactdata& r) { writeRecord(kx::contactLayout, &r); }

private:
    SettingsKey key_;
};

} // namespace lumvane
