#pragma once
// Slide shows of disk pictures: each picture of the list is shown for the
// delay of the "Delay" slider (or until "Next Picture" or "Previous
// Picture"), optionally sent by FTP, and the show starts over after its last
// picture until the Stop button is pressed.

#include <QString>
#include <QStringList>

namespace lumvane {

class TForm1;

// The delay of a slide in milliseconds for a delay index 0..10 (index 10:
// no wait); an index outside the table counts as the nearest end.
qint64 SlideDelayMs(int index);

class tslideshow {
public:
    explicit tslideshow(TForm1& form) : form_(form) {}

    // "Slide Show - Selected Disk Pictures" and "Slide Show - All Disk Pictures".
    void SelectedDiskPictures1Click();
    void AllDiskPictures1Click();
    // One pass over the list, starting at its first picture.
    void SlideShow(const QStringList& files, qint64 delayMs);
    // The "Delay" slider moved: its hint shows the delay.
    void TrackBar7Change();

    bool Running() const { return running_; }
    // "Next Picture" (+1) and "Previous Picture" (-1) while a show runs.
    void Request(int step);

private:
    void start(bool selectedOnly);

    TForm1& form_;
    bool running_ = false;
    bool next_ = false;
    bool previous_ = false;
};

} // namespace lumvane
