#pragma once
// FN-Lumvane's MiniLab: the run over the chosen camera pictures through the
// Fuji engine and picture list, "Fetch All Camera Pictures and Save", the
// wizard with its card branch, and the wiring of this edition's wizards and
// dialogs into its main window (the connection wizard, the Advanced
// dialog, the MiniLab wizard and its menu entries).

#include "editions/fuji/minilab/fn_minilabwiz.h"

#include <memory>

namespace lumvane::fn {

class TForm1;
class Tconnectionwiz;
class Tlumvaneadv;

class tfnminilab : public tfnminilabhost {
public:
    explicit tfnminilab(TForm1& form);
    ~tfnminilab() override;
    tfnminilab(const tfnminilab&) = delete;
    tfnminilab& operator=(const tfnminilab&) = delete;

    // ---- commands ----
    // "Fetch All Camera Pictures and Save": every camera picture fetched
    // and saved (whatever the autosave setting) in the MiniLab folder or
    // the output folder, which the browser then shows.
    void N90degreesclockwise1Click();
    void MinilabWizard1Click();
    // "Advanced..." and "&Advanced Lumvane...".
    void SpeedButton8Click();
    // The connection wizard over the engine: the port kept, "" when none.
    QString ConnectionWizard();

    // ---- tminilabhost ----
    lumvane::TForm1& Form() override;
    int GetPictureCount() override;
    int MaxPictures() const override;
    u8& Selected(int n) override;
    tminilabdefaults& Defaults() override;
    QString MiniLabFolder() const override;
    void SetMiniLabFolder(const QString& folder) override;
    std::function<void()> KeepRecords() override;
    // The run: the saving settings bent for its length (the MiniLab folder
    // as output folder without daily folders, JPEG saving on), camera
    // thumbnails first when byte 0 asks, then the chosen pictures fetched
    // and saved one after another until Stop.
    void RunMiniLab(const std::vector<u8>& choice) override;
    void ShowResultFolder(const QString& folder) override;

    // ---- tfnminilabhost ----
    QString CardCopyName(int k, const QString& cardName) override;
    void BeginCardCopy() override;
    void EndCardCopy() override;
    void ShowSavingPanel() override;
    void PressToday() override;

    // The dialogs, created on first use and kept.
    Tminilabwiz& Wizard();
    Tconnectionwiz& ConnectionWiz();
    Tlumvaneadv& Advanced();

private:
    TForm1& form_;
    std::unique_ptr<Tminilabwiz> wizard_;
    std::unique_ptr<Tconnectionwiz> connectionWiz_;
    std::unique_ptr<Tlumvaneadv> advanced_;
};

// The window's MiniLab (nullptr before PlaceFnMiniLab).
tfnminilab* FnMiniLab(TForm1& form);

// Makes the window's MiniLab and fills the hooks of its wizards and dialogs;
// connects the MiniLab entries of its menus.
void PlaceFnMiniLab(TForm1& form);

} // namespace lumvane::fn
