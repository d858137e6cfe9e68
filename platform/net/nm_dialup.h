#pragma once
// The dial-up service over NetworkManager's D-Bus interface. The phone book
// is the saved connection profiles of dial-up kinds (mobile broadband, PPPoE,
// Bluetooth dial-up networking, ADSL), ordered by name; the active
// connections are those of the same kinds. A dial with a user name and
// password activates a volatile copy of the profile that carries them, so
// the saved profile is never changed and NetworkManager forgets the copy
// when the line goes down.

#include "platform/net/dialup.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariant>
#include <QString>

namespace lumvane {

class NetworkManagerDialUp : public DialUpBackend {
public:
    // The system bus and NetworkManager's own name, unless told otherwise.
    NetworkManagerDialUp();
    NetworkManagerDialUp(const QDBusConnection& bus, const QString& service);

    bool available(QString* why) override;
    QStringList entries() override;
    std::vector<DialUpConnection> activeConnections() override;
    int dial(const QString& entry, const QString& userName, const QString& password, QString* handle,
             QString* error) override;
    void hangUp(const QString& handle) override;

    // How long a dial may take, and how often its state is asked.
    int DialTimeoutMs = 120000;
    int PollMs = 500;

private:
    struct Profile {
        QString name;
        QString path;
        QString type;
    };
    std::vector<Profile> profiles();
    QDBusMessage call(const QString& path, const char* iface, const char* method,
                      const QVariantList& arguments = {});
    QVariant property(const QString& path, const char* iface, const char* name);

    QDBusConnection bus_;
    QString service_;
};

} // namespace lumvane
