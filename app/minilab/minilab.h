#pragma once
// The MiniLab: fetching a set of camera pictures in one go and doing with
// them what the default actions say (fetch all thumbnails first, save the
// pictures as JPEG and/or CAM files in the MiniLab folder, print them). The
// run borrows the main window's own camera and print commands and bends its
// saving settings to the MiniLab's choices for the length of the run only.
//
// tminilabhost is what the MiniLab wizard needs of an edition's main window
// beyond the shared frame: the camera's picture count and selection, the
// default actions, the records a run changes, the run itself and showing
// its result. tminilab is KX-Lumvane's: its run, "Run MiniLab Using
// Defaults", the defaults dialog `Tdevelop` and the wizard's menu entries.

#include "app/records/subrecords.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace lumvane {

class TForm1;
class Tdevelop;
class Tminilabwiz;

// Activity codes of a MiniLab run.
inline constexpr int BeginMiniLab = 10;
inline constexpr int EndMiniLab = 11;

// The warning a refused start shows.
QString MiniLabBusyText();

class tminilabhost {
public:
    virtual ~tminilabhost() = default;

    virtual TForm1& Form() = 0;
    // The number of pictures in the camera; raises when the camera does not answer.
    virtual int GetPictureCount() = 0;
    // The main window's camera selection: marks for pictures 1 .. MaxPictures().
    virtual int MaxPictures() const = 0;
    virtual u8& Selected(int n) = 0;
    // The default actions and the MiniLab folder (empty: the output folder).
    virtual tminilabdefaults& Defaults() = 0;
    virtual QString MiniLabFolder() const = 0;
    virtual void SetMiniLabFolder(const QString& folder) = 0;
    // Keeps a copy of the whole configuration and extra settings records;
    // the function puts them back.
    virtual std::function<void()> KeepRecords() = 0;
    // The run over the choice (index 1 .. MaxPictures(), 1 = chosen).
    virtual void RunMiniLab(const std::vector<u8>& choice) = 0;
    // The main area shows "Browse", the side panel its folder page, and the
    // browser the folder.
    virtual void ShowResultFolder(const QString& folder) = 0;
};

class tminilab : public tminilabhost {
public:
    explicit tminilab(TForm1& form);
    ~tminilab() override;
    tminilab(const tminilab&) = delete;
    tminilab& operator=(const tminilab&) = delete;

    // ---- commands ----
    void N90degreesclockwise1Click(); // "Run MiniLab Using Defaults"
    void Minilabdefaultsclick();      // "MiniLab Defaults..."
    void MinilabWizard1Click();       // "Minilab Wizard..."

    // ---- tminilabhost ----
    TForm1& Form() override { return form_; }
    int GetPictureCount() override;
    int MaxPictures() const override;
    u8& Selected(int n) override;
    tminilabdefaults& Defaults() override;
    QString MiniLabFolder() const override;
    void SetMiniLabFolder(const QString& folder) override;
    std::function<void()> KeepRecords() override;
    void RunMiniLab(const std::vector<u8>& choice) override;
    void ShowResultFolder(const QString& folder) override;

    // The dialogs, created on first use and kept.
    Tdevelop& Develop();
    Tminilabwiz& Wizard();
    bool WizardCreated() const { return wizard_ != nullptr; }

private:
    TForm1& form_;
    std::unique_ptr<Tdevelop> develop_;
    std::unique_ptr<Tminilabwiz> wizard_;
};

// Shows the folder in the browser as a MiniLab's result: the folder tree
// moves to it unless it shows it already (or it is a drive's root), in which
// case the browser is read again.
void ShowFolderInBrowser(TForm1& form, const QString& folder);

// Makes the form's MiniLab and connects its menu entries.
void PlaceMiniLab(TForm1& form);

} // namespace lumvane
