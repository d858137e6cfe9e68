/*
 * Checks the port map: where its file lives, how COM names fall back to serial devices when
 * nothing is mapped, how lines of the file override that default, and what text the user gets when
 * a port's device cannot be opened. Tests that depend on the map's content remove the file before
 * or after, so the others see the defaults.
 */
#include "platform/ports.h"

#include "platform/xdg.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <grp.h>
#include <unistd.h>

using namespace lumvane;

namespace {

void writeMap(const QByteArray& text)
{
    xdg::makePrivateDir(xdg::configDir());
    QFile file(ports::mapFile());
    // ASSERT_TRUE in a void helper only returns from the helper; the calling test goes on and
    // fails on its own expectations.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

} // namespace

TEST(PortMap, MapFileLivesInTheConfigFolder)
{
    EXPECT_EQ(ports::mapFile(), xdg::configDir() + QStringLiteral("/ports.conf"));
}

TEST(PortMap, NamesWithoutAMappingFallBackToSerialDevices)
{
    // With no file every name takes the default. COMn, in either case and with or without the
    // colon, gives /dev/ttyS(n-1), so COM8: gives /dev/ttyS7; COM0, other prefixes, an empty name
    // and trailing text give an empty path.
    QFile::remove(ports::mapFile());
    const struct {
        const char* name;
        const char* device;
    } cases[] = {
        {"COM1:", "/dev/ttyS0"}, {"COM2:", "/dev/ttyS1"}, {"COM8:", "/dev/ttyS7"}, {"com3:", "/dev/ttyS2"},
        {"COM4", "/dev/ttyS3"},  {"COM0:", ""},           {"LPT1:", ""},          {"", ""},
        {"COM:", ""},            {"/dev/sda", ""},        {"COM1:x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ports::devicePath(QString::fromLatin1(c.name)), QString::fromLatin1(c.device)) << c.name;
}

TEST(PortMap, MapFileLinesWinOverTheDefault)
{
    // The first line for a name wins, so COM3: stays /dev/ttyUSB0, not ttyUSB9. Spaces around
    // names and devices are trimmed, names match regardless of case and a missing colon, and
    // comments, blank and malformed lines are skipped.
    writeMap("# serial adapters\n"
             "\n"
             "COM3:=/dev/ttyUSB0\n"
             " com5 = /dev/ttyACM1 \n"
             "COM6:=\n"
             "garbage line\n"
             "COM3:=/dev/ttyUSB9\n");
    EXPECT_EQ(ports::devicePath(QStringLiteral("COM3:")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(ports::devicePath(QStringLiteral("Com3:")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(ports::devicePath(QStringLiteral("COM5:")), QStringLiteral("/dev/ttyACM1"));
    // An empty mapping does not count; the default stands.
    EXPECT_EQ(ports::devicePath(QStringLiteral("COM6:")), QStringLiteral("/dev/ttyS5"));
    EXPECT_EQ(ports::devicePath(QStringLiteral("COM1:")), QStringLiteral("/dev/ttyS0"));
    QFile::remove(ports::mapFile());
}

// What the user is told about a port whose device cannot be opened: the
// port, the device, and what to do, the real map file named where a mapping
// is the remedy; nothing for reasons the Windows codes' texts cover.
TEST(PortMap, OpenProblemsNameThePortTheDeviceAndTheRemedy)
{
    const QString map = ports::mapFile();
    // A device owned by a group of its own names that group.
    const QString ownedByTty = test::freshDir(QStringLiteral("portgroup")) + QStringLiteral("/ttyUSB0");
    test::writeFile(ownedByTty, {});
    // A uid of -1 keeps the owner while the file goes to group id 5; that group's name is read
    // back, so the expected text does not depend on the machine.
    ASSERT_EQ(::chown(QFile::encodeName(ownedByTty).constData(), static_cast<uid_t>(-1), 5), 0);
    const struct group* tty = ::getgrgid(5);
    ASSERT_NE(tty, nullptr);
    const QString ttyGroup = QString::fromLocal8Bit(tty->gr_name);

    const struct {
        const char* port;
        QString device;
        int err;
        QString text;
    } cases[] = {
        {"COM2:", "/nonexistent/ttyUSB0", EACCES,
         "COM2: (/nonexistent/ttyUSB0): permission denied - add your user to the dialout group and log in again"},
        {"COM5:", "/nonexistent/ttyACM1", EPERM,
         "COM5: (/nonexistent/ttyACM1): permission denied - add your user to the dialout group and log in again"},
        {"COM3:", ownedByTty, EACCES,
         "COM3: (" + ownedByTty + "): permission denied - add your user to the " + ttyGroup + " group and log in again"},
        {"COM2:", "/dev/ttyS1", ENOENT, "COM2: is mapped to /dev/ttyS1, which does not exist - map it in " + map},
        {"COM4:", "/nonexistent/x/ttyS3", ENOTDIR,
         "COM4: is mapped to /nonexistent/x/ttyS3, which does not exist - map it in " + map},
        {"COM1:", "/dev/ttyS0", ENXIO,
         "COM1: is mapped to /dev/ttyS0, which has no serial port behind it - map it in " + map},
        {"COM0:", "", ENOENT, "COM0: is not mapped to a device - map it in " + map},
        {"COM2:", "/dev/ttyS1", EBUSY, ""},
        {"COM2:", "/dev/ttyS1", EWOULDBLOCK, ""},
        {"COM2:", "/dev/ttyS1", EIO, ""},
        {"COM2:", "/dev/ttyS1", 0, ""},
    };
    // EACCES and EPERM give the permission text, ENOENT and ENOTDIR the missing-device text, ENXIO
    // the no-port text, and an empty device the unmapped text. Busy, would-block, I/O and zero
    // codes give an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(ports::openProblem(QLatin1String(c.port), c.device, c.err), c.text) << c.port << " " << c.err;
    EXPECT_TRUE(map.startsWith(QLatin1Char('/')));
}
