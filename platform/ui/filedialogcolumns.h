#pragma once
// Qt's own file dialog (the one used where the desktop offers none) opens its
// detail view with the Size, Type and Date Modified columns sized for
// shorter texts than the ones it shows ("15....KiB", "JPE...age"). Installed
// on the application, this filter sizes the columns of every file dialog
// when it is shown and again each time a folder has been read, so that the
// names, sizes, types and dates show whole; the dialog grows to hold them
// where the screen has room.

#include <QObject>

class QFileDialog;

namespace lumvane {

class FileDialogColumns : public QObject {
public:
    explicit FileDialogColumns(QObject* parent = nullptr) : QObject(parent) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Sizes the dialog's columns to what they show now.
    static void Fit(QFileDialog& dialog);
};

} // namespace lumvane
