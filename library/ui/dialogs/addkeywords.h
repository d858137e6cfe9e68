#pragma once
// `Taddkeywords` ("Add Keywords to Selected Pictures"): adds the same
// keywords to every selected picture at once.

#include "library/ui/dialogs/dialogkit.h"

#include <QGroupBox>
#include <QPlainTextEdit>

namespace lumvane {

class tdiskthumbmanager;

class Taddkeywords : public TFixedDialog {
public:
    explicit Taddkeywords(QWidget* parent = nullptr);

    // Asks for keywords and adds them to the browser's selected CAM and JPG
    // pictures (the caller has made sure something is selected).
    void Execute(const tdiskthumbmanager& browser);
    // selectedCount: the browser's selected pictures and movies (shown in
    // the top line); files: the selected CAM and JPG pictures in item order,
    // which get the keywords on "Add".
    void Execute(int selectedCount, const QStringList& files);
    // After an import: asks for keywords for the files just captured
    // (pictures and movies, in list order) under the title "Add Keywords to
    // Captured Pictures", and adds them to each on "Add".
    void AddKeywordsToFiles(const QStringList& files);
    // Adds every line of the keyword box to the picture's keywords.
    void AddKeywordsTo(const QString& path);

    QLabel* Label1;
    QGroupBox* GroupBox1;
    QPlainTextEdit* Memo1;
    QPushButton* Button1;  // Add
    QPushButton* Button2;  // Cancel

private:
    void run(const QString& topLine, const QStringList& files);
};

} // namespace lumvane
