#include <gtest/gtest.h>

#include "tests/campanel/panel_fixture.h"

#include "tests/support/test_env.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace lumvane::test {

// ---- main window stand-in ----

FakeHost::FakeHost()
    : config(kx::defaultConfigData()), ftpConfig(kx::defaultFtpConfigData()), extra(kx::defaultExtraData()),
      contact(kx::defaultContactData()), autoCapture(kx::defaultAutoCaptureData()), namer(config, extra, autoCapture)
{
}

bool FakeHost::SetBusy(int code)
{
    // QueryIdle only asks: true when none of the first six flags is set.
    if (code == QueryIdle)
        return std::none_of(flags.begin(), flags.begin() + 6, [](bool f) { return f; });
    // Other codes come in pairs on one flag: an even code claims flag code/2 and the next odd code
    // releases it, so 4 claims flag 2 and 5 frees it.
    const size_t flag = static_cast<size_t>(code / 2);
    if (code % 2 == 1) {
        flags[flag] = false;
        return false;
    }
    // A claim fails while any flag is held, its own included, and leaves the busy text in status.
    if (std::any_of(flags.begin(), flags.begin() + 6, [](bool f) { return f; })) {
        status = QStringLiteral(" Program is busy");
        return false;
    }
    flags[flag] = true;
    // Each successful claim clears a stop left over from the last job.
    stop = false;
    return true;
}

void FakeHost::ShowProgress(int position, int count, const QString& text)
{
    progress.push_back(position);
    if (!text.isEmpty())
        progressTexts << (count > 0 ? QStringLiteral("%1 %2").arg(text).arg(count) : text);
}

JpegImage& FakeHost::NewJpegImage()
{
    current = JpegImage();
    return current;
}

void FakeHost::ShowPreview(const QImage& preview)
{
    // The preview replaces the current picture through NewJpegImage, and previews counts the
    // calls.
    NewJpegImage().setBitmap(preview);
    ++previews;
}

QString FakeHost::MakeFileName(int number, int kind, const QString& extension)
{
    return namer.MakeFileName(number, static_cast<uint8_t>(kind), extension);
}

void FakeHost::SaveShownPictureAsJpeg(int n)
{
    const QFileInfo name(MakeFileName(n, 0, QStringLiteral("JPG")));
    // The file name is lower-cased but the folder is kept as MakeFileName gives it.
    current.saveToFile(name.path() + QLatin1Char('/') + name.fileName().toLower());
}

// ---- fixture ----

void PanelTest::TearDown()
{
    // The panel goes before the list it is attached to, and both before the base teardown.
    panel.reset();
    list.reset();
    QvCameraTest::TearDown();
}

void PanelTest::start(qvsim::ModelKind kind, const std::function<void(qvsim::CameraState&)>& setup)
{
    QvCameraTest::start(kind, setup);
    // Without an engine there is nothing to attach the list and panel to.
    if (!engine)
        return;
    engine->SetFastSpeedIndex(LinkSpeedIndex);
    engine->OnProgress = nullptr;
    list = std::make_unique<tthumbmanager>(*engine, host.config.cacheFolder);
    output = freshDir(QStringLiteral("out"));
    host.config.outputFolder.set(output);
    host.config.portName.set(QStringLiteral("COM3:"));
    panel = std::make_unique<tcamerapanel>(host, host.fields());
    panel->Attach(engine.get(), list.get());
    panel->SettingsToControls();
    // Shown at a fixed size so the grid has cell geometry for click and gridImage.
    panel->ThumbnailPage->resize(140, 300);
    panel->ThumbnailPage->show();
}

qvsim::CameraState PanelTest::state()
{
    sim->settle();
    return QvCameraTest::state();
}

void PanelTest::click(int n, Qt::KeyboardModifiers modifiers)
{
    const QRect cell = panel->DrawGrid11->CellRect((n - 1) % 2, (n - 1) / 2);
    QTest::mouseClick(panel->DrawGrid11->viewport(), Qt::LeftButton, modifiers, cell.center());
}

std::vector<int> PanelTest::selection() const
{
    std::vector<int> out;
    // Picture numbers run 1 to 300; index 0 is never read.
    for (int n = 1; n <= 300; ++n)
        if (panel->CameraSelection[static_cast<size_t>(n)])
            out.push_back(n);
    return out;
}

QImage PanelTest::gridImage() { return panel->DrawGrid11->viewport()->grab().toImage(); }

std::vector<qvsim::Picture> classicPictures(int n)
{
    std::vector<qvsim::Picture> out;
    for (int i = 0; i < n; ++i)
        out.push_back(qvsim::classicPicture(i % 2 == 1, 100 + i));
    return out;
}

} // namespace lumvane::test
