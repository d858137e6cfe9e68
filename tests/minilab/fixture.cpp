/*
 * Builds a KX-Lumvane main window whose port "COM2:" leads either to a simulated camera holding a
 * chosen number of pictures or, for a negative count, to a path with no device. The window's
 * output folder is a fresh folder with daily folders on and JPEG and CAM saving off. Helpers count
 * what the simulator was sent, write the nine MiniLab default bytes and read stored records back
 * through tregconfig.
 */
#include "tests/minilab/fixture.h"

#include "app/regconfig.h"
#include "tests/camera-link/link_fixture.h"
#include "tests/support/helpers.h"
#include "tests/support/test_env.h"
#include "tools/qvsim/cameras.h"

#include <QAction>
#include <QDir>

#include <cstring>

namespace lumvane::test {

MiniLabWindow::MiniLabWindow(int pictures)
{
    if (pictures >= 0) {
        sim = std::make_unique<qvsim::Simulator>();
        EXPECT_FALSE(sim->devicePath().isEmpty());
        qvsim::storeOf(*sim).with([pictures](qvsim::CameraState& s) {
            s.timeScale = 4;
            s.pictures.clear();
            for (int i = 0; i < pictures; ++i)
                s.pictures.push_back(qvsim::classicPicture(i % 2 == 1, 300 + i));
        });
        mapPort(QStringLiteral("COM2:"), sim->devicePath());
    } else {
        mapPort(QStringLiteral("COM2:"), QDir::tempPath() + QStringLiteral("/no-such-camera-device"));
    }
    output = freshDir(QStringLiteral("pictures"));
    minilab = freshDir(QStringLiteral("minilab"));
    // The form is created only after the port mapping and the folders exist. The settings below
    // are pushed into its controls before it is shown.
    form = std::make_unique<TForm1>();
    form->InitMainWindow({});
    form->ConfigData.outputFolder.set(output);
    form->ConfigData.dailyFolder = 1;
    form->ConfigData.saveJpeg = 0;
    form->ConfigData.saveCam = 0;
    form->SettingsToControls();
    form->show();
}

MiniLabWindow::~MiniLabWindow()
{
    // The window is destroyed before the simulated camera it talks to.
    form.reset();
    sim.reset();
}

void MiniLabWindow::trigger(const QString& caption, const QString& menu)
{
    for (QAction* a : form->findChildren<QAction*>())
        if (a->text() == caption && (menu.isEmpty() || a->parent()->objectName() == menu)) {
            a->trigger();
            return;
        }
    ADD_FAILURE() << "no menu item " << caption.toStdString();
}

// Values fill the bytes in order, and fewer than nine leave the rest zero.
void MiniLabWindow::setDefaults(std::initializer_list<int> bytes)
{
    u8 raw[9] = {};
    int i = 0;
    for (int b : bytes)
        raw[i++] = static_cast<u8>(b);
    std::memcpy(&form->ConfigData.minilab, raw, sizeof raw);
}

std::map<int, int> MiniLabWindow::pictureDownloads()
{
    sim->settle();
    std::map<int, int> out;
    for (const QByteArray& c : sim->commands())
        if (c.startsWith("DA") && c.size() >= 3)
            ++out[static_cast<quint8>(c[2])];
    return out;
}

int MiniLabWindow::thumbnailDownloads()
{
    // Waits for the simulator to settle so the command list is complete before counting.
    sim->settle();
    int n = 0;
    // Counts only commands that are exactly "MK".
    for (const QByteArray& c : sim->commands())
        n += c == "MK";
    return n;
}

QStringList MiniLabWindow::filesIn(const QString& folder) { return filesBelow(folder); }

kx::tconfigdata MiniLabWindow::storedConfig()
{
    // A fresh tregconfig reads what was stored, not the form's copy in memory.
    tregconfig reg;
    kx::tconfigdata c{};
    reg.ReadConfig(c);
    return c;
}

kx::textradata MiniLabWindow::storedExtra()
{
    tregconfig reg;
    kx::textradata e{};
    reg.ReadExtra(e);
    return e;
}

std::vector<int> defaultBytes(const tminilabdefaults& d)
{
    u8 raw[9];
    std::memcpy(raw, &d, sizeof raw);
    return std::vector<int>(raw, raw + 9);
}

} // namespace lumvane::test
