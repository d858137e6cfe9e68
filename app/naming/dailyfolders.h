#pragma once
// The folder part of the serial editions' generated names: the output folder
// of the settings, filled with the current folder while it is empty, and,
// when "Create daily folder" is on, today's folder inside it. Each edition's
// name builder derives from this and says how today's folder is named.
//
// A failed MakeDailyFolder shows "Error creating daily directory : " with the
// folder and makes the names that follow go to the current folder, without
// a daily folder, until the next call; the chosen output folder is kept.

#include "platform/settings/record_types.h"

#include <QString>

#include <functional>

namespace lumvane {

class tdailyfolders {
public:
    tdailyfolders(ShortString<255>& outputFolder, const flag& dailyFolder);
    virtual ~tdailyfolders() = default;
    tdailyfolders(const tdailyfolders&) = delete;
    tdailyfolders& operator=(const tdailyfolders&) = delete;

    // Today's date text, the name of today's folder.
    virtual QString TodayText() const = 0;

    // The folder new files go to, ending in "/".
    QString OutputFolder();

    // Creates today's folder (one level) when daily folders are on and an
    // output folder is set.
    void MakeDailyFolder();

    // The current folder of the program (default: the process's).
    std::function<QString()> CurrentFolder;
    // Called with a daily folder just created (a folder tree refreshes).
    std::function<void(const QString& folder)> OnFolderCreated;

private:
    ShortString<255>& outputFolder_;
    const flag& dailyFolder_;
    bool dailyFolderFailed_ = false;
};

} // namespace lumvane
