#pragma once
// `Tdefineor` ("Define Orientation"): stores the orientation of CAM pictures
// in their properties files, for the selected CAM pictures at once or for one
// file.

#include "library/ui/dialogs/dialogkit.h"

#include <QFrame>

namespace lumvane {

class tdiskthumbmanager;

class Tdefineor : public TFixedDialog {
public:
    explicit Tdefineor(QWidget* parent = nullptr);

    // One orientation for every selected CAM picture of the browser.
    void ExecuteForSelection(const tdiskthumbmanager& browser);
    // One orientation for every CAM picture of camFiles (the browser's
    // selected CAM files, in item order). None: a warning and nothing else.
    void ExecuteForSelection(const QStringList& camFiles);
    // True when the file's stored orientation was changed.
    bool ExecuteForFile(const QString& path);
    // Loads the picture's properties, sets the orientation, saves.
    static void SetOrientation(const QString& path, int orientation);

    QFrame* Bevel1;
    QLabel* Label1;
    QLabel* Label2;
    QComboBox* ComboBox1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};

// The four choices of an orientation list, index = `tpictureorientation`.
QStringList OrientationNames();

} // namespace lumvane
