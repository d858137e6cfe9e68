#pragma once
// `Tfindpics` ("Find Pictures"): searches a folder, and optionally every
// folder below it, for pictures whose properties contain a text, or for files
// whose names match a pattern, and hands the hits to the browser. There is
// no index: every search reads the properties files one by one, letting
// waiting events run after each folder so "Stop" can end it.

#include "library/ui/dialogs/dialogkit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

#include <functional>

namespace lumvane {

class tdiskthumbmanager;
class tpictureproperties;

class Tfindpics : public TFixedDialog {
public:
    enum MatchMode { mmKeywords = 0, mmTitle = 1, mmDescription = 2, mmFilename = 3, mmAnyProperty = 4 };

    explicit Tfindpics(QWidget* parent = nullptr);

    // Runs the dialog; when it was closed with "Close" holding hits, the
    // browser shows them instead of its folder and the result is true. The
    // folder list starts at startFolder, or at the drive's root when empty.
    bool Execute(tdiskthumbmanager& browser, const QString& startFolder = QString());
    // Runs the dialog; when it was closed with "Close" holding hits, hands
    // them to showFileList (the browser's ShowFileList) and returns true.
    bool Execute(const std::function<void(const QStringList&)>& showFileList,
                 const QString& startFolder = QString());
    // "Find"
    void Button1Click();
    // "Close" / "Stop"
    void Button2Click();

    void Search();
    void CollectFolders(QStringList& list, const QString& folder);
    void SearchFolder(const QString& folder);
    bool Matches(const tpictureproperties& properties) const;
    bool MatchKeywords(const tpictureproperties& properties) const;
    bool MatchTitle(const tpictureproperties& properties) const;
    bool MatchDescription(const tpictureproperties& properties) const;
    // The symmetric match without regard to case: the shorter text occurs in
    // the longer one (equal lengths: equal). An empty property never matches.
    static bool TextMatches(const QString& search, const QString& property);

    const QStringList& Hits() const { return hits_; }
    bool Searching() const { return searching_; }

    void reject() override;

    QGroupBox* GroupBox1;
    QLineEdit* Edit1;
    QLabel* Label1;          // status line
    QPushButton* Button1;    // Find
    QPushButton* Button2;    // Close / Stop
    QGroupBox* GroupBox2;
    QLabel* Label2;          // "Match text in : "
    QComboBox* ComboBox1;
    QLabel* Label3;          // "Look for : "
    QCheckBox* CheckBox1;    // JPG files
    QCheckBox* CheckBox2;    // CAM files
    QLabel* Label4;          // "Look in :"
    TDriveComboBox* DriveComboBox1;
    TDirectoryListBox* DirectoryListBox1;
    QLabel* Label5;          // the chosen folder
    QCheckBox* CheckBox3;    // Include subfolders
    QListWidget* ListBox1;   // the hits

private:
    QString searchText_;
    QStringList hits_;
    bool stop_ = false;
    bool searching_ = false;
};

} // namespace lumvane
