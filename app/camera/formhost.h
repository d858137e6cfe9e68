#pragma once
// The main window as the camera panel's host, and the panel's place in it:
// its groups on the camera pages, the window's camera settings controls
// handed to it, and the menu items and buttons of the camera commands
// connected to its handlers.

#include "app/camera/campanel.h"

namespace lumvane {

class TForm1;

class tformcamerahost : public tcamerapanelhost {
public:
    explicit tformcamerahost(TForm1& form) : form_(form) {}

    bool SetBusy(int code) override;
    void ShowProgress(int position, int count, const QString& text) override;
    void SetStatusText(const QString& text) override;
    void ShowFileStatus(const QString& name, qint32 size) override;
    bool StopRequested() const override;
    void ShowSidePage(int number) override;
    int CurrentSidePage() const override;
    void SetSidePanelWidth(bool wide) override;
    bool DiskBrowserShowing() const override;
    void DiskBrowserSelectAll() override;
    void DiskBrowserSelectNone() override;
    void DiskBrowserInvertSelection() override;
    void OpenDiskBrowserItem() override;
    void ControlsToSettings() override;
    JpegImage& NewJpegImage() override;
    void ShowPicture(int kind) override;
    void ShowPreview(const QImage& preview) override;
    void SetPictureKind(int kind) override;
    void WriteCaption(int n) override;
    void CorrectPicture() override;
    QString MakeFileName(int number, int kind, const QString& extension) override;
    void MakeDailyFolder() override;
    void SaveShownPictureAsJpeg(int n) override;
    void SaveThumbnailAsJpeg(int n, const QImage& thumbnail) override;
    bool OverwriteAllowed(const QString& fileName) override;
    void GridRowsChanged(int rows, int visibleRows) override;
    void MovieFetched(const QByteArray& data, const QString& fileName) override;

private:
    TForm1& form_;
};

// Puts the panel's groups on the window's camera pages, hands it the
// window's settings controls and connects the camera commands of the menus,
// the tool bar's button menus and the window's hooks to it.
void PlaceCameraPanel(TForm1& form, tcamerapanel& panel);

} // namespace lumvane
