/*
 * Connects MD-Lumvane's records to the shared settings store. Each reader hands readRecord the
 * record's layout and its default builder. tmdrecords maps a record name to the member it fills or
 * writes. ReadAtStart and WriteAtClose run those reads and writes over the fixed start-up and
 * close orders, calling the window's hook around each one.
 */
#include "editions/mass-storage/records/md_regconfig.h"

#include "app/records/record_order.h"

namespace lumvane::md {

// The builder itself is passed, not its result, so that readRecord fills the record with its
// default before taking the stored bytes.
void tregconfig::ReadConfig(tconfigdata& r) { readRecord(configLayout, r, defaultConfigData); }
void tregconfig::ReadAutoCapture(tautocapturedata& r)
{
    readRecord(autoCaptureLayout, r, defaultAutoCaptureData);
}
void tregconfig::ReadCapData(tcapdata& r) { readRecord(capDataLayout, r, defaultCapData); }
void tregconfig::ReadExtra(textradata& r) { readRecord(extraLayout, r, defaultExtraData); }
void tregconfig::ReadMdlSettings(tcardcapturedata& r) { readRecord(mdlLayout, r, defaultCardCaptureData); }
void tregconfig::ReadDiskMan(tdiskmandata& r) { readRecord(diskManLayout, r, defaultDiskManData); }
void tregconfig::ReadContact(tcontactdata& r) { readRecord(contactLayout, r, defaultContactData); }

void tmdrecords::Read(tregconfig& reg, mdrecord which)
{
    // Each of the seven mdrecord values has a case, and each case replaces exactly one member from
    // the store.
    switch (which) {
    case mdrecord::Config: reg.ReadConfig(ConfigData); break;
    case mdrecord::AutoCapture: reg.ReadAutoCapture(AutoCaptureData); break;
    case mdrecord::CapData: reg.ReadCapData(CapData); break;
    case mdrecord::Extra: reg.ReadExtra(ExtraData); break;
    case mdrecord::Mdl: reg.ReadMdlSettings(CardCaptureData); break;
    case mdrecord::DiskMan: reg.ReadDiskMan(DiskManData); break;
    case mdrecord::Contact: reg.ReadContact(ContactData); break;
    }
}

void tmdrecords::Write(tregconfig& reg, mdrecord which) const
{
    // Writes the member as it stands, so any state the window still holds must be put into it
    // first; WriteAtClose's beforeWrite is the place for that.
    switch (which) {
    case mdrecord::Config: reg.WriteConfig(ConfigData); break;
    case mdrecord::AutoCapture: reg.WriteAutoCapture(AutoCaptureData); break;
    case mdrecord::CapData: reg.WriteCapData(CapData); break;
    case mdrecord::Extra: reg.WriteExtra(ExtraData); break;
    case mdrecord::Mdl: reg.WriteMdlSettings(CardCaptureData); break;
    case mdrecord::DiskMan: reg.WriteDiskMan(DiskManData); break;
    case mdrecord::Contact: reg.WriteContact(ContactData); break;
    }
}

void tmdrecords::ReadAtStart(tregconfig& reg, const std::function<void(mdrecord)>& afterRead)
{
    // The lambda binds reg, so the order helper only deals with one record name at a time.
    readInOrder(StartupReadOrder, [&](mdrecord which) { Read(reg, which); }, afterRead);
}

bool tmdrecords::WriteAtClose(tregconfig& reg, const std::function<void(mdrecord)>& beforeWrite)
{
    return writeInOrder(CloseWriteOrder, [&](mdrecord which) { Write(reg, which); }, beforeWrite);
}

} // namespace lumvane::md
