/*
 * Implements the dial-up backend by calling NetworkManager over D-Bus. Each request goes through
 * call(), which sends a blocking method call to the configured service, and single values are read
 * through property(), which uses the Properties interface's Get. profiles() builds the phone book
 * that entries() and dial() use. dial() either activates a saved profile or adds and activates a
 * copy carrying the login, then polls the new active connection's State until it is up, fails or
 * runs out of time. The constructors register the settings map type so that GetSettings replies
 * can be converted.
 */
#include "platform/net/nm_dialup.h"

#include "platform/clock.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QUuid>

#include <algorithm>

namespace lumvane {

namespace {

using NMSettings = QMap<QString, QVariantMap>;

const char* const kRootPath = "/org/freedesktop/NetworkManager";
const char* const kSettingsPath = "/org/freedesktop/NetworkManager/Settings";
const char* const kRootIface = "org.freedesktop.NetworkManager";
const char* const kSettingsIface = "org.freedesktop.NetworkManager.Settings";
const char* const kConnectionIface = "org.freedesktop.NetworkManager.Settings.Connection";
const char* const kActiveIface = "org.freedesktop.NetworkManager.Connection.Active";
const char* const kDeviceIface = "org.freedesktop.NetworkManager.Device";
const char* const kPropertiesIface = "org.freedesktop.DBus.Properties";

// NetworkManager's active connection states.
enum : uint { nmActivating = 1, nmActivated = 2, nmDeactivating = 3, nmDeactivated = 4 };
// Settings connection flags of profiles that are no phone-book entries.
constexpr uint kVolatileOrExternal = 0x4 | 0x8;

// Windows dial-up error codes the texts go with.
enum : int { errorNoEntry = 623, errorDeviceFailed = 651, errorTimedOut = 718, errorService = 711 };

void registerTypes()
{
    // The static local runs its initializer once, even with several instances or threads. Every
    // constructor calls this, so the settings map type is registered before any reply is converted
    // to NMSettings.
    static const bool done = [] {
        qDBusRegisterMetaType<NMSettings>();
        return true;
    }();
    (void)done;
}

bool isDialUpType(const QString& type)
{
    // Any connection type outside this list is left out of both the phone book and the active
    // connections.
    static const QStringList kinds = {QStringLiteral("gsm"), QStringLiteral("cdma"), QStringLiteral("pppoe"),
                                      QStringLiteral("bluetooth"), QStringLiteral("adsl")};
    return kinds.contains(type);
}

QList<QDBusObjectPath> objectPaths(const QVariant& value)
{
    // A value read through Get can arrive as an unconverted D-Bus argument, so it is demarshalled
    // with qdbus_cast. Otherwise the variant is converted directly, and an invalid variant gives
    // an empty list.
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QList<QDBusObjectPath>>(value.value<QDBusArgument>());
    return value.value<QList<QDBusObjectPath>>();
}

int dialState(uint nmState)
{
    // Only Activated counts as connected, and Deactivating counts as disconnected. Activating, and
    // any value not listed here (0, for example), reports as connecting.
    switch (nmState) {
    case nmActivated: return dialStateConnected;
    case nmDeactivating:
    case nmDeactivated: return dialStateDisconnected;
    default: return dialStateConnecting;
    }
}

QString stateText(uint nmState)
{
    switch (nmState) {
    case nmActivating: return QStringLiteral("Connecting");
    case nmActivated: return QStringLiteral("Connected");
    case nmDeactivating: return QStringLiteral("Disconnecting");
    case nmDeactivated: return QStringLiteral("Disconnected");
    default: return QStringLiteral("Unknown");
    }
}

QString deviceTypeText(uint type)
{
    // Types without a text here come out as their number, so 2 gives "device 2".
    switch (type) {
    case 1: return QStringLiteral("ethernet");
    case 5: return QStringLiteral("bluetooth");
    case 8: return QStringLiteral("modem");
    case 23: return QStringLiteral("ppp");
    default: return QStringLiteral("device %1").arg(type);
    }
}

// The settings section that holds a dial-up profile's login.
QString loginSection(const QString& type, const NMSettings& settings)
{
    // A Bluetooth dial-up profile keeps its login in a mobile-broadband section: cdma when the
    // settings have one, gsm otherwise. Every other type uses the section named after the type, so
    // "pppoe" gives "pppoe".
    if (type == QLatin1String("bluetooth"))
        return settings.contains(QStringLiteral("cdma")) ? QStringLiteral("cdma") : QStringLiteral("gsm");
    return type;
}

} // namespace

NetworkManagerDialUp::NetworkManagerDialUp()
    : NetworkManagerDialUp(QDBusConnection::systemBus(), QString::fromLatin1(kRootIface))
{
}

NetworkManagerDialUp::NetworkManagerDialUp(const QDBusConnection& bus, const QString& service)
    : bus_(bus), service_(service)
{
    registerTypes();
}

bool NetworkManagerDialUp::available(QString* why)
{
    QString reason;
    // The reason stays empty, and the result is true, when the bus is connected and the service is
    // either registered now or can be started on demand. The why string is written in both cases,
    // so it is cleared on success.
    if (!bus_.isConnected())
        reason = QStringLiteral("no system message bus");
    else if (QDBusConnectionInterface* bus = bus_.interface();
             !bus || (!bus->isServiceRegistered(service_).value() &&
                      !bus->activatableServiceNames().value().contains(service_)))
        reason = QStringLiteral("NetworkManager is not running");
    if (why)
        *why = reason;
    return reason.isEmpty();
}

QDBusMessage NetworkManagerDialUp::call(const QString& path, const char* iface, const char* method,
                                        const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service_, path, QString::fromLatin1(iface),
                                                          QString::fromLatin1(method));
    message.setArguments(arguments);
    // The call waits for the answer. On failure the returned message is an error message, which
    // the QDBusReply wrappers used by the callers report as invalid.
    return bus_.call(message);
}

