#pragma once
// The side pages that change the picture on display: the retouch page
// ("Touch") over the retouch engine with its live preview, the Casio colour
// correction of the "Image" page, and the resize-and-correction page
// (de-fringe, colour-range expansion, resizing at a chosen JPEG quality).
// Every change replaces the picture on display and shows it again; saving
// it is a separate command.

#include "library/pixel/progress.h"

#include <QImage>
#include <QObject>
#include <QRect>

class QComboBox;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QWidget;

namespace lumvane {

class TForm1;
class tretoucher;

class tretouchpanels : public QObject {
public:
    // Builds the retouch and resize-and-correction pages and the colour
    // correction buttons of the "Image" page on the window's side panel.
    // With retouchPageOnly (MD-Lumvane) only the retouch page is built, and
    // the retoucher takes a new picture only while that page shows: on any
    // other page its undo is dropped, and it takes the picture on display
    // when the page is entered.
    explicit tretouchpanels(TForm1& form, bool retouchPageOnly = false);

    // Gives the window's retoucher its preview control and progress routine.
    void AttachRetoucher();

    // ---- hooks of the picture view ----
    // A new picture is on display (not a movie frame): the retoucher takes it;
    // sameSize when it has the size of the picture before.
    void PictureShown(bool sameSize);
    // The picture was shown (not a movie frame): the Undo button follows the
    // retoucher and the preview shows the chosen area again.
    void RefreshPreview();
    // Another picture is loaded: the next correction starts afresh.
    void ClearCorrectionMark() { Corrected = false; }
    // The correction a loaded picture gets by default ("Auto" or "Manual").
    void DefaultCorrection();

    // ---- retouch page ----
    void TabSheet10Enter();
    void Image1MouseDown(int x, int y);
    void TrackBar3Change();  // brightness
    void TrackBar4Change();  // contrast
    void TrackBar6Change();  // blur/sharpen (the edition's third slider)
    // The saturation sliders; moved is the slider that moved (nullptr when
    // the call does not come from a slider).
    void TrackBar9Change(QSlider* moved);
    void CheckBox1Click();
    void BitBtn17Click();  // "Apply"
    void Button6Click();   // "Undo"
    void Button7Click();   // "Zero All"
    void Button8Click();   // "Revert"
    // The area of the displayed picture the preview shows (empty: none).
    QRect PreviewArea() const { return area_; }

    // ---- colour correction ----
    void TrackBar8Change();
    void Button16Click();  // "Manual Correct"
    void Button14Click();  // "AutoCorrect"
    void ApplyColourCurve();
    bool Corrected = false;
    QImage UndoBitmap;
    int UndoOrientation = 0;

    // ---- resize and correction page ----
    void tabcorrectionEnter();
    void tabcorrectionExit();
    void Button17Click();  // de-fringe "Vertical"
    void Button18Click();  // de-fringe "Horizontal"
    void TrackBar5Change();
    void Button4Click();   // colour expand "Apply"
    void Button4KeyDown(Qt::KeyboardModifiers modifiers);
    void Button9Click();   // resize "Apply"
    // Compresses the picture on display at quality, reloads it from those
    // bytes and returns their length.
    qint64 RecompressAtQuality(int quality);
    // n div 1024 + "KB" (MD-Lumvane: n + " bytes").
    static QString SizeText(qint64 n);

    // retouch page
    QLabel* Image4 = nullptr;  // the 132 x 84 preview
    QSlider* TrackBar3 = nullptr;
    QSlider* TrackBar4 = nullptr;
    QSlider* TrackBar6 = nullptr;
    QSlider* TrackBar9 = nullptr;   // red saturation
    QSlider* TrackBar10 = nullptr;  // green saturation
    QSlider* TrackBar11 = nullptr;  // blue saturation
    QLabel* ValueLabels[6] = {};    // beside each slider, in the order above
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* BitBtn17 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button8 = nullptr;
    // image page
    QPushButton* Button16 = nullptr;
    QPushButton* Button14 = nullptr;
    // resize and correction page
    QPushButton* Button17 = nullptr;
    QPushButton* Button18 = nullptr;
    QLabel* Label38 = nullptr;      // colour expand level
    QPushButton* Button4 = nullptr;
    QComboBox* ComboBox6 = nullptr; // size
    QLabel* Label39 = nullptr;      // "JPEG Quality " + quality + " %"
    QPushButton* Button9 = nullptr;
    QPushButton* Button19 = nullptr; // "Revert"
    QLabel* Label40 = nullptr;      // "Original size : "
    QLabel* Label48 = nullptr;      // "Current size : "

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildRetouchPage(QWidget* page);
    void buildCorrectionButtons();
    void buildCorrectionPage(QWidget* page);
    tretoucher* engine() const;
    ProgressRoutine progress() const;
    // True when there is a picture that may be changed; otherwise shows the
    // refusal (nothing for an empty picture).
    bool changeable(const char* noPicture, const char* movieFrame) const;
    // The picture on display becomes bitmap and is shown again; keepRetouch
    // as ShowPicture takes it.
    void replacePicture(const QImage& bitmap, bool keepRetouch);
    void centreArea();
    void chooseArea(int centreX, int centreY);
    void setArea(const QRect& area);
    void prepareCorrection();
    void defringe(bool columns);

    TForm1& form_;
    const bool retouchPageOnly_;
    // retouchPageOnly: a picture was shown on another page and the
    // retoucher has not taken it yet.
    bool pictureWaiting_ = false;
    QRect area_;
    Qt::KeyboardModifiers expandShift_;
};

} // namespace lumvane
