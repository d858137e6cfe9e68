/*
 * Builds the mail and version-check addresses from the settings key. Each of the five starts at
 * its built-in value and is replaced only by a stored value that reads as non-empty text.
 */
#include "editions/mass-storage/net/internetsettings.h"

#include "platform/error.h"
#include "platform/settings/settings_key.h"

namespace lumvane {

namespace {

constexpr qint64 kLongestAddress = 2048;

// Reads at most kLongestAddress bytes of the named value as UTF-8 and trims them. A missing value
// or one of blanks only gives fallback.
QString stored(const SettingsKey& key, const char* name, const QString& fallback)
{
    const auto bytes = key.readBinary(QString::fromLatin1(name), kLongestAddress);
    const QString text = bytes ? QString::fromUtf8(*bytes).trimmed() : QString();
    return text.isEmpty() ? fallback : text;
}

} // namespace

tinternetsettings tinternetsettings::Defaults()
{
    // The maker's servers; the host is a placeholder until the maker names one.
    const QString site = QStringLiteral("http://www.tarnholt.example/");
    return {QStringLiteral("smtp://mail.tarnholt.example"), QStringLiteral("lumvane-list@tarnholt.example"),
            QStringLiteral("support@tarnholt.example"), site + QStringLiteral("mdver.txt"),
            site + QStringLiteral("mddownloads.html")};
}

tinternetsettings tinternetsettings::Read(SettingsKey& key)
{
    tinternetsettings s = Defaults();
    try {
        // Keeps the key open for the five reads. An Error thrown part way keeps the values already
        // read and leaves the defaults for the rest.
        OpenedKey opened(key);
        s.MailServer = stored(key, MailServerValue, s.MailServer);
        s.ListAddress = stored(key, ListAddressValue, s.ListAddress);
        s.SupportAddress = stored(key, SupportAddressValue, s.SupportAddress);
        s.VersionUrl = stored(key, VersionUrlValue, s.VersionUrl);
        s.DownloadUrl = stored(key, DownloadUrlValue, s.DownloadUrl);
    } catch (const Error&) {
        // A key that cannot be opened leaves the built-in addresses.
    }
    return s;
}

tinternetsettings tinternetsettings::Read()
{
    SettingsKey key;
    return Read(key);
}

} // namespace lumvane
