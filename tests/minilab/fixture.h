#pragma once
// KX-Lumvane's main window on a simulated classic QV camera on its stored
// port "COM2:", with an output folder and a MiniLab folder of the test's
// own, and what the camera was asked for.

#include "app/minilab/minilab.h"
#include "app/plumvane.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "tests/catdialogs/support.h"
#include "tools/qvsim/qvsim.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace lumvane::test {

class MiniLabWindow {
public:
    // pictures < 0: no camera at all (the port leads nowhere).
    explicit MiniLabWindow(int pictures = 3);
    ~MiniLabWindow();

    // Runs the menu item of that caption (in that menu when one is named).
    void trigger(const QString& caption, const QString& menu = {});
    void setDefaults(std::initializer_list<int> bytes);
    // How often each camera picture was downloaded, and how many thumbnails.
    std::map<int, int> pictureDownloads();
    int thumbnailDownloads();
    // The files below a folder, relative to it, sorted.
    static QStringList filesIn(const QString& folder);
    // The records as stored (after the window closed).
    static kx::tconfigdata storedConfig();
    static kx::textradata storedExtra();

    TestClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0)), 4};
    ScriptedPrompts prompts;
    std::unique_ptr<qvsim::Simulator> sim;
    std::unique_ptr<TForm1> form;
    QString output;  // the output folder, daily folders on
    QString minilab; // a folder for the MiniLab
};

// The nine default bytes as a list.
std::vector<int> defaultBytes(const tminilabdefaults& d);

} // namespace lumvane::test
