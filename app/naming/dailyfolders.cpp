/*
 * Gives the folder that generated names go to and creates today's folder inside it. OutputFolder
 * fills an empty output folder with CurrentFolder and appends TodayText when daily folders are on.
 * MakeDailyFolder clears the failure flag, then sets it if creation fails. While the flag is set,
 * OutputFolder returns the current folder.
 */
#include "app/naming/dailyfolders.h"

#include "platform/fs.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFileInfo>

namespace lumvane {

tdailyfolders::tdailyfolders(ShortString<255>& outputFolder, const flag& dailyFolder)
    : CurrentFolder([] { return QDir::currentPath(); }), outputFolder_(outputFolder), dailyFolder_(dailyFolder)
{
}

QString tdailyfolders::OutputFolder()
{
    // Today's folder could not be made: names go to the current folder, the
    // chosen output folder stays as it is.
    if (dailyFolderFailed_)
        return fs::withSlash(CurrentFolder());
    if (outputFolder_.isEmpty())
        outputFolder_.set(CurrentFolder());
    QString folder = fs::withSlash(outputFolder_.text());
    if (dailyFolder_)
        folder += TodayText() + QLatin1Char('/');
    return folder;
}

void tdailyfolders::MakeDailyFolder()
{
    dailyFolderFailed_ = false;
    if (outputFolder_.isEmpty() || !dailyFolder_)
        return;
    // OutputFolder includes today's part here, because both the output folder and daily folders
    // are checked to be on.
    const QString folder = fs::withoutSlash(OutputFolder());
    if (QFileInfo(folder).isDir())
        return;
    if (!fs::makeFolder(folder)) {
        dailyFolderFailed_ = true;
        errorBox(QStringLiteral("Error creating daily directory : ") + fs::withSlash(folder));
        return;
    }
    if (OnFolderCreated)
        OnFolderCreated(folder);
}

} // namespace lumvane
