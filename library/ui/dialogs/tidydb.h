#pragma once
// `Ttidydb` ("Compress Properties Database"): removes, drive-wide, the
// properties files of JPG and CAM pictures that are gone. Only a true
// properties file is ever deleted: a name ending in ".KXJ" or ".KXC" and
// the exact size of one. The picture is looked up without regard to case,
// the walk never follows symbolic links nor leaves the drive's file system,
// and only files really deleted are counted.

#include "library/ui/dialogs/dialogkit.h"

namespace lumvane {

class Ttidydb : public TFixedDialog {
public:
    explicit Ttidydb(QWidget* parent = nullptr);

    // Shows the dialog (the drive list is read again).
    void Execute();
    // "Compress": the clean-up of the chosen drive.
    void OKBtnClick();
    // The folder and every folder below it, each ending in "/".
    static void CollectFolders(QStringList& list, const QString& folder);
    // Removes the orphaned properties files of one folder.
    void TidyFolder(const QString& folder);

    int Removed() const { return removed_; }
    bool Running() const { return running_; }

    QLabel* Label1;
    QLabel* Label2;
    TDriveComboBox* DriveComboBox1;
    QLabel* Label3;  // status line
    QLabel* Label4;  // counter line
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    void reject() override;

private:
    void ShowCount();
    int removed_ = 0;
    bool running_ = false;
    bool closePending_ = false;
};

} // namespace lumvane
