#pragma once
// `Trenamedlg` ("Rename File"): renames one picture together with its
// properties file. The new name may lie in another folder of the same
// volume. Neither the picture nor a properties file is ever replaced: a
// name that is taken (in any case) fails like any other rename.

#include "library/ui/dialogs/dialogkit.h"

#include <QFrame>
#include <QLineEdit>

namespace lumvane {

class Trenamedlg : public TFixedDialog {
public:
    explicit Trenamedlg(QWidget* parent = nullptr);

    // Asks for the new name of path. Returns mrOk after a rename (path then
    // holds the new name), mrSkip for "Skip" or an unchanged name, mrCancel
    // for "Cancel" or Escape. A failed rename raises
    // Unable to rename "old" to "new" and changes nothing.
    int Execute(QString& path);

    // The rename itself (picture, then its properties file, if any). With
    // keepExtension a picture is never given another extension, so its
    // properties file is never left behind under the old name: such a name
    // is refused before anything moves ("File is not a JPG, CAM or AVI"
    // for a name that can have no properties file).
    static void RenameWithProperties(const QString& from, const QString& to, bool keepExtension = false);

    // Refuse new names with another extension (MD-Lumvane).
    bool KeepExtension = false;

    QFrame* Bevel1;
    QLineEdit* Edit1;
    QPushButton* OKBtn;
    QPushButton* SkipBtn;
    QPushButton* CancelBtn;
};

} // namespace lumvane
