/*
 * Drives the port-testing connection wizard against a simulated camera on COM3:, with the other
 * ports pointing at missing or refused devices. Each test answers the modal dialog from inside its
 * loop, reads the status and error columns there, and then checks what Execute returned and the
 * engine's port. A last test checks how stored port names map to entries in the port box.
 */
#include <gtest/gtest.h>

#include "editions/fuji/camera/fujicamint.h"
#include "editions/fuji/ui/fn_connectionwiz.h"
#include "platform/clock.h"
#include "platform/edition.h"
#include "tests/camera-link/link_fixture.h"
#include "tests/catdialogs/support.h"
#include "tools/fujisim/fujisim.h"

#include <QDir>
#include <QTimer>

#include <cerrno>

namespace lumvane {
namespace {

using test::WhenModal;

// Returns the eight labels' texts in order, one per port from COM1: to COM8:.
QStringList column(const std::array<QLabel*, 8>& labels)
{
    QStringList out;
    for (QLabel* l : labels)
        out << l->text();
    return out;
}

// A path under the temp folder that does not exist, used for ports that lead nowhere.
QString missing(int n) { return QDir::tempPath() + QStringLiteral("/no-such-port-%1").arg(n); }

class FnConnectionWizard : public ::testing::Test {
protected:
    // The simulated camera on COM3:, COM1: and COM2: lead nowhere.
    void start(const QString& model = QStringLiteral("DS-7"), const std::function<void(fujisim::Faults&)>& faults = {})
    {
        fujisim::Simulator::Options options;
        options.camera.model = model;
        sim = std::make_unique<fujisim::Simulator>(options);
        if (faults)
            sim->changeFaults(faults);
        ASSERT_FALSE(sim->devicePath().isEmpty()) << qPrintable(sim->error());
        test::mapPort(QStringLiteral("COM1:"), missing(1));
        test::mapPort(QStringLiteral("COM2:"), missing(2));
        test::mapPort(QStringLiteral("COM3:"), sim->devicePath());
        for (int k = 4; k <= 8; ++k)
            test::mapPort(QStringLiteral("COM%1:").arg(k), missing(k));
        // The engine starts on COM1:, so a wizard that finds nothing must leave it there.
        engine = std::make_unique<tfujiCameraProtocolEngine>(QStringLiteral("COM1:"), false, 11);
    }

    ScopedEdition edition{EditionId::FN};
    TestClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0)), 4};
    std::unique_ptr<fujisim::Simulator> sim;
    std::unique_ptr<tfujiCameraProtocolEngine> engine;
};

TEST_F(FnConnectionWizard, FindsTheCameraOnCom3AndNamesItsModel)
{
    start(QStringLiteral("MX-700"));
    fn::Tconnectionwiz wiz;
    QString model;
    wiz.OnCameraModel = [&](const QString& m) { model = m; };
    QStringList status, errors;
    QString line;
    WhenModal answer([&](QWidget* dialog) {
        // Return triggers the default "Test All Ports" button. Afterwards focus must be on OKBtn.
        test::pressKey(dialog, Qt::Key_Return); // "Test All Ports"
        status = column(wiz.StatusLabels);
        errors = column(wiz.ErrorLabels);
        line = wiz.Label16->text();
        EXPECT_EQ(dialog->focusWidget(), wiz.OKBtn);
        wiz.OKBtn->click(); // "Use Detected Port"
    });
    QString port;
    ASSERT_TRUE(wiz.Execute(*engine, port));
    EXPECT_EQ(line, QStringLiteral("MX-700 camera found on COM3:"));
    EXPECT_EQ(model, QStringLiteral("MX-700"));
    // COM4: to COM8: stay "Unknown", so testing stops at the port where the camera was found.
    EXPECT_EQ(status, (QStringList{"Port not available", "Port not available", "Camera Connected", "Unknown", "Unknown",
                                   "Unknown", "Unknown", "Unknown"}));
    EXPECT_EQ(errors.mid(0, 3), (QStringList{"Port not found (2)", "Port not found (2)", "No Error"}));
    EXPECT_EQ(port, QStringLiteral("COM3:"));
    EXPECT_EQ(fn::StoredPortName(port), QStringLiteral("COM3:"));
    EXPECT_EQ(fn::PortBoxIndex(port), 2);
    EXPECT_EQ(engine->PortName, QStringLiteral("COM3:"));
    EXPECT_TRUE(engine->Ping());
}

