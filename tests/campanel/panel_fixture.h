#pragma once
// The camera panel on a simulated camera: a main window stand-in that keeps
// the activity flags, pages, status line and the picture on display and
// saves pictures under generated names; the camera picture list and the
// engine on "COM3:" mapped to the simulator.

#include "app/camera/campanel.h"
#include "app/naming/filenames.h"
#include "app/records/kx_records.h"
#include "camera/qv/qvengine.h"
#include "camera/thumbmanager.h"
#include "library/pixel/jpegimage.h"
#include "library/ui/drawgrid1.h"
#include "platform/clock.h"
#include "tests/campanel/support.h"
#include "tests/qvcommands/fixture.h"
#include "tools/qvsim/cameras.h"
#include "tools/qvsim/qvsim.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace lumvane::test {

class FakeHost : public tcamerapanelhost {
public:
    FakeHost();

    bool SetBusy(int code) override;
    void ShowProgress(int position, int count, const QString& text) override;
    void SetStatusText(const QString& text) override { status = text; }
    void ShowFileStatus(const QString& name, qint32 size) override { fileStatus = QStringLiteral("%1 %2").arg(name).arg(size); }
    bool StopRequested() const override { return stop; }
    void ShowSidePage(int number) override { page = number; }
    int CurrentSidePage() const override { return page; }
    void SetSidePanelWidth(bool wide) override { this->wide = wide; }
    bool DiskBrowserShowing() const override { return false; }
    void DiskBrowserSelectAll() override {}
    void DiskBrowserSelectNone() override {}
    void DiskBrowserInvertSelection() override {}
    void OpenDiskBrowserItem() override {}
    void ControlsToSettings() override {}
    JpegImage& NewJpegImage() override;
    void ShowPicture(int kind) override { shownKinds.push_back(kind); }
    void ShowPreview(const QImage& preview) override;
    void SetPictureKind(int kind) override { pictureKind = kind; }
    QString MakeFileName(int number, int kind, const QString& extension) override;
    void MakeDailyFolder() override { namer.MakeDailyFolder(); }
    void SaveShownPictureAsJpeg(int n) override;
    void SaveThumbnailAsJpeg(int n, const QImage&) override { savedThumbnails.push_back(n); }

    kx::tconfigdata config;
    kx::tftpconfigdata ftpConfig;
    kx::textradata extra;
    kx::tcontactdata contact;
    kx::tautocapturedata autoCapture;
    tfilenamer namer;
    qint32 cameraPictureCount = 0;
    std::array<u8, 301> cameraSelection{};
    qint32 currentCameraPicture = 0;
    tcamerapanelfields fields() { return {config, ftpConfig, extra, contact, cameraPictureCount, cameraSelection, currentCameraPicture}; }

    std::array<bool, 8> flags{};
    bool stop = false;
    int page = 0;
    bool wide = false;
    QString status;
    QString fileStatus;
    std::vector<int> progress;
    QStringList progressTexts;
    std::vector<int> shownKinds;
    int pictureKind = 0;
    int previews = 0;
    JpegImage current;
    std::vector<int> savedThumbnails;
};

// The commands fixture's camera and engine, with the panel on them.
class PanelTest : public QvCameraTest {
protected:
    void TearDown() override;

    // The camera of the kind (its store changed by setup) on "COM3:", the
    // engine on it with 4096-byte blocks, the list and the panel.
    void start(qvsim::ModelKind kind, const std::function<void(qvsim::CameraState&)>& setup = {});
    // The camera's state once it has dealt with what the host sent.
    qvsim::CameraState state();
    // Clicks picture n's cell with the modifiers.
    void click(int n, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    std::vector<int> selection() const;
    // The grid as drawn.
    QImage gridImage();

    FakeHost host;
    std::unique_ptr<tthumbmanager> list;
    std::unique_ptr<tcamerapanel> panel;
    QString output;
};

// n classic pictures made by the test-data generator.
std::vector<qvsim::Picture> classicPictures(int n);

} // namespace lumvane::test
