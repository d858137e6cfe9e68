#pragma once
// `Teditpicprop` ("Picture Properties"): shows and edits the properties of
// the browser's current picture (title, description, keywords and, for a
// CAM picture, its orientation) beside its thumbnail, kind, size and file
// name (MD-Lumvane adds the file's date and time). Every run reloads the
// properties file; only OK writes it.

#include "library/ui/dialogs/dialogkit.h"

#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace lumvane {

class tdiskthumbmanager;

// What the dialog shows of the browser's current item.
struct CurrentItemInfo {
    QString path;          // full path of a CAM, JPG or AVI file
    int kind = -1;         // `tdiskitemkind` code of the current edition
    QImage thumbnail;      // the made thumbnail or its kind's placeholder
    int camQuality = 0;    // CAM: 0 not known yet, 1 normal, 2 fine
    int pictureWidth = 0;  // JPG: known when the thumbnail was decoded, else 0
    int pictureHeight = 0;
    qint64 fileSize = 0;
};

// What the browser knows of its current item.
CurrentItemInfo CurrentItemOf(const tdiskthumbmanager& browser);

class Teditpicprop : public TFixedDialog {
public:
    explicit Teditpicprop(QWidget* parent = nullptr);

    // Edits the properties of the browser's current item (the caller has
    // made sure there is one and that it is a CAM, JPG or AVI file).
    void Execute(const tdiskthumbmanager& browser);
    // The same for an item described directly; the file is written only on OK.
    void Execute(const CurrentItemInfo& item);
    // "Clear": empties title, description and keywords, orientation Normal.
    void Button3Click();

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QLabel* Image1;
    QLabel* Image2;
    QLabel* Image3;
    QLabel* Label1;      // "Title : "
    QLineEdit* Edit1;    // title
    QLabel* Label2;      // "Orientation : "
    QComboBox* ComboBox1;
    QLabel* Label3;      // kind line, left
    QLabel* Label4;      // kind line, right: size or CAM mode
    QLabel* Label5;      // "Filename : "
    QLabel* Label6;      // the full path
    QLabel* Label7;      // "Size : "
    QLabel* Label8;      // the file size
    QLabel* Label9;      // "Date : " and the file's date (MD-Lumvane)
    QLabel* Label10;     // "Time :" and the file's time (MD-Lumvane)
    QPlainTextEdit* Memo1;  // description
    QPlainTextEdit* Memo2;  // keywords
    QPushButton* Button1;   // OK
    QPushButton* Button3;   // Clear
    QPushButton* Button2;   // Cancel
};

} // namespace lumvane
