// The NetworkManager dial-up backend against a stand-in NetworkManager
// (python-dbusmock's template) on a private message bus.

#include "platform/net/nm_dialup.h"
#include "tests/support/test_env.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace lumvane;

namespace {

using NMSettings = QMap<QString, QVariantMap>;
const char* const kService = "org.freedesktop.NetworkManager";
const char* const kRoot = "/org/freedesktop/NetworkManager";

// A message bus of its own with the stand-in NetworkManager on it.
class NetworkManagerStandIn {
public:
    ~NetworkManagerStandIn()
    {
        if (!name_.isEmpty())
            QDBusConnection::disconnectFromBus(name_);
        for (QProcess* p : {&mock_, &bus_}) {
            p->kill();
            p->waitForFinished(5000);
        }
    }

    bool start(QString* why)
    {
        // Registers the a{sa{sv}} settings map with Qt's D-Bus type system, so AddConnection and
        // GetSettings can marshal it.
        qDBusRegisterMetaType<NMSettings>();
        // dbus-daemon prints its address on stdout, and the first line read is that address.
        bus_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!bus_.waitForStarted(10000) || !bus_.waitForReadyRead(10000)) {
            *why = "no dbus-daemon for a private message bus";
            return false;
        }
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", address_);
        mock_.setProcessEnvironment(env);
        mock_.start("/usr/bin/python3", {"-m", "dbusmock", "--session", "-t", "networkmanager"});
        name_ = "lumvane-nm-test";
        // The connection is given a name so that the destructor can disconnect it by that name.
        connection_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, name_));
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (connection_->interface()->isServiceRegistered(kService).value())
                return true;
            if (mock_.state() == QProcess::NotRunning)
                break;
            QThread::msleep(50);
        }
        *why = "no stand-in NetworkManager (Debian package python3-dbusmock): " +
               QString::fromUtf8(mock_.readAllStandardError()).trimmed();
        return false;
    }

    QDBusConnection& bus() { return *connection_; }

    QDBusMessage call(const QString& path, const QString& iface, const QString& method, const QVariantList& args)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(kService, path, iface, method);
        m.setArguments(args);
        return connection_->call(m);
    }
    // The stand-in's own calls on one of its objects.
    QDBusMessage mock(const QString& method, const QVariantList& args, const QString& path)
    {
        return call(path, "org.freedesktop.DBus.Mock", method, args);
    }

    // Builds connection.id and connection.type, plus one optional extra section, and returns the
    // new profile's object path. The path is empty when the reply carries no arguments.
    QString addProfile(const QString& id, const QString& type, const QVariantMap& more = {},
                       const QString& section = {})
    {
        NMSettings s;
        s["connection"]["id"] = id;
        s["connection"]["type"] = type;
        if (!section.isEmpty())
            s[section] = more;
        const QDBusMessage reply = call("/org/freedesktop/NetworkManager/Settings",
                                        "org.freedesktop.NetworkManager.Settings", "AddConnection",
                                        {QVariant::fromValue(s)});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).value<QDBusObjectPath>().path();
    }

    // An empty map when GetSettings fails.
    NMSettings settingsOf(const QString& path)
    {
        const QDBusReply<NMSettings> reply =
            call(path, "org.freedesktop.NetworkManager.Settings.Connection", "GetSettings", {});
        return reply.isValid() ? reply.value() : NMSettings();
    }

private:
    QProcess bus_;
    QProcess mock_;
    QString address_;
    QString name_;
    std::unique_ptr<QDBusConnection> connection_;
};

#define LUMVANE_NM_STAND_IN(var)                                                                               \
    NetworkManagerStandIn var;                                                                                 \
    {                                                                                                          \
        QString why;                                                                                           \
        if (!var.start(&why))                                                                                  \
            GTEST_SKIP() << why.toStdString();                                                                 \
    }

} // namespace

TEST(NetworkManagerDialUp, ThePhoneBookIsTheDialUpProfilesByName)
{
    // Only the dial-up kinds are listed: gsm, pppoe, cdma and bluetooth with type dun. Ethernet
    // and bluetooth panu are left out.
    LUMVANE_NM_STAND_IN(nm);
    nm.addProfile("Mobile", "gsm");
    nm.addProfile("DSL", "pppoe");
    nm.addProfile("Wired", "802-3-ethernet");
    nm.addProfile("Tether", "bluetooth", {{"type", "panu"}}, "bluetooth");
    nm.addProfile("phone", "bluetooth", {{"type", "dun"}}, "bluetooth");
    nm.addProfile("Evdo", "cdma");
    NetworkManagerDialUp service(nm.bus(), kService);
    EXPECT_TRUE(service.available(nullptr));
    // The expected order is byte order rather than the order of adding, which puts the lowercase
    // phone after the capitalised names.
    EXPECT_EQ(service.entries(), QStringList({"DSL", "Evdo", "Mobile", "phone"}));
    // Nothing is active before a dial.
    EXPECT_TRUE(service.activeConnections().empty());
}

