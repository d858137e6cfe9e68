#pragma once
// `Toverdeldlg` ("Confirm"): the yes / yes-to-all / no question of the delete,
// copy, move and save loops. Callers ask only while their yes-to-all flag is
// off and act only on OK:
//
//     bool all = false;
//     for (file : files)
//         if (all || confirm.Ask("Do you want to delete ", file, all) == mrOk) ...

#include "library/ui/dialogs/dialogkit.h"

#include <QFrame>

namespace lumvane {

class Toverdeldlg : public TFixedDialog {
public:
    explicit Toverdeldlg(QWidget* parent = nullptr);

    // Shows the two lines; returns mrOk for "Yes" and "Yes to All" (which
    // also sets yesToAll), mrCancel for "No", Escape or closing. In
    // FN-Lumvane a third line warns when the file (the second line) is a
    // picture file as the camera made it.
    int Ask(const QString& firstLine, const QString& secondLine, bool& yesToAll);

    QFrame* Bevel1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QPushButton* OKBtn;
    QPushButton* YesToAllBtn;
    QPushButton* CancelBtn;

private:
    bool yesToAll_ = false;
};

} // namespace lumvane
