#pragma once
// FN-Lumvane's side of the settings store: one reader and one writer per
// record on the shared store, and the seven records of the main window
// with the orders in which start-up reads and the close writes them.

#include "app/regconfig.h"
#include "editions/fuji/records/fn_records.h"

#include <array>
#include <functional>

namespace lumvane::fn {

class tregconfig : public lumvane::tregconfig {
public:
    using lumvane::tregconfig::tregconfig;

    // Each reader fills the record with its default and then takes the
    // stored value by the store's rule (a shorter value replaces only the
    // first bytes; a missing, empty, longer or otherwise typed one leaves
    // the default); CONFIG and FTPCONFIG then take their passwords from
    // their protected values. Raises only "Registry open key failed".
    void ReadConfig(tconfigdata& r);
    void ReadFtpConfig(tftpconfigdata& r);
    void ReadAutoCapture(tautocapturedata& r);
    void ReadCapData(tcapdata& r);
    void ReadExtra(textradata& r);
    void ReadDiskMan(tdiskmandata& r);
    void ReadContact(tcontactdata& r);

    // Each writer stores the whole record; passwords go into their protected
    // values and are written empty in the record.
    void WriteConfig(const tconfigdata& r) { writeRecord(configLayout, &r); }
    void WriteFtpConfig(const tftpconfigdata& r) { writeRecord(ftpConfigLayout, &r); }
    void WriteAutoCapture(const tautocapturedata& r) { writeRecord(autoCaptureLayout, &r); }
    void WriteCapData(const tcapdata& r) { writeRecord(capDataLayout, &r); }
    void WriteExtra(const textradata& r) { writeRecord(extraLayout, &r); }
    void WriteDiskMan(const tdiskmandata& r) { writeRecord(diskManLayout, &r); }
    void WriteContact(const tcontactdata& r) { writeRecord(contactLayout, &r); }
};

enum class fnrecord { Config, FtpConfig, AutoCapture, CapData, Extra, DiskMan, Contact };

// Start-up reads the three records the command line is weighed against
// first; the close writes CAPDATA second and EXTRA after the folder tree's
// folder has gone into it.
inline constexpr std::array<fnrecord, 7> StartupReadOrder{fnrecord::Config,  fnrecord::FtpConfig,
                                                          fnrecord::AutoCapture, fnrecord::CapData,
                                                          fnrecord::Extra,   fnrecord::DiskMan,
                                                          fnrecord::Contact};
inline constexpr std::array<fnrecord, 7> CloseWriteOrder{fnrecord::Config,      fnrecord::CapData,
                                                         fnrecord::FtpConfig,   fnrecord::AutoCapture,
                                                         fnrecord::Extra,       fnrecord::DiskMan,
                                                         fnrecord::Contact};

// The seven records the main window keeps, holding their defaults until read.
struct tfnrecords {
    tconfigdata ConfigData = defaultConfigData();
    tftpconfigdata FtpConfigData = defaultFtpConfigData();
    tautocapturedata AutoCaptureData = defaultAutoCaptureData();
    tcapdata CapData = defaultCapData();
    textradata ExtraData = defaultExtraData();
    tdiskmandata DiskManData = defaultDiskManData();
    tcontactdata ContactData = defaultContactData();

    void Read(tregconfig& reg, fnrecord which);
    void Write(tregconfig& reg, fnrecord which) const;

    // Reads the seven records in start-up order; afterRead (when set) runs
    // after each one (the command line is weighed after AUTOCAPTURE).
    void ReadAtStart(tregconfig& reg, const std::function<void(fnrecord)>& afterRead = {});

    // Writes the seven records in close order; beforeWrite (when set) runs
    // before each one, where the window puts its state into the record. A
    // write that fails is shown as the default handler shows it and the
    // records after it are still written. Returns false when any failed.
    bool WriteAtClose(tregconfig& reg, const std::function<void(fnrecord)>& beforeWrite = {});
};

} // namespace lumvane::fn
