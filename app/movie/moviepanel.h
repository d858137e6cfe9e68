#pragma once
// The movie maker page of the main window's side panel: selected disk
// pictures become a mini movie (tminimovie) that plays on the Picture page,
// steps frame by frame and is saved as an AVI file.

#include "app/movie/savemovie.h"

#include <QObject>

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class QWidget;

namespace lumvane {

class TForm1;
class tminimovie;

class tmoviepanel : public QObject {
public:
    // Builds the page on the window's movie maker page and connects the
    // "MiniMovie - Selected Disk Pictures" menu entries.
    explicit tmoviepanel(TForm1& form);

    // Handlers.
    void MiniMovieusingSelectedPictures1Click();
    void BitBtn8Click();   // " Play Movie - Selected Pics"
    void BitBtn10Click();  // "New MiniMovie"
    void BitBtn16Click();  // "Add Selected Pics"
    void SpeedButton14Click();  // play
    void SpeedButton13Click();  // stop
    void SpeedButton21Click();  // next frame
    void SpeedButton15Click();  // previous frame
    void BitBtn18Click();  // "Save MiniMovie"
    void RadioButton12Click();

    // MovieSaveProgress and MovieSaveFrame, the callbacks of SaveMovieAvi.
    void MovieSaveProgress(int position, const QString& text, bool& stop);
    void MovieSaveFrame(int p, QImage* bitmap);

    // The milliseconds one frame stays on display at a frame rate.
    static int FrameMilliseconds(int framesPerSecond);

    // The save's dialogs (tests replace them).
    tavisavedialogs SaveDialogs = StandardAviDialogs();

    QToolButton* SpeedButton15 = nullptr;
    QToolButton* SpeedButton13 = nullptr;
    QToolButton* SpeedButton14 = nullptr;
    QToolButton* SpeedButton21 = nullptr;
    QLabel* Label41 = nullptr;  // "Stopped", "Playing...", "Frame n of m"
    QPushButton* BitBtn8 = nullptr;
    QPushButton* BitBtn10 = nullptr;
    QPushButton* BitBtn16 = nullptr;
    QPushButton* BitBtn18 = nullptr;
    QSpinBox* SpinEdit5 = nullptr;  // frames per second
    QRadioButton* RadioButton12 = nullptr;  // "Single Image"
    QRadioButton* RadioButton13 = nullptr;  // "2x2 MiniMovie Frame" (FN-Lumvane: "3x3 Multi-REC frame")
    QRadioButton* RadioButton14 = nullptr;  // "4x4 MiniMovie Frame" (not in FN-Lumvane)
    QRadioButton* RadioButton15 = nullptr;  // "Custom"
    QSpinBox* SpinEdit6 = nullptr;  // rows
    QSpinBox* SpinEdit7 = nullptr;  // columns

private:
    void build(QWidget* page);
    void connectMenus();
    tminimovie& movie();
    void showFrame(const QImage& frame);
    void step(int by);
    void addPicture(const QString& path);

    TForm1& form_;
};

} // namespace lumvane