// A port the user may not open reads "Permission denied", its tip and the
// line under the table name the port, the device and what to do; the camera
// on another port is still found.
TEST_F(FnConnectionWizard, APortTheUserCannotOpenSaysPermissionDenied)
{
    start();
    test::RefusedDevices system;
    const QString forbidden = test::refusedDevicePath(QStringLiteral("ttyUSB0"));
    // Opening the refused device fails with EACCES, which the wizard must report as "Permission
    // denied".
    system.refuse(forbidden, EACCES);
    test::mapPort(QStringLiteral("COM2:"), forbidden);
    const QString permission = QStringLiteral(
        "COM2: (%1): permission denied - add your user to the dialout group and log in again").arg(forbidden);
    // The error is tested both with and without a camera. Without one, the line under the table
    // shows the permission message instead of a camera line.
    for (const bool cameraThere : {false, true}) {
        SCOPED_TRACE(cameraThere ? "camera on COM3" : "no camera");
        test::mapPort(QStringLiteral("COM3:"), cameraThere ? sim->devicePath() : missing(3));
        fn::Tconnectionwiz wiz;
        QStringList errors;
        QString tip, line;
        WhenModal answer([&](QWidget* dialog) {
            wiz.Button1->click();
            errors = column(wiz.ErrorLabels);
            tip = wiz.ErrorLabels[1]->toolTip();
            line = wiz.Label16->text();
            test::pressKey(dialog, Qt::Key_Escape);
        });
        QString port;
        wiz.Execute(*engine, port);
        EXPECT_EQ(errors.mid(0, 3), (QStringList{"Port not found (2)", "Permission denied",
                                                 cameraThere ? "No Error" : "Port not found (2)"}));
        EXPECT_EQ(tip, permission);
        EXPECT_EQ(line, cameraThere ? QStringLiteral("DS-7 camera found on COM3:") : permission);
    }
}

// A camera that acknowledges the enquiry but refuses the model command:
// status 9 with its own text, and the wizard goes on to the next port.
TEST_F(FnConnectionWizard, RefusedModelCommandIsStatusNine)
{
    // The camera refuses command code 0x09. COM3: then reads "Model query error", and the
    // remaining ports are still tried.
    start(QStringLiteral("DS-7"), [](fujisim::Faults& f) { f.refusedCodes = {0x09}; });
    fn::Tconnectionwiz wiz;
    QStringList status;
    WhenModal answer([&](QWidget* dialog) {
        wiz.Button1->click();
        status = column(wiz.StatusLabels);
        EXPECT_FALSE(wiz.OKBtn->isEnabled());
        EXPECT_EQ(wiz.Label16->text(), QString());
        test::pressKey(dialog, Qt::Key_Escape);
    });
    // port starts as "junk" to show that a failed Execute clears it, while the engine keeps COM1:.
    QString port = QStringLiteral("junk");
    EXPECT_FALSE(wiz.Execute(*engine, port));
    EXPECT_EQ(status[2], QStringLiteral("Model query error"));
    EXPECT_EQ(status.mid(3), QStringList(5, QStringLiteral("Port not available")));
    EXPECT_EQ(port, QString());
    EXPECT_EQ(engine->PortName, QStringLiteral("COM1:"));
}

// "Cancel" pressed while a port is tested ends the test after that port.
TEST_F(FnConnectionWizard, CancelEndsTheTestBetweenPorts)
{
    start();
    fn::Tconnectionwiz wiz;
    QStringList status;
    WhenModal answer([&](QWidget*) {
        // The queued click runs while the test of the first port is processing events. So only
        // COM1: gets a status, and COM2: and COM3: stay "Unknown".
        QTimer::singleShot(0, wiz.CancelBtn, [&] { wiz.CancelBtn->click(); });
        wiz.Button1->click();
        status = column(wiz.StatusLabels);
    });
    QString port;
    EXPECT_FALSE(wiz.Execute(*engine, port));
    EXPECT_EQ(status.mid(0, 3), (QStringList{"Port not available", "Unknown", "Unknown"}));
    EXPECT_EQ(engine->PortName, QStringLiteral("COM1:"));
}

TEST(FnPortBox, EntryOfAStoredPortName)
{
    // COMn: maps to entry n - 1, and any other name, the empty one included, maps to 0.
    const std::pair<const char*, int> cases[] = {{"COM1:", 0}, {"COM3:", 2}, {"COM8:", 7}, {"COMX:", 0}, {"", 0}};
    for (const auto& [name, index] : cases)
        EXPECT_EQ(fn::PortBoxIndex(QLatin1String(name)), index) << name;
    // StoredPortName keeps only the part before the ":".
    EXPECT_EQ(fn::StoredPortName(QStringLiteral("COM12:x")), QStringLiteral("COM12"));
}

} // namespace
} // namespace lumvane
