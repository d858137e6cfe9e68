#pragma once
// The main window shown on a folder of generated pictures with properties
// files, its message boxes answered by script, and helpers to pick entries
// in its browser grid and to answer its modal dialogs one after another.

#include "app/browser/diskcommands.h"
#include "app/plumvane.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/prompt.h"
#include "tests/catdialogs/support.h"

#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

namespace lumvane::test {

// Answers the modal dialogs that come up, one action each, in order. Each
// action must close its dialog. A dialog beyond the list fails the test and
// is closed.
class ModalAnswers {
public:
    explicit ModalAnswers(std::vector<std::function<void(QWidget* dialog)>> actions);
    size_t answered() const { return next_; }

private:
    std::vector<std::function<void(QWidget*)>> actions_;
    size_t next_ = 0;
    bool busy_ = false;
    QTimer timer_;
};

// Presses the button of the dialog's component name.
std::function<void(QWidget*)> press(const char* button);

class BrowserWindow {
public:
    // root holds a.jpg ("Alpha"), b.jpg, c.cam ("Gamma", turned clockwise),
    // d.jpg, the empty folder "empty" and the folder "full" holding x.jpg.
    BrowserWindow();
    ~BrowserWindow();

    // Chooses the folder in the folder tree.
    void showInTree(const QString& folder);
    // The browser's 1-based index of the entry of that file name (0: none).
    int indexOf(const QString& name) const;
    // Clicks the entry (Ctrl adds it to the selection).
    void click(const QString& name, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Exactly these entries selected.
    void select(const QStringList& names);
    QStringList listed() const;
    QString treeFolder() const;
    tdiskcommands& commands() { return *form.DiskCommands; }
    tdiskthumbmanager& browser() { return *form.DiskManager; }

    ScriptedPrompts prompts;
    TForm1 form;
    QString root;
    // Every Confirm question as "first|second"; answered from confirmAnswers
    // ('y' Yes, 'a' Yes to All, 'n' No; none left: No).
    QStringList questions;
    QString confirmAnswers;
};

} // namespace lumvane::test
