#include "editions/fuji/records/fn_records.h"

#include <cstring>

namespace lumvane::fn {

namespace {

// Copies the bytes [from, from + n) of a KX-Lumvane record to [to, to + n)
// of this edition's record of the same name.
template <class Fn, class Kx>
void copyBytes(Fn& fn, std::size_t to, const Kx& kx, std::size_t from, std::size_t n)
{
    std::memcpy(reinterpret_cast<char*>(&fn) + to, reinterpret_cast<const char*>(&kx) + from, n);
}

} // namespace

tconfigdata defaultConfigData()
{
    // KX-Lumvane's record without its reserved word at +308; only the cache
    // folder has a default of its own.
    const kx::tconfigdata kx = kx::defaultConfigData();
    constexpr std::size_t split = offsetof(kx::tconfigdata, reserved308);
    static_assert(split == offsetof(tconfigdata, lumvane));
    static_assert(sizeof(kx::tconfigdata) - sizeof(tconfigdata) == sizeof kx.reserved308);
    tconfigdata c{};
    copyBytes(c, 0, kx, 0, split);
    copyBytes(c, split, kx, offsetof(kx::tconfigdata, lumvane), sizeof(tconfigdata) - split);
    c.cacheFolder.set(QString::fromLatin1(kDefaultCacheFolder));
    return c;
}

tftpconfigdata defaultFtpConfigData()
{
    tftpconfigdata f = kx::defaultFtpConfigData();
    f.reserved354 = 8;
    return f;
}

tautocapturedata defaultAutoCaptureData()
{
    const kx::tautocapturedata kx = kx::defaultAutoCaptureData();
    static_assert(sizeof kx == sizeof(tautocapturedata));
    tautocapturedata a{};
    copyBytes(a, 0, kx, 0, sizeof a);
    a.runMinimized = kx.runMinimized;
    a.runAtStart = kx.runAtStart;
    a.saveCam = 0;
    a.correctionLevel = 0;
    a.correctionQuality = 0;
    return a;
}

tcapdata defaultCapData()
{
    tcapdata c{};
    c.caption = defaultCaptionRecord();
    c.timedCaption = defaultCaptionRecord();
    return c;
}

textradata defaultExtraData() { return textradata{}; }

tdiskmandata defaultDiskManData()
{
    // +0 to +271 as KX-Lumvane's; the margin is a 6-byte real.
    const kx::tdiskmandata kx = kx::defaultDiskManData();
    tdiskmandata d{};
    copyBytes(d, 0, kx, 0, offsetof(tdiskmandata, printMargin));
    d.printMargin = real48::from(0.03);
    d.printBorders = 1;
    d.printFontName.set(QStringLiteral("Arial"));
    d.printFontSize = 8;
    return d;
}

tcontactdata defaultContactData()
{
    // +0 to +58 as KX-Lumvane's; the margin is a 6-byte real.
    const kx::tcontactdata kx = kx::defaultContactData();
    tcontactdata c{};
    copyBytes(c, 0, kx, 0, offsetof(tcontactdata, pad59));
    c.margin = real48::from(0.005);
    c.printBorders = 1;
    c.captionFileName = 1;
    return c;
}

const RecordLayout configLayout{
    "CONFIG",
    sizeof(tconfigdata),
    {{"FTPPASSWORD", offsetof(tconfigdata, lumvane) + offsetof(tlumvanesettings, ftpPassword), 40}}};
const RecordLayout extraLayout{"EXTRA", sizeof(textradata), {}};
const RecordLayout contactLayout{"CONTACT", sizeof(tcontactdata), {}};

} // namespace lumvane::fn
