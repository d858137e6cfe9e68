// The main window's caption commands and the caption written into a picture
// when it comes from the camera or a CAM file.

#include "app/captions/captions.h"
#include "app/plumvane.h"
#include "platform/edition.h"

namespace lumvane {

void TForm1::Captions1Click()
{
    ControlsToSettings();
    Caponpicdlg.Get().Execute(CapData.caption);
}

void TForm1::LumvaneCaptions1Click()
{
    ControlsToSettings();
    Caponpicdlg.Get().Execute(CapData.timedCaption);
}

void TForm1::WritePictureCaption(int number)
{
    if (Edition::isMD())
        return;
    WriteCaption(CurrentJpeg, number, 1, CapData, [this](tcaptionrecord& record) { CaptionPrompt1.Get().Execute(record); });
}

} // namespace lumvane
