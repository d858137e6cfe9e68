#pragma once
// `Tdeleteempty` ("Delete Empty Folders"): removes the empty folders directly
// inside a chosen folder. Only one level is looked at, hidden folders are
// left alone, and nothing outside the chosen folder is ever touched. The
// root of a drive (and an empty box) is refused.

#include "library/ui/dialogs/dialogkit.h"

#include <QLineEdit>

#include <functional>

namespace lumvane {

class Tdeleteempty : public TFixedDialog {
public:
    explicit Tdeleteempty(QWidget* parent = nullptr);

    // Shows the dialog modally on folder.
    void Execute(const QString& folder);
    // ">": the folder chooser; the chosen folder replaces the box's text.
    void SpeedButton1Click();
    // "Remove": removes the empty subfolders of the box's folder.
    void Button1Click();

    int Deleted() const { return deleted_; }
    int Skipped() const { return skipped_; }

    // The folder chooser (tests put their own here): returns the chosen
    // folder, empty when cancelled.
    std::function<QString(const QString& start)> ChooseFolder;

    QLabel* Label1;        // what the dialog does, then the result
    QLineEdit* Edit1;      // the folder
    QPushButton* SpeedButton1;  // ">"
    QPushButton* Button1;  // Remove
    QPushButton* Button2;  // Close

private:
    void setFolder(const QString& folder);
    int deleted_ = 0;
    int skipped_ = 0;
};

} // namespace lumvane
