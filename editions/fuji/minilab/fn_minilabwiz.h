#pragma once
// FN-Lumvane's MiniLab Wizard: the shared wizard's camera branch without
// the save-kind, print and help pages, and a branch of its own that copies
// the pictures of a SmartMedia card in a drive into a destination folder
// and then deletes the copied ones, or all of them, from the card.
//
// tfnminilabhost is what the card branch needs of FN-Lumvane's main window
// beyond the shared MiniLab host.

#include "app/minilab/minilab.h"
#include "app/minilab/minilabwiz.h"
#include "editions/fuji/minilab/cardpictures.h"

#include <QProgressBar>

namespace lumvane::fn {

class tfnminilabhost : public tminilabhost {
public:
    // The full name the edition's naming gives card picture number k whose
    // card file is called cardName (empty: none); only its file name is used.
    virtual QString CardCopyName(int k, const QString& cardName) = 0;
    // The card-copy activity: never refused; clears the stop flag and
    // enables the Stop button.
    virtual void BeginCardCopy() = 0;
    virtual void EndCardCopy() = 0;
    // The main window shows its Saving panel.
    virtual void ShowSavingPanel() = 0;
    // The main window's "Today" button.
    virtual void PressToday() = 0;
};

class Tminilabwiz : public lumvane::Tminilabwiz {
public:
    explicit Tminilabwiz(tfnminilabhost& host);

    // ---- the card branch ----
    void BitBtn2Click();  // welcome page: copy from a card
    void BitBtn12Click(); // "Look for Pictures >"
    void ScanCard(const QString& folder);
    void BitBtn13Click(); // "Copy All Pictures"
    void BitBtn14Click(); // "Copy Selected"
    void CopyPictures(const QStringList& files);
    void BitBtn19Click(); // "Let me choose another folder"
    void BitBtn20Click(); // delete the copied pictures
    void BitBtn22Click(); // delete all the pictures
    void BitBtn21Click(); // leave them

    tcardpictures Cards;
    // The drive (its root) the last scan read.
    QString CardRoot;

    QWidget* smget1 = nullptr;
    QWidget* smget2 = nullptr;
    QWidget* smget3 = nullptr;
    QPushButton* Image1 = nullptr; // the card picture (a click looks for pictures)
    TDriveComboBox* DriveComboBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QLabel* Label12 = nullptr;     // "There are n  pictures stored on the SmartMedia"
    TPathLabel* Label14 = nullptr; // destination folder
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label17 = nullptr;     // progress text
    QLabel* Label18 = nullptr;     // "n Pictures Copied OK"
    QLabel* Image2 = nullptr;      // the tick
    QLabel* Label23 = nullptr;     // the delete result

protected:
    void EnteredPage(QWidget* page) override;
    void Opening() override;
    void Closing() override;
    void BackClick() override;
    void KeepChoicesAsDefaults(bool forRun) override;

private:
    void buildCardPages();
    void deleteFromCard(const QStringList& files);

    tfnminilabhost& fnHost_;
    bool autoLoad_ = true; // the browser's auto-load when the wizard opened
};

} // namespace lumvane::fn
