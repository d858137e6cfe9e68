#pragma once
// `Tminilabwiz` "MiniLab Wizard": a window that stays on top of the main
// window without blocking it and guides the user in short pages. Its camera
// branch asks which camera pictures to fetch, how to save them, where, and
// whether to print them, and then runs the MiniLab; its help branch shows
// how to print, make contact sheets, set the orientation of CAM files and
// convert CAM files to JPEGs with the main window's own commands. The pages
// switch the main window's side panels and press its tool buttons for the
// user. It keeps its page and its choices between openings.
//
// An edition builds the pages it has (PageSet); the camera pages go on to
// the next page that exists, so an edition without the save-kind or print
// page skips it. What differs in the main window comes through
// tminilabhost; what an edition stores as its defaults through
// KeepChoicesAsDefaults.

#include "library/ui/dialogs/dialogkit.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

#include <functional>
#include <vector>

class QEventLoop;

namespace lumvane {

class tminilabhost;

class Tminilabwiz : public QDialog {
public:
    // The pages an edition has, besides the welcome page and the camera
    // pages ("connected?", which pictures, where, summary).
    enum PageSet : unsigned {
        SaveKindPage = 1u << 0, // "What do you want to Save ?"
        PrintPage = 1u << 1,    // "Do you want to Print your pictures ?"
        HelpPages = 1u << 2,    // printing, contact sheets, orientation, CAM to JPEG
        AllPages = SaveKindPage | PrintPage | HelpPages,
    };

    explicit Tminilabwiz(tminilabhost& host, unsigned pages = AllPages);
    ~Tminilabwiz() override;

    // Shows the wizard and handles the application's messages until it is
    // closed ("Close", "Start Processing" or the program ending). Called
    // again while it is open, it only brings it to the front.
    void Execute();
    // Shows the wizard without waiting for it (Execute's first half).
    void Open();
    bool Running() const { return loop_ != nullptr; }
    // The result of the last opening: mrOk after "Start Processing", else mrCancel.
    int Result() const { return result_; }

    // Sets the page "< Back" returns to; none disables "< Back".
    void SetBackPage(QWidget* page);
    // The folder the pictures go to, shown centred in bold.
    void SetSaveFolder(const QString& folder);
    static QString YesNo(bool flag);
    // Makes the page current: the old page's leave handling, then the new
    // page's entry handling.
    void GoTo(QWidget* page);

    // The folder-selection dialog of "Let me choose another folder" (tests
    // put their own here): returns the chosen folder, empty when cancelled.
    std::function<QString(const QString& start)> ChooseFolder;

    // ---- state ----
    int PictureCount = 0;
    int Choice = 0; // 0 none yet, 1 all, 2 a range, 3 thumbnails chosen by the user
    int First = 1;
    int Last = 1;
    bool SaveCam = false;
    bool SaveJpeg = false;
    bool Print = false;
    QString ChosenFolder;
    bool FolderChangeMode = false;

    // ---- controls, by component name ----
    QStackedWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* camget1 = nullptr;
    QWidget* camget2 = nullptr;
    QWidget* camget3 = nullptr;
    QWidget* camget4 = nullptr;
    QWidget* camget5 = nullptr;
    QWidget* camget6 = nullptr;
    QWidget* minihelp1 = nullptr;
    QWidget* print1 = nullptr;
    QWidget* print2 = nullptr;
    QWidget* contact1 = nullptr;
    QWidget* Contact2 = nullptr;
    QWidget* Contact3 = nullptr;
    QWidget* orient1 = nullptr;
    QWidget* cam1 = nullptr;
    QWidget* cam2 = nullptr;
    QWidget* cam3 = nullptr;

