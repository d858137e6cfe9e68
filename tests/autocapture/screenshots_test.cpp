// Pictures of the AutoCapture page and its settings dialogs as a user sees
// them: run with LUMVANE_SCREENSHOTS=<folder> and QT_QPA_PLATFORM=xcb under
// Xvfb. Skipped otherwise.

#include "app/autocapture/autocapsettings.h"
#include "platform/drivemap.h"
#include "tests/catdialogs/support.h"
#include "tests/mainpages/fixtures.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace lumvane::test {
namespace {

// Joins the folder from LUMVANE_SCREENSHOTS with the name and ".png"; the test checks the variable
// is set before any shot is taken.
QString shotFile(const QString& name) { return qEnvironmentVariable("LUMVANE_SCREENSHOTS") + "/" + name + ".png"; }

void shootScreen(const QString& name)
{
    // Pending events are processed first so the window is painted before the whole root window is
    // grabbed by the external import command; QProcess::execute blocks until it exits.
    QApplication::processEvents();
    QProcess::execute("import", {"-window", "root", shotFile(name)});
}

TEST(AutoCaptureScreenshots, PageAfterACardImportAndBothDialogs)
{
    if (qEnvironmentVariableIsEmpty("LUMVANE_SCREENSHOTS"))
        GTEST_SKIP() << "set LUMVANE_SCREENSHOTS to a folder to take them";
    QDir().mkpath(qEnvironmentVariable("LUMVANE_SCREENSHOTS"));
    const QString card = freshDir(QStringLiteral("CARD")) + QLatin1Char('/');
    const QString out = freshDir(QStringLiteral("Pictures")) + QLatin1Char('/');
    for (int i = 1; i <= 3; ++i)
        writeJpeg(QStringLiteral("%1DCIM/100CASIO/CIMG%2.JPG").arg(card).arg(i, 4, 10, QLatin1Char('0')), 640, 480);
    writeFile(drives::mapFile(), ("E:=" + card + "\n").toUtf8());

    ShownMainWindow f;
    f.form.resize(1000, 700);
    f.form.AutoCaptureData.drive = 5;
    f.form.ConfigData.outputFolder.set(out);
    f.form.SettingsToControls();
    f.form.RadioButton18->setChecked(true);
    // The card run finishes inside this call, so the first shot shows the page after a
    // three-picture import.
    f.form.StartAutoCapture1Click();
    shootScreen(QStringLiteral("autocapture-page"));

    {
        // The callback gets the dialog opened by Button12Click, shoots it and clicks Cancel so the
        // modal call can return; the braces confine each WhenModal to one dialog.
        WhenModal modal([&](QWidget* d) {
            shootScreen(QStringLiteral("autocapture-card-settings"));
            static_cast<Tusbautocapsettings*>(d)->CancelBtn->click();
        });
        f.form.Button12Click();
    }
    // With RadioButton17 checked, the same button opens the serial settings dialog instead of the
    // card one, as the cast in the second callback shows.
    f.form.RadioButton17->setChecked(true);
    {
        WhenModal modal([&](QWidget* d) {
            shootScreen(QStringLiteral("autocapture-serial-settings"));
            static_cast<Tautocapturesettings*>(d)->CancelBtn->click();
        });
        f.form.Button12Click();
    }
    QFile::remove(drives::mapFile());
}

} // namespace
} // namespace lumvane::test
