/*
 * Tests the Connection Wizard and the port error texts against mapped COM names. Each test maps
 * COM names to the simulator's device, to paths that don't exist, or to devices the user may not
 * open, then runs Tconnectionwiz::Execute with a WhenModal callback that presses buttons from
 * inside the dialog's event loop. The callback copies the status, error and tooltip columns while
 * the dialog is up. After Execute returns, the test checks its result, the port string handed back
 * and the engine's port.
 */
#include <gtest/gtest.h>

#include "app/camera/connectionwiz.h"
#include "camera/qv/qvengine.h"
#include "platform/ports.h"
#include "tests/camera-link/link_fixture.h"
#include "tests/campanel/support.h"
#include "tools/qvsim/qvsim.h"

#include <QTimer>

#include <cerrno>

namespace lumvane {
namespace {

using test::BarePty;
using test::WhenModal;

// Reads the eight label texts in table order, one per port from COM1 to COM8.
QStringList column(const std::array<QLabel*, 8>& labels)
{
    QStringList out;
    for (QLabel* l : labels)
        out << l->text();
    return out;
}

TEST(PortErrorText, TableOfCodes)
{
    // Codes 2, 3, 6 and 31 read as not found, 21 as not ready and 5 as already open; codes without
    // a text, such as 1 and 87, show the number.
    const std::pair<int, const char*> cases[] = {
        {0, "No Error"},           {2, "Port not found (2)"},  {3, "Port not found (3)"},
        {5, "Already Open"},       {6, "Port not found (6)"},  {21, "Port not ready (21)"},
        {31, "Port not found (31)"}, {87, "Win32 code 87"},    {1, "Win32 code 1"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(PortErrorText(code), QLatin1String(text)) << code;
}

// COM1 and COM2 lead nowhere, the camera is on COM3.
TEST(ConnectionWizard, FindsTheCameraOnTheThirdPortAndKeepsIt)
{
    qvsim::Simulator sim;
    // An empty device path means the simulator failed to start, and its error is printed.
    ASSERT_FALSE(sim.devicePath().isEmpty()) << sim.error().toStdString();
    test::mapPort(QStringLiteral("COM1:"), test::missingDevice(1));
    test::mapPort(QStringLiteral("COM2:"), test::missingDevice(2));
    test::mapPort(QStringLiteral("COM3:"), sim.devicePath());
    // The engine starts on COM1, which leads nowhere, so ending on COM3 shows that the wizard
    // moved it.
    tqvProtocolEngine engine(QStringLiteral("COM1:"), false);

    Tconnectionwiz wiz;
    QStringList status, errors;
    QString found;
    // Starts true, so the check below fails unless the callback records the real state.
    bool okEnabledBefore = true;
    WhenModal answer([&](QWidget* dialog) {
        okEnabledBefore = wiz.OKBtn->isEnabled();
        EXPECT_EQ(dialog->focusWidget(), wiz.Button1);
        test::pressKey(dialog, Qt::Key_Return); // "Test All Ports" has the focus
        status = column(wiz.StatusLabels);
        errors = column(wiz.ErrorLabels);
        found = wiz.Label16->text();
        EXPECT_TRUE(wiz.OKBtn->isEnabled());
        // Only the found port's status cell is bold; its port label stays plain.
        EXPECT_TRUE(wiz.StatusLabels[2]->font().bold());
        EXPECT_FALSE(wiz.StatusLabels[0]->font().bold());
        EXPECT_FALSE(wiz.PortLabels[2]->font().bold());
        EXPECT_EQ(dialog->focusWidget(), wiz.OKBtn);
        test::pressKey(dialog, Qt::Key_Return); // "Use Detected Port"
    });
    // The junk value checks that Execute overwrites the port string.
    QString port = QStringLiteral("junk");
    EXPECT_TRUE(wiz.Execute(engine, port));
    EXPECT_TRUE(answer.ran);
    EXPECT_FALSE(okEnabledBefore);
    // Ports after COM3 stay Unknown because the scan stops at the first camera; missing paths give
    // code 2.
    EXPECT_EQ(status, (QStringList{"Port not available", "Port not available", "Camera Connected", "Unknown", "Unknown",
                                   "Unknown", "Unknown", "Unknown"}));
    EXPECT_EQ(errors, (QStringList{"Port not found (2)", "Port not found (2)", "No Error", "", "", "", "", ""}));
    EXPECT_EQ(found, QStringLiteral("Camera found on COM3:"));
    EXPECT_EQ(port, QStringLiteral("COM3:"));
    EXPECT_EQ(engine.PortName, QStringLiteral("COM3:"));
    // The engine is left on COM3 and answers a ping.
    EXPECT_TRUE(engine.Ping());
}

TEST(ConnectionWizard, NoCameraAnywhereLeavesTheOldPort)
{
    // All eight ports lead nowhere.
    for (int k = 1; k <= 8; ++k)
        test::mapPort(QStringLiteral("COM%1:").arg(k), test::missingDevice(k));
    tqvProtocolEngine engine(QStringLiteral("COM2:"), false);

    Tconnectionwiz wiz;
    QStringList status;
    WhenModal answer([&](QWidget* dialog) {
        wiz.Button1->click();
        status = column(wiz.StatusLabels);
        EXPECT_FALSE(wiz.OKBtn->isEnabled());
        EXPECT_EQ(wiz.Label16->text(), QString());
        // Escape closes the dialog without choosing a port.
        test::pressKey(dialog, Qt::Key_Escape);
    });
    QString port = QStringLiteral("junk");
    EXPECT_FALSE(wiz.Execute(engine, port));
    EXPECT_EQ(status, QStringList(8, QStringLiteral("Port not available")));
    // A failed run empties the port string and leaves the engine on COM2.
    EXPECT_EQ(port, QString());
    EXPECT_EQ(engine.PortName, QStringLiteral("COM2:"));
}

// A port the user may not open reads "Permission denied" rather than
// "Already Open"; each failing row's tip names the port, the device and what
// to do, and the line under the table explains the permission when no
// camera answers.
TEST(ConnectionWizard, PortsTheUserCannotOpenSayWhatToDo)
{
    test::RefusedDevices system;
    const QString forbidden = test::refusedDevicePath(QStringLiteral("ttyUSB0"));
    system.refuse(forbidden, EACCES);
    const QString missing = test::missingDevice(2);
    const QString permission = QStringLiteral(
        "COM1: (%1): permission denied - add your user to the dialout group and log in again").arg(forbidden);
    const QString notThere =
        QStringLiteral("COM2: is mapped to %1, which does not exist - map it in %2").arg(missing, ports::mapFile());
    qvsim::Simulator sim;
    BarePty busy;
    // COM4 is opened here through holder on a bare pseudo-terminal, so the wizard finds it in use
    // and reports Already Open.
    tcommparams held = DefaultCommParams;
    held.PortName = QStringLiteral("COM4:");
    test::mapPort(QStringLiteral("COM4:"), busy.path());
    tcomport holder(held);
    holder.Open();
    ASSERT_TRUE(holder.IsOpen());
    test::mapPort(QStringLiteral("COM1:"), forbidden);
    test::mapPort(QStringLiteral("COM2:"), missing);

    // Two runs share the setup and differ only in where COM3 leads: to the simulator, or to a
    // missing path.
    const struct {
        const char* what;
        QString com3; // where COM3: leads
        QStringList errors;
        QStringList tips;
        QString below;
    } cases[] = {
        {"camera on COM3", sim.devicePath(), {"Permission denied", "Port not found (2)", "No Error", "", "", "", "", ""},
         {permission, notThere, "", "", "", "", "", ""}, QStringLiteral("Camera found on COM3:")},
        {"no camera", test::missingDevice(3),
         {"Permission denied", "Port not found (2)", "Port not found (2)", "Already Open", "Port not found (2)",
          "Port not found (2)", "Port not found (2)", "Port not found (2)"},
         {}, permission},
    };
    // COM5 to COM8 lead nowhere in both runs.
    for (int k = 5; k <= 8; ++k)
        test::mapPort(QStringLiteral("COM%1:").arg(k), test::missingDevice(k));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::mapPort(QStringLiteral("COM3:"), c.com3);
        // Each row gets its own engine and wizard, so nothing carries over between rows.
        tqvProtocolEngine engine(QStringLiteral("COM1:"), false);
        Tconnectionwiz wiz;
        QStringList status, errors, tips;
        QString below;
        WhenModal answer([&](QWidget* dialog) {
            wiz.Button1->click();
            status = column(wiz.StatusLabels);
            errors = column(wiz.ErrorLabels);
            for (QLabel* l : wiz.ErrorLabels)
                tips << l->toolTip();
            below = wiz.Label16->text();
            test::pressKey(dialog, Qt::Key_Escape);
        });
        QString port;
        // The result is not checked, since both runs end with Escape.
        wiz.Execute(engine, port);
        EXPECT_EQ(status.mid(0, 2), (QStringList{"Port not available", "Port not available"}));
        EXPECT_EQ(errors, c.errors);
        // The no-camera row leaves tips empty and checks only the first four: COM3's tip names its
        // missing path, and COM4's Already Open has no tip.
        if (!c.tips.isEmpty())
            EXPECT_EQ(tips, c.tips);
        else
            EXPECT_EQ(tips.mid(0, 4), (QStringList{permission, notThere,
                                                   QStringLiteral("COM3: is mapped to %1, which does not exist - map it in %2")
                                                       .arg(test::missingDevice(3), ports::mapFile()),
                                                   ""}));
        // Below the table comes the found port, or the permission explanation when no camera
        // answers.
        EXPECT_EQ(below, c.below);
    }
}

// Cancel is noticed between two ports: the port in hand completes, no
// further port is tried and the engine goes back to its port.
TEST(ConnectionWizard, CancelStopsAfterThePortInHand)
{
    qvsim::Simulator sim;
    test::mapPort(QStringLiteral("COM1:"), test::missingDevice(1));
    test::mapPort(QStringLiteral("COM2:"), test::missingDevice(2));
    test::mapPort(QStringLiteral("COM3:"), sim.devicePath());
    tqvProtocolEngine engine(QStringLiteral("COM3:"), false);

    Tconnectionwiz wiz;
    QStringList status;
    WhenModal answer([&](QWidget*) {
        // The cancel click is queued before the scan starts, so it runs from the event loop the
        // scan enters while on COM1; COM1 completes, and COM2 and COM3 stay Unknown.
        QTimer::singleShot(0, wiz.CancelBtn, [&] { wiz.CancelBtn->click(); });
        wiz.Button1->click();
        status = column(wiz.StatusLabels);
    });
    QString port;
    // Cancel returns false, and the engine goes back to COM3 and still answers.
    EXPECT_FALSE(wiz.Execute(engine, port));
    EXPECT_EQ(status.mid(0, 3), (QStringList{"Port not available", "Unknown", "Unknown"}));
    EXPECT_EQ(engine.PortName, QStringLiteral("COM3:"));
    EXPECT_TRUE(engine.Ping());
}

// A second run starts from a clean table.
TEST(ConnectionWizard, EachRunStartsClean)
{
    qvsim::Simulator sim;
    // COM1 leads to the simulator.
    test::mapPort(QStringLiteral("COM1:"), sim.devicePath());
    tqvProtocolEngine engine(QStringLiteral("COM1:"), false);
    Tconnectionwiz wiz;
    {
        WhenModal answer([&](QWidget*) {
            wiz.Button1->click();
            wiz.OKBtn->click();
        });
        QString port;
        // The first run picks COM1.
        ASSERT_TRUE(wiz.Execute(engine, port));
        EXPECT_EQ(port, QStringLiteral("COM1:"));
    }
    WhenModal answer([&](QWidget*) {
        // Before anything is pressed, the second run must show an Unknown table with no errors, OK
        // disabled and no found text.
        EXPECT_EQ(column(wiz.StatusLabels), QStringList(8, QStringLiteral("Unknown")));
        EXPECT_EQ(column(wiz.ErrorLabels), QStringList(8, QString()));
        EXPECT_FALSE(wiz.OKBtn->isEnabled());
        EXPECT_EQ(wiz.Label16->text(), QString());
        wiz.CancelBtn->click();
    });
    QString port;
    EXPECT_FALSE(wiz.Execute(engine, port));
    EXPECT_EQ(engine.PortName, QStringLiteral("COM1:"));
}

} // namespace
} // namespace lumvane