    QPushButton* BitBtn3 = nullptr;  // "< Back"
    QPushButton* BitBtn4 = nullptr;  // "Close"
    QPushButton* BitBtn15 = nullptr; // "<< Start"
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    // camget1
    QPushButton* BitBtn5 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    QPushButton* BitBtn7 = nullptr;
    // camget2
    QLabel* Label5 = nullptr;        // the count
    QPushButton* BitBtn8 = nullptr;
    QPushButton* BitBtn9 = nullptr;
    QPushButton* BitBtn10 = nullptr;
    QLabel* Label7 = nullptr;        // "From picture number"
    QSpinBox* SpinEdit1 = nullptr;
    QLabel* Label8 = nullptr;        // "to "
    QSpinBox* SpinEdit2 = nullptr;
    QLabel* Label6 = nullptr;        // progress and hint
    QPushButton* BitBtn11 = nullptr; // "Continue >"
    // camget3
    QPushButton* BitBtn14 = nullptr;
    QPushButton* BitBtn12 = nullptr;
    QPushButton* BitBtn13 = nullptr;
    // camget4
    TPathLabel* StaticText1 = nullptr;
    TPathLabel* Label26 = nullptr;
    QLabel* Label27 = nullptr;       // what to do while the folder changes
    QPushButton* BitBtn16 = nullptr;
    QPushButton* BitBtn17 = nullptr;
    QPushButton* BitBtn24 = nullptr;
    QPushButton* BitBtn25 = nullptr;
    QPushButton* BitBtn26 = nullptr;
    // camget5
    QPushButton* c = nullptr;        // "&Yes"
    QPushButton* BitBtn19 = nullptr;
    QPushButton* BitBtn20 = nullptr;
    QPushButton* BitBtn21 = nullptr;
    QPushButton* BitBtn22 = nullptr;
    // camget6
    QLabel* Label19 = nullptr;
    QLabel* Label20 = nullptr;
    TPathLabel* Label21 = nullptr;
    QLabel* Label22 = nullptr;       // "Print"
    QLabel* Label23 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLabel* Label24 = nullptr;       // "These options are now your default options"
    QPushButton* BitBtn23 = nullptr;
    QPushButton* BitBtn18 = nullptr;
    // help pages
    QPushButton* BitBtn27 = nullptr;
    QPushButton* BitBtn28 = nullptr;
    QPushButton* BitBtn29 = nullptr;
    QPushButton* BitBtn30 = nullptr;
    QLabel* Label30 = nullptr;       // printer
    QLabel* Label31 = nullptr;       // orientation
    QLabel* Label33 = nullptr;       // rows
    QLabel* Label35 = nullptr;       // columns
    QLabel* Label37 = nullptr;       // pictures on a page
    QPushButton* BitBtn31 = nullptr;
    QPushButton* BitBtn32 = nullptr;
    QPushButton* BitBtn33 = nullptr;
    QPushButton* Button1 = nullptr;  // "Print Status"
    std::vector<QLabel*> ContactValues; // size, columns, rows, title, file name, file size
    QPushButton* BitBtn34 = nullptr;
    QPushButton* BitBtn35 = nullptr;
    QPushButton* BitBtn36 = nullptr;
    QPushButton* BitBtn37 = nullptr;
    QLabel* Label45 = nullptr;       // where sheets are saved
    QPushButton* BitBtn38 = nullptr;
    QPushButton* BitBtn39 = nullptr;
    QLabel* Label50 = nullptr;       // the folder used for saving

    // ---- handlers ----
    void BitBtn1Click();  // fetch pictures from the camera
    void BitBtn5Click();  // the camera is connected: count its pictures
    void BitBtn6Click();
    void BitBtn8Click();  // all of them
    void BitBtn9Click();  // a range
    void BitBtn10Click(); // thumbnails chosen by the user
    void BitBtn11Click(); // "Continue >"
    void SaveKindClick(bool cam, bool jpeg);
    void BitBtn17Click(); // another folder
    void BitBtn24Click(); // the default autosave folder
    void BitBtn25Click(); // change the autosave folder
    void BitBtn26Click(); // use the new autosave folder
    void PrintClick(bool print);
    void BitBtn23Click(); // "Save these settings"
    void BitBtn18Click(); // "Start Processing"
    void ContactAutoSaveClick(bool autoSave);

protected:
    // An edition's own pages: entry and leave handling after the shared
    // pages' own, the wizard opening and closing, and "< Back".
    virtual void EnteredPage(QWidget*) {}
    virtual void LeftPage(QWidget*) {}
    virtual void Opening() {}
    virtual void Closing() {}
    virtual void BackClick();
    QWidget* addPage(const char* name, const QString& title);
    void setDefaultButton(QPushButton* button);
    // Ends the wizard's message loop with the result and hides it.
    void finish(int result);

    // Writes the choices as the MiniLab's defaults and the chosen folder as
    // the MiniLab folder (empty when it is the output folder). forRun: as
    // the first step of "Start Processing".
    virtual void KeepChoicesAsDefaults(bool forRun);
    // The output folder: where new pictures go, with today's folder when
    // daily folders are on.
    QString OutputFolder() const;
    // The main window's side panel shows the page of that number (the
    // page that was showing is left as the user leaves it).
    void ShowSidePage(int number);
    // Presses a tool button of the main window (a plain click: its first
    // menu item), or runs the named item of its menu.
    void PressToolButton(const char* name, const char* item = nullptr);

    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    tminilabhost& host_;

private:
    void buildFrame();
    void buildWelcomePage();
    void buildCameraPages(unsigned pages);
    void buildHelpPages();
    void entered(QWidget* page);
    void left(QWidget* page);
    void resetChoicePage();
    void showSummary();
    void showPrinter();
    void showPageLayout();
    void showContactSettings();
    // The next existing page of a list.
    static QWidget* firstOf(std::initializer_list<QWidget*> pages);

    unsigned pages_;
    QWidget* backPage_ = nullptr;
    int result_ = 0;
    QEventLoop* loop_ = nullptr;
    bool placed_ = false;
};

} // namespace lumvane
