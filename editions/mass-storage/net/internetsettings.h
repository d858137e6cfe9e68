#pragma once
// Where MD-Lumvane's mail and version check go: the mail server, the
// mailing list's address, the support address named when a message cannot
// be sent, the version file and the download page. Each is a value of the
// program's settings key holding the text (UTF-8) and may be changed there;
// a missing or empty value gives the built-in address.

#include <QString>

namespace lumvane {

class SettingsKey;

struct tinternetsettings {
    QString MailServer;
    QString ListAddress;
    QString SupportAddress;
    QString VersionUrl;
    QString DownloadUrl;

    // Value names in the settings key.
    static constexpr const char* MailServerValue = "MAILSERVER";
    static constexpr const char* ListAddressValue = "LISTADDRESS";
    static constexpr const char* SupportAddressValue = "SUPPORTADDRESS";
    static constexpr const char* VersionUrlValue = "VERSIONURL";
    static constexpr const char* DownloadUrlValue = "DOWNLOADURL";

    static tinternetsettings Defaults();
    // The addresses as stored in the key, each missing one by its default.
    static tinternetsettings Read(SettingsKey& key);
    // The same from the current edition's key.
    static tinternetsettings Read();
};

} // namespace lumvane
