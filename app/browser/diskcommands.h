#pragma once
// The main window's commands on the disk browser's page: the Refresh and
// Today buttons, delete, copy, move and rename of the selected disk
// pictures with their properties files, saving CAM files as JPEG, the
// catalogue dialogs (Picture Properties, Add Keywords, Define Orientation,
// Find, Compress Properties Database) and Delete Empty Folders. What each
// command takes in an edition comes from the edition table
// (diskcommandtable.h).

#include "app/browser/diskcommandtable.h"
#include "library/ui/dialogs/dialogkit.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace lumvane {

class TForm1;
class Taddkeywords;
class Tdefineor;
class Tdeleteempty;
class Teditpicprop;
class Tfindpics;
class Trenamedlg;
class Ttidydb;

class tdiskcommands {
public:
    explicit tdiskcommands(TForm1& form);
    ~tdiskcommands();
    tdiskcommands(const tdiskcommands&) = delete;
    tdiskcommands& operator=(const tdiskcommands&) = delete;

    // ---- the page's buttons ----
    void BitBtn19Click();  // "Refresh" / "<Disk>"
    void BitBtn7Click();   // "Today"

    // ---- file commands ----
    void DeleteSelectedDiskPictures1Click();
    void CopySelectedDiskPictures1Click() { CopyOrMoveDiskPictures(false); }
    void MoveSelectedDiskPictures1Click() { CopyOrMoveDiskPictures(true); }
    void CopyOrMoveDiskPictures(bool move);
    void Rename1Click();
    void SaveSelectedCAMfilesasJPEG1Click();

    // ---- catalogue dialogs ----
    void PictureProperties2Click();  // the grid's menu
    void PictureProperties1Click();  // the Show menu and the Show button
    void AddKeywordstoSelectedPictures1Click();
    void DefineOrientationforSelectedCAMfiles1Click();
    void Button11Click();            // "For Current Picture" on the Rotate page
    // The folder list starts at startFolder (empty: the drive's root).
    void Find1Click(const QString& startFolder = QString());
    void CompressPropertiesDatabase1Click();
    void DeleteEmptyFolders1Click();

    // The folder chooser of copy and move (tests put their own here):
    // returns the chosen folder, empty when cancelled.
    std::function<QString()> ChooseTargetFolder;

    // The dialogs, created on first use and kept.
    Teditpicprop& EditPicProp();
    Taddkeywords& AddKeywords();
    Tdefineor& DefineOr();
    Tfindpics& FindPics();
    Ttidydb& TidyDb();
    Trenamedlg& RenameDlg();
    Tdeleteempty& DeleteEmpty();

private:
    QStringList selected(uint8_t kinds) const;

    TForm1& form_;
    FirstUse<Teditpicprop> editPicProp_;
    FirstUse<Taddkeywords> addKeywords_;
    FirstUse<Tdefineor> defineOr_;
    FirstUse<Tfindpics> findPics_;
    FirstUse<Ttidydb> tidyDb_;
    FirstUse<Trenamedlg> renameDlg_;
    FirstUse<Tdeleteempty> deleteEmpty_;
    bool inToday_ = false;
};

// Makes the form's disk commands and connects the menu items of these
// commands to them; shows the edition's filter boxes and puts the
// orientation buttons on the Rotate page.
void PlaceDiskCommands(TForm1& form);

} // namespace lumvane
