#pragma once
// The setting of the card-copying benchmarks: a temporary folder holding a
// camera card (a "DCIM" folder of numbered folders full of pictures), the
// configuration with a drive map of its own that makes the card a drive,
// and the targets. It is removed at the end.

#include <QString>
#include <QTemporaryDir>

namespace lumvane::bench {

class CardWork {
public:
    // Points XDG_CONFIG_HOME into the folder: make it before the
    // application object.
    explicit CardWork(const QString& name);
    bool valid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString card() const { return path() + QStringLiteral("/card"); }

    // Writes count files of size bytes each, every one of its own bytes, as
    // DCIM/100ABC/P0000000.JPG and on, a hundred to a numbered folder; maps
    // the card as drive E: in mapFile (the drive map, found through the
    // configuration folder) and writes everything to disk.
    bool makeCard(int count, qsizetype size, const QString& mapFile);

private:
    QTemporaryDir dir_;
};

// Writes everything the system holds for the disks back to them ("sync").
void flushAll();

} // namespace lumvane::bench
