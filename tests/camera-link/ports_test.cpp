#include "platform/ports.h"

#include "platform/xdg.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace lumvane;

namespace {

void writeMap(const QByteArray& text)
{
    xdg::makePrivateDir(xdg::configDir());
    QFile file(ports::mapFile());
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
