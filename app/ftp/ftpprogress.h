#pragma once
// The FTP Progress window: a list of what an upload does, shown at each
// connect (when "Show FTP Progress" is on) and hidden at each hang-up. It
// stays above other windows, so it first comes up in the top right corner of
// the screen, clear of the centred dialogs whose buttons it would otherwise
// cover; "Save" writes the list to a text file.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QListWidget;
class QPushButton;

namespace lumvane {

class TFTPprogress : public QDialog {
public:
    explicit TFTPprogress(QWidget* parent = nullptr);

    // Adds a line unless it equals the last one (each line of a text of
    // several lines on its own).
    void AddLine(const QString& text);
    void Clear();
    QStringList Lines() const;

    void Button1Click(); // Close
    void Button2Click(); // Save
    // The save dialog: the chosen file name, empty when cancelled.
    std::function<QString()> SaveDialog;

    QListWidget* ListBox1;
    QPushButton* Button1; // Close
    QPushButton* Button2; // Save

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool placed_ = false;
};

} // namespace lumvane