QVariant NetworkManagerDialUp::property(const QString& path, const char* iface, const char* name)
{
    const QDBusReply<QDBusVariant> reply =
        call(path, kPropertiesIface, "Get", {QString::fromLatin1(iface), QString::fromLatin1(name)});
    // Any error reply gives an invalid QVariant. Callers that read it through toUInt or toString
    // get 0 or an empty string.
    return reply.isValid() ? reply.value().variant() : QVariant();
}

std::vector<NetworkManagerDialUp::Profile> NetworkManagerDialUp::profiles()
{
    std::vector<Profile> result;
    const QDBusReply<QList<QDBusObjectPath>> list = call(QString::fromLatin1(kSettingsPath), kSettingsIface,
                                                         "ListConnections");
    // If the profile list cannot be fetched, the phone book is empty rather than an error.
    if (!list.isValid())
        return result;
    for (const QDBusObjectPath& path : list.value()) {
        const QDBusReply<NMSettings> reply = call(path.path(), kConnectionIface, "GetSettings");
        // A profile whose settings cannot be read is skipped, and the others are still listed.
        if (!reply.isValid())
            continue;
        const NMSettings s = reply.value();
        const QVariantMap c = s.value(QStringLiteral("connection"));
        const QString type = c.value(QStringLiteral("type")).toString();
        if (!isDialUpType(type))
            continue;
        // Bluetooth profiles count only when their bluetooth section says "dun".
        if (type == QLatin1String("bluetooth") &&
            s.value(QStringLiteral("bluetooth")).value(QStringLiteral("type")).toString() != QLatin1String("dun"))
            continue;
        const QVariant flags = property(path.path(), kConnectionIface, "Flags");
        // A profile is kept when its Flags cannot be read. When they can, either bit of
        // kVolatileOrExternal excludes it.
        if (flags.isValid() && (flags.toUInt() & kVolatileOrExternal))
            continue;
        result.push_back({c.value(QStringLiteral("id")).toString(), path.path(), type});
    }
    // The stable sort keeps names that are equal apart from case in the order ListConnections gave
    // them.
    std::stable_sort(result.begin(), result.end(), [](const Profile& a, const Profile& b) {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    return result;
}

QStringList NetworkManagerDialUp::entries()
{
    QStringList names;
    for (const Profile& p : profiles())
        names << p.name;
    return names;
}

std::vector<DialUpConnection> NetworkManagerDialUp::activeConnections()
{
    std::vector<DialUpConnection> result;
    const QVariant active = property(QString::fromLatin1(kRootPath), kRootIface, "ActiveConnections");
    // If ActiveConnections cannot be read, objectPaths gives an empty list and no connections are
    // reported.
    for (const QDBusObjectPath& path : objectPaths(active)) {
        const QString p = path.path();
        const QString type = property(p, kActiveIface, "Type").toString();
        if (!isDialUpType(type))
            continue;
        DialUpConnection c;
        c.handle = p;
        const uint state = property(p, kActiveIface, "State").toUInt();
        c.status = dialState(state);
        c.statusString = stateText(state);
        c.entryName = property(p, kActiveIface, "Id").toString();
        const QList<QDBusObjectPath> devices = objectPaths(property(p, kActiveIface, "Devices"));
        // Only the first device is described. A connection with no devices keeps
        // DialUpConnection's own deviceType and deviceName.
        if (!devices.isEmpty()) {
            const QString d = devices.front().path();
            c.deviceType = deviceTypeText(property(d, kDeviceIface, "DeviceType").toUInt());
            c.deviceName = property(d, kDeviceIface, "Interface").toString();
        }
        result.push_back(c);
    }
    return result;
}

int NetworkManagerDialUp::dial(const QString& entry, const QString& userName, const QString& password,
                               QString* handle, QString* error)
{
    const std::vector<Profile> all = profiles();
    // Names are matched exactly, including case, and the first match in sorted order wins.
    const auto profile = std::find_if(all.begin(), all.end(), [&](const Profile& p) { return p.name == entry; });
    if (profile == all.end()) {
        *error = QStringLiteral("There is no dial-up connection named %1").arg(entry);
        return errorNoEntry;
    }
    // "/" is passed for the device and specific-object arguments, so NetworkManager picks them
    // itself.
    const QDBusObjectPath none(QStringLiteral("/"));
    const QString root = QString::fromLatin1(kRootPath);
    QString activePath;
    // Only when both are empty is the saved profile activated as it stands. A user name or a
    // password alone still goes the copy route, with the other field written as given, possibly
    // empty.
    if (userName.isEmpty() && password.isEmpty()) {
        const QDBusReply<QDBusObjectPath> reply =
            call(root, kRootIface, "ActivateConnection",
                 {QVariant::fromValue(QDBusObjectPath(profile->path)), QVariant::fromValue(none),
                  QVariant::fromValue(none)});
        if (!reply.isValid()) {
            *error = reply.error().message();
            return errorService;
        }
        activePath = reply.value().path();
    } else {
        const QDBusReply<NMSettings> current = call(profile->path, kConnectionIface, "GetSettings");
        if (!current.isValid()) {
            *error = current.error().message();
            return errorService;
        }
        NMSettings copy = current.value();
        // The fresh uuid makes the copy a new connection rather than a second profile with the
        // saved one's identity.
        copy[QStringLiteral("connection")][QStringLiteral("uuid")] = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // operator[] creates the login section when the copied settings lack it.
        QVariantMap& login = copy[loginSection(profile->type, copy)];
        login[QStringLiteral("username")] = userName;
        login[QStringLiteral("password")] = password;
        // Password flags of 0 mark the password as stored with the connection, so it is used
        // without asking a secret agent.
        login[QStringLiteral("password-flags")] = QVariant::fromValue(0u);
        QVariantMap options;
        options[QStringLiteral("persist")] = QStringLiteral("volatile");
        const QDBusMessage reply = call(root, kRootIface, "AddAndActivateConnection2",
                                        {QVariant::fromValue(copy), QVariant::fromValue(none),
                                         QVariant::fromValue(none), options});
        // The reply's second argument is the active connection's path, so a reply with fewer than
        // two arguments is treated as a failure as well.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) {
            *error = reply.errorMessage();
            return errorService;
        }
        activePath = reply.arguments().at(1).value<QDBusObjectPath>().path();
    }

    // The line is up once NetworkManager says so; it failed when the active
    // connection goes down or away.
    ClockService& clock = clockService();
    // The deadline is on the monotonic clock, so changes to the wall clock do not move it. With
    // the defaults of 120000 ms and 500 ms, State is asked roughly 240 times at most.
    const qint64 end = clock.monotonicMs() + DialTimeoutMs;
    for (;;) {
        const QVariant state = property(activePath, kActiveIface, "State");
        if (state.isValid() && state.toUInt() == nmActivated) {
            *handle = activePath;
            return 0;
        }
        // An unreadable State means the active connection object can no longer be read, which is
        // taken as failure just as Deactivated is.
        if (!state.isValid() || state.toUInt() == nmDeactivated) {
            *error = QStringLiteral("The connection %1 could not be made").arg(entry);
            return errorDeviceFailed;
        }
        // The time-out is checked only after both state tests, so a line that comes up at the last
        // poll still succeeds. On time-out the connection is deactivated so that it cannot come up
        // later with nobody holding its handle.
        if (clock.monotonicMs() >= end) {
            hangUp(activePath);
            *error = QStringLiteral("The connection %1 took too long").arg(entry);
            return errorTimedOut;
        }
        clock.sleepMs(PollMs);
    }
}

void NetworkManagerDialUp::hangUp(const QString& handle)
{
    // The reply is ignored, so hanging up an unknown or already closed handle reports nothing.
    call(QString::fromLatin1(kRootPath), kRootIface, "DeactivateConnection",
         {QVariant::fromValue(QDBusObjectPath(handle))});
}

} // namespace lumvane
