/*
 * Gives each of the seven records a reader built on readRecord with its layout and default maker,
 * and maps the fnrecord tag to the matching record and reader or writer. ReadAtStart and
 * WriteAtClose walk the order arrays of the header through readInOrder and writeInOrder, calling
 * Read or Write per tag with the caller's callback around each.
 */
#include "editions/fuji/records/fn_regconfig.h"

#include "app/records/record_order.h"

namespace lumvane::fn {

// The default maker is passed in, not a ready record; the header's rule has the reader fill the
// default before the stored bytes.
void tregconfig::ReadConfig(tconfigdata& r) { readRecord(configLayout, r, defaultConfigData); }
void tregconfig::ReadFtpConfig(tftpconfigdata& r) { readRecord(ftpConfigLayout, r, defaultFtpConfigData); }
void tregconfig::ReadAutoCapture(tautocapturedata& r)
{
    readRecord(autoCaptureLayout, r, defaultAutoCaptureData);
}
void tregconfig::ReadCapData(tcapdata& r) { readRecord(capDataLayout, r, defaultCapData); }
void tregconfig::ReadExtra(textradata& r) { readRecord(extraLayout, r, defaultExtraData); }
void tregconfig::ReadDiskMan(tdiskmandata& r) { readRecord(diskManLayout, r, defaultDiskManData); }
void tregconfig::ReadContact(tcontactdata& r) { readRecord(contactLayout, r, defaultContactData); }

// The switch has one case for each of the seven tags and no default; a value outside the enum
// reads nothing.
void tfnrecords::Read(tregconfig& reg, fnrecord which)
{
    switch (which) {
    case fnrecord::Config: reg.ReadConfig(ConfigData); break;
    case fnrecord::FtpConfig: reg.ReadFtpConfig(FtpConfigData); break;
    case fnrecord::AutoCapture: reg.ReadAutoCapture(AutoCaptureData); break;
    case fnrecord::CapData: reg.ReadCapData(CapData); break;
    case fnrecord::Extra: reg.ReadExtra(ExtraData); break;
    case fnrecord::DiskMan: reg.ReadDiskMan(DiskManData); break;
    case fnrecord::Contact: reg.ReadContact(ContactData); break;
    }
}

// Const: only the store is changed, never the records held here.
void tfnrecords::Write(tregconfig& reg, fnrecord which) const
{
    switch (which) {
    case fnrecord::Config: reg.WriteConfig(ConfigData); break;
    case fnrecord::FtpConfig: reg.WriteFtpConfig(FtpConfigData); break;
    case fnrecord::AutoCapture: reg.WriteAutoCapture(AutoCaptureData); break;
    case fnrecord::CapData: reg.WriteCapData(CapData); break;
    case fnrecord::Extra: reg.WriteExtra(ExtraData); break;
    case fnrecord::DiskMan: reg.WriteDiskMan(DiskManData); break;
    case fnrecord::Contact: reg.WriteContact(ContactData); break;
    }
}

void tfnrecords::ReadAtStart(tregconfig& reg, const std::function<void(fnrecord)>& afterRead)
{
    // The lambda holds reg by reference, so it must stay alive for the whole call.
    readInOrder(StartupReadOrder, [&](fnrecord which) { Read(reg, which); }, afterRead);
}

bool tfnrecords::WriteAtClose(tregconfig& reg, const std::function<void(fnrecord)>& beforeWrite)
{
    return writeInOrder(CloseWriteOrder, [&](fnrecord which) { Write(reg, which); }, beforeWrite);
}

} // namespace lumvane::fn
