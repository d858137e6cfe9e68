#pragma once
// MD-Lumvane's side of the settings store: one reader and one writer per
// record on the shared store, and the seven records of the main window
// with the orders in which start-up reads and the close writes them.

#include "app/regconfig.h"
#include "editions/mass-storage/records/md_records.h"

#include <array>
#include <functional>

namespace lumvane::md {

class tregconfig : public lumvane::tregconfig {
public:
    using lumvane::tregconfig::tregconfig;

    // Each reader fills the record with its default and then takes the
    // stored value by the store's rule (a shorter value replaces only the
    // first bytes; a missing, empty, longer or otherwise typed one leaves
    // the default). Raises only "Registry open key failed".
    void ReadConfig(tconfigdata& r);
    void ReadAutoCapture(tautocapturedata& r);
    void ReadCapData(tcapdata& r);
    void ReadExtra(textradata& r);
    void ReadMdlSettings(tcardcapturedata& r);
    void ReadDiskMan(tdiskmandata& r);
    void ReadContact(tcontactdata& r);

    void WriteConfig(const tconfigdata& r) { writeRecord(configLayout, &r); }
    void WriteAutoCapture(const tautocapturedata& r) { writeRecord(autoCaptureLayout, &r); }
    void WriteCapData(const tcapdata& r) { writeRecord(capDataLayout, &r); }
    void WriteExtra(const textradata& r) { writeRecord(extraLayout, &r); }
    void WriteMdlSettings(const tcardcapturedata& r) { writeRecord(mdlLayout, &r); }
    void WriteDiskMan(const tdiskmandata& r) { writeRecord(diskManLayout, &r); }
    void WriteContact(const tcontactdata& r) { writeRecord(contactLayout, &r); }
};

enum class mdrecord { Config, AutoCapture, CapData, Extra, Mdl, DiskMan, Contact };

// Start-up reads AUTOCAPTURE before CAPDATA (its start-up flag is looked at
// before the command line) and MDL before DISKMAN (the side panel takes
// its width at once); the close writes CAPDATA before AUTOCAPTURE.
inline constexpr std::array<mdrecord, 7> StartupReadOrder{mdrecord::Config,  mdrecord::AutoCapture,
                                                          mdrecord::CapData, mdrecord::Extra,
                                                          mdrecord::Mdl,     mdrecord::DiskMan,
                                                          mdrecord::Contact};
inline constexpr std::array<mdrecord, 7> CloseWriteOrder{mdrecord::Config, mdrecord::CapData,
                                                         mdrecord::AutoCapture, mdrecord::Extra,
                                                         mdrecord::Mdl,    mdrecord::DiskMan,
                                                         mdrecord::Contact};

// The seven records the main window keeps, holding their defaults until read.
struct tmdrecords {
    tconfigdata ConfigData = defaultConfigData();
    tautocapturedata AutoCaptureData = defaultAutoCaptureData();
    tcapdata CapData = defaultCapData();
    textradata ExtraData = defaultExtraData();
    tcardcapturedata CardCaptureData = defaultCardCaptureData();
    tdiskmandata DiskManData = defaultDiskManData();
    tcontactdata ContactData = defaultContactData();

    void Read(tregconfig& reg, mdrecord which);
    void Write(tregconfig& reg, mdrecord which) const;

    // Reads the seven records in start-up order; afterRead (when set) runs
    // after each one, where the window acts on what it just read.
    void ReadAtStart(tregconfig& reg, const std::function<void(mdrecord)>& afterRead = {});

    // Writes the seven records in close order; beforeWrite (when set) runs
    // before each one, where the window puts its state into the record. A
    // write that fails is shown as the default handler shows it and the
    // records after it are still written. Returns false when any failed.
    bool WriteAtClose(tregconfig& reg, const std::function<void(mdrecord)>& beforeWrite = {});
};

} // namespace lumvane::md
