#include "editions/mass-storage/records/md_regconfig.h"

#include "platform/guard.h"

namespace lumvane::md {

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
    for (const mdrecord which : StartupReadOrder) {
        Read(reg, which);
        if (afterRead)
            afterRead(which);
    }
}

bool tmdrecords::WriteAtClose(tregconfig& reg, const std::function<void(mdrecord)>& beforeWrite)
{
    bool allWritten = true;
    for (const mdrecord which : CloseWriteOrder) {
        if (beforeWrite)
            beforeWrite(which);
        allWritten = guarded([&] { Write(reg, which); }) && allWritten;
    }
    return allWritten;
}

} // namespace lumvane::md