TEST(NetworkManagerDialUp, DiallingWithTheProfilesOwnLoginActivatesIt)
{
    LUMVANE_NM_STAND_IN(nm);
    const QString profile = nm.addProfile("Mobile", "gsm", {{"apn", "internet"}}, "gsm");
    nm.addProfile("Wired", "802-3-ethernet");
    NetworkManagerDialUp service(nm.bus(), kService);
    // Shortens the backend's waits so the test runs quickly.
    service.PollMs = 10;
    QString handle, error;
    // An empty user name and password dial the profile with its own login. The result is 0 on
    // success, and the handle is the active connection's object path.
    EXPECT_EQ(service.dial("Mobile", "", "", &handle, &error), 0) << error.toStdString();
    EXPECT_TRUE(handle.startsWith("/org/freedesktop/NetworkManager/ActiveConnection/"));
    const std::vector<DialUpConnection> active = service.activeConnections();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].handle, handle);
    EXPECT_EQ(active[0].status, dialStateConnected);
    EXPECT_EQ(active[0].entryName, "Mobile");
    // Dialling leaves the saved profile's settings as they were.
    EXPECT_EQ(nm.settingsOf(profile)["gsm"]["apn"].toString(), "internet");
    service.hangUp(handle);

    // An unknown entry name gives a non-zero result and an error text.
    EXPECT_NE(service.dial("Nowhere", "", "", &handle, &error), 0);
    EXPECT_FALSE(error.isEmpty());
}

TEST(NetworkManagerDialUp, DiallingWithAnotherLoginUsesAVolatileCopy)
{
    LUMVANE_NM_STAND_IN(nm);
    const QString profile = nm.addProfile("Mobile", "gsm", {{"apn", "internet"}, {"username", "stored"}}, "gsm");
    // The stand-in lacks this call: it adds the copy and activates it, and
    // refuses anything but a volatile copy.
    const QDBusMessage added = nm.mock(
        "AddMethod",
        {"org.freedesktop.NetworkManager", "AddAndActivateConnection2", "a{sa{sv}}ooa{sv}", "ooa{sv}",
         "assert args[3]['persist'] == 'volatile'\n"
         "p = self.SettingsAddConnection(args[0])\n"
         "ret = (dbus.ObjectPath(p), self.activate_connection(self, p, args[1], args[2]), "
         "dbus.Dictionary({}, signature='sv'))"},
        kRoot);
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();
    NetworkManagerDialUp service(nm.bus(), kService);
    service.PollMs = 10;
    QString handle, error;
    // With a login given, the backend is expected to go through the added method instead of
    // activating the saved profile.
    EXPECT_EQ(service.dial("Mobile", "isp-user", "isp-pw", &handle, &error), 0) << error.toStdString();

    const QDBusReply<QList<QDBusObjectPath>> list =
        nm.call("/org/freedesktop/NetworkManager/Settings", "org.freedesktop.NetworkManager.Settings",
                "ListConnections", {});
    // The saved profile plus the copy, which is listed second.
    ASSERT_EQ(list.value().size(), 2);
    const NMSettings copy = nm.settingsOf(list.value().at(1).path());
    EXPECT_EQ(copy["connection"]["id"].toString(), "Mobile");
    // The copy has a uuid of its own, so it is a separate connection with the same id.
    EXPECT_NE(copy["connection"]["uuid"].toString(), nm.settingsOf(profile)["connection"]["uuid"].toString());
    // The copy carries the given login and keeps the profile's other settings, such as the apn.
    EXPECT_EQ(copy["gsm"]["username"].toString(), "isp-user");
    EXPECT_EQ(copy["gsm"]["password"].toString(), "isp-pw");
    EXPECT_EQ(copy["gsm"]["apn"].toString(), "internet");
    // The saved profile keeps its own login.
    const NMSettings saved = nm.settingsOf(profile);
    EXPECT_EQ(saved["gsm"]["username"].toString(), "stored");
    EXPECT_FALSE(saved["gsm"].contains("password"));
}
