/*
 * Defines the three camera models the qvsim simulator can play. Each one is a StoredCamera that
 * registers its commands by two letters through serve, and every handler runs after an optional
 * per-command delay with the CameraState lock held. Data for the host is handed to the simulator
 * as a pending transfer, or dropped so that silence follows. Classic cameras select, prepare and
 * then fetch pictures by 8-bit number; newer ones use 16-bit numbers and mark a picture before
 * deleting it, and the DCIM model adds folder commands over its file tree. rawByte follows single
 * letters sent outside commands: "Mm" switches a drive folder on disk and "AaBb" takes a shot.
 */
#include "tools/qvsim/cameras.h"

#include "tools/qvsim/qvsim.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <cmath>
#include <thread>

namespace lumvane::qvsim {

namespace {

constexpr char kAck = 0x06;
constexpr char kNak = 0x15;
constexpr char kTop = '\xFF';

Reply answer(const QByteArray& data) { return Reply{data, {}}; }
// Only the low byte is sent, so a value of 272 goes out as 0x10.
Reply answerByte(int value) { return answer(QByteArray(1, static_cast<char>(value & 0xFF))); }
// Checksum only (commands without data), or silence where a data byte is due.
Reply nothing() { return Reply{}; }

// Reads a big-endian number from two bytes starting at index at, so 01 02 gives 258.
int number(const QByteArray& args, int at)
{
    return static_cast<uint8_t>(args[at]) << 8 | static_cast<uint8_t>(args[at + 1]);
}

// The next transfer carries the data, or nothing (silence) without it.
Reply transferOf(Simulator& sim, const QByteArray* data)
{
    // Without data, any earlier pending transfer is dropped, so that a stale transfer is not sent
    // for this command.
    if (data)
        sim.setPendingTransfer(*data);
    else
        sim.dropPendingTransfer();
    return nothing();
}

// Picture numbers start at 1; 0 and numbers past the end give null. The pointer is only good until
// the picture list changes.
Picture* pictureAt(CameraState& s, int n)
{
    if (n < 1 || n > static_cast<int>(s.pictures.size()))
        return nullptr;
    return &s.pictures[static_cast<size_t>(n - 1)];
}

// Follows s.path down from the root; it returns null once a name on the path no longer exists.
DcimFolder* currentFolder(CameraState& s)
{
    DcimFolder* folder = &s.root;
    for (const QString& name : s.path) {
        folder = folder->folder(name);
        if (!folder)
            return nullptr;
    }
    return folder;
}

QString argName(const QByteArray& args)
{
    return QString::fromLatin1(args.left(args.indexOf('\0')));
}

// Each name ends with a NUL, the last one included: ["A","B"] gives "A\0B\0", and an empty list
// gives empty data.
QByteArray nameList(const QStringList& names)
{
    QByteArray out;
    for (const QString& n : names)
        out += n.toLatin1() + '\0';
    return out;
}

// A name that stays inside the folder it is written to.
bool plainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/'));
}

// Files and subfolders whose names fail plainName are skipped, so nothing is written outside path.
void writeTree(const DcimFolder& folder, const QString& path)
{
    QDir().mkpath(path);
    for (const DcimFile& f : folder.files) {
        if (!plainName(f.name))
            continue;
        QFile out(path + QLatin1Char('/') + f.name);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(f.data);
    }
    for (const DcimFolder& sub : folder.folders)
        if (plainName(sub.name))
            writeTree(sub, path + QLatin1Char('/') + sub.name);
}

// The drive's card of a newer camera: its pictures as numbered files.
DcimFolder cardOf(const std::vector<Picture>& pictures)
{
    // Files are numbered by their place in the list, so the third picture is CIMG0003.JPG, and
    // numbers follow the current order after deletions. The root itself has no name.
    DcimFolder pictureFolder{QStringLiteral("100CASIO"), {}, {}};
    for (size_t i = 0; i < pictures.size(); ++i)
        pictureFolder.files.push_back({QStringLiteral("CIMG%1.JPG").arg(i + 1, 4, 10, QLatin1Char('0')),
                                       pictures[i].data});
    DcimFolder dcim{QStringLiteral("DCIM"), {pictureFolder}, {}};
    return DcimFolder{QString(), {dcim}, {}};
}

class ClassicCamera : public StoredCamera {
public:
    ClassicCamera() : StoredCamera(ModelKind::Classic)
    {
        serve("MP", 0, false, [](Simulator&, CameraState& s, const QByteArray&) {
            return answerByte(std::min<int>(static_cast<int>(s.pictures.size()), 255));
        });
        serve("RB", 4, false, [](Simulator&, CameraState& s, const QByteArray&) {
            // Battery volts are sent in sixteenths and clamped to one byte: 5.9 V gives 94.4,
            // which rounds to 94.
            return answerByte(std::clamp(static_cast<int>(std::lround(s.batteryVolts * 16)), 0, 255));
        });
        serve("DA", 1, false, [](Simulator&, CameraState& s, const QByteArray& args) {
            // Showing a picture also selects its thumbnail for "MK".
            const int n = static_cast<uint8_t>(args[0]);
            // A number that matches no picture leaves 0, which clears the selection for both data
            // and thumbnail; any earlier preparation is cancelled.
            s.selected = pictureAt(s, n) ? n : 0;
            s.selectedThumbnail = s.selected;
            s.prepared = false;
            return nothing();
        });
        serve("DY", 2, false, [](Simulator&, CameraState& s, const QByteArray& args) {
            const Picture* p = pictureAt(s, static_cast<uint8_t>(args[1]));
            // The picture number comes from the second argument byte, and an unknown picture has
            // kind 0.
            return answerByte(p ? p->kind : 0);
        });
        serve("DH", 1, false, [](Simulator&, CameraState& s, const QByteArray& args) {
            const int n = static_cast<uint8_t>(args[0]);
            s.selectedThumbnail = pictureAt(s, n) ? n : 0;
            return nothing();
        });
        serve("MK", 0, false, [](Simulator& sim, CameraState& s, const QByteArray&) {
            const Picture* p = pictureAt(s, s.selectedThumbnail);
            return transferOf(sim, p ? &p->thumbnail : nullptr);
        });
        serve("DL", 0, false, [](Simulator&, CameraState& s, const QByteArray&) {
            // Preparing only works once a picture has been selected.
            s.prepared = s.selected != 0;
            return nothing();
        });
        // The selected picture, once prepared, with the command of its kind.
        for (const char* letters : {"MG", "Mg"}) {
            // "MG" fetches kind 1 and "Mg" fetches kind 2. Each fetch clears prepared, so every
            // fetch needs another "DL", and the wrong kind sends nothing.
            const int kind = letters[1] == 'G' ? 1 : 2;
            serve(letters, 0, false, [kind](Simulator& sim, CameraState& s, const QByteArray&) {
                const Picture* p = pictureAt(s, s.selected);
                const bool ready = s.prepared && p && p->kind == kind;
                s.prepared = false;
                return transferOf(sim, ready ? &p->data : nullptr);
            });
        }
        serve("DF", 2, false, [](Simulator&, CameraState& s, const QByteArray& args) {
            const int n = static_cast<uint8_t>(args[0]);
            // A picture is deleted only when the second byte is FF.
            if (pictureAt(s, n) && static_cast<uint8_t>(args[1]) == 0xFF)
                s.pictures.erase(s.pictures.begin() + (n - 1));
            return nothing();
        });
        serve("DR", 0, false, [](Simulator&, CameraState& s, const QByteArray&) {
            if (s.mode == Mode::Play)
                return answerByte(kNak);
            // Outside Play mode every "DR" adds a copy of nextShot.
            s.pictures.push_back(s.nextShot);
            return answerByte(kAck);
        });
    }
    QString name() const override { return QStringLiteral("classic"); }
};

// Answers "XC"; pictures by 16-bit number.
class NewerCamera : public StoredCamera {
public:
    NewerCamera() : NewerCamera(ModelKind::Newer) {}
    QString name() const override { return QStringLiteral("newer"); }

protected:
    explicit NewerCamera(ModelKind kind) : StoredCamera(kind)
    {
        serve("XC", 0, false, [](Simulator&, CameraState&, const QByteArray&) { return answerByte(0); });
        serve("XP", 0, false, [](Simulator&, CameraState& s, const QByteArray&) {
            const int count = static_cast<int>(s.pictures.size());
            // The count goes out as two big-endian bytes with no cap: 300 pictures give 01 2C.
            return answer(QByteArray{1, static_cast<char>(count >> 8 & 0xFF)} + static_cast<char>(count & 0xFF));
        });
        serve("BC", 0, false, [](Simulator&, CameraState& s, const QByteArray&) {
            // Reports 1 below 4.0 V and 0 otherwise.
            return answerByte(s.batteryVolts < 4.0 ? 1 : 0);
        });
        serve("XA", 2, false, [](Simulator&, CameraState& s, const QByteArray& args) {
            const int n = number(args, 0);
            s.selected = pictureAt(s, n) ? n : 0;
            return nothing();
        });
        serve("XT", 2, false, [](Simulator& sim, CameraState& s, const QByteArray& args) {
            const Picture* p = pictureAt(s, number(args, 0));
            return transferOf(sim, p ? &p->thumbnail : nullptr);
        });
        serve("XK", 2, false, [](Simulator&, CameraState& s, const QByteArray& args) {
            // A kindAnswer of 0 or above is sent for any picture number, including ones that do
            // not exist.
            if (s.kindAnswer >= 0)
                return answerByte(s.kindAnswer);
            const Picture* p = pictureAt(s, number(args, 0));
            return answerByte(p ? p->kind : 0);
        });
        serve("XG", 2, false, [](Simulator& sim, CameraState& s, const QByteArray& args) {
            const Picture* p = pictureAt(s, number(args, 0));
            return transferOf(sim, p ? &p->data : nullptr);
        });
        // Deleting picture n: "EY" 00 n marks it, "XF" 00 01 n removes it.
        serve("EY", 3, false, [](Simulator&, CameraState& s, const QByteArray& args) {
            // The mark is set only when the first byte is 0 and bytes 1–2 name an existing
            // picture; anything else clears it.
            s.markedForDelete = args[0] == '\0' && pictureAt(s, number(args, 1)) ? number(args, 1) : 0;
            return nothing();
        });
        serve("XF", 4, false, [](Simulator&, CameraState& s, const QByteArray& args) {
            const int n = number(args, 2);
            // The delete needs the 00 01 prefix, a number equal to the mark, and deletes that are
            // not ignored. The mark is always cleared afterwards, so each deletion needs a fresh
            // "EY".
            if (args.startsWith(QByteArray("\0\x01", 2)) && n == s.markedForDelete && !s.deletesIgnored
                && pictureAt(s, n))
                s.pictures.erase(s.pictures.begin() + (n - 1));
            s.markedForDelete = 0;
            return nothing();
        });
    }
};

// A newer camera with file access to its DCIM folders.
class DcimCamera : public NewerCamera {
public:
    DcimCamera() : NewerCamera(ModelKind::Dcim)
    {
        // One folder level up; FF: already at the top.
        serve("ZD", 0, false, [](Simulator&, CameraState& s, const QByteArray&) {
            // With neverAtTop the camera answers 0 and does not move.
            if (s.neverAtTop)
                return answerByte(0);
            if (s.path.isEmpty())
                return answerByte(kTop);
            s.path.removeLast();
            return answerByte(0);
        });
        // Into a subfolder; silence where the answer is due when there is none.
        serve("CD", 0, true, [](Simulator&, CameraState& s, const QByteArray& args) {
            // An unknown subfolder, or a current folder that no longer exists, leaves the path
            // unchanged.
            DcimFolder* here = currentFolder(s);
            const DcimFolder* sub = here ? here->folder(argName(args)) : nullptr;
            if (!sub)
                return nothing();
            s.path.append(sub->name);
            return answerByte(0);
        });
        // The names of the current folder's files ("ZE") or subfolders ("ZH").
        for (const char* letters : {"ZE", "ZH"}) {
            const bool folders = letters[1] == 'H';
            serve(letters, 0, false, [folders](Simulator& sim, CameraState& s, const QByteArray&) {
                QStringList names;
                if (const DcimFolder* here = currentFolder(s)) {
                    for (const DcimFile& f : here->files)
                        if (!folders)
                            names.append(f.name);
                    for (const DcimFolder& f : here->folders)
                        if (folders)
                            names.append(f.name);
                }
                // A non-null nameListAnswer replaces the real list; an empty but non-null one
                // sends an empty transfer.
                const QByteArray list = s.nameListAnswer.isNull() ? nameList(names) : s.nameListAnswer;
                return transferOf(sim, &list);
            });
        }
        // A file of the current folder; a missing one comes as an empty transfer.
        serve("ZG", 0, true, [](Simulator& sim, CameraState& s, const QByteArray& args) {
            const DcimFolder* here = currentFolder(s);
            const DcimFile* file = here ? here->file(argName(args)) : nullptr;
            // Unlike transferOf, a missing file still sets a transfer, an empty one, rather than
            // leaving silence.
            sim.setPendingTransfer(file ? file->data : QByteArray());
            return nothing();
        });
    }
    QString name() const override { return QStringLiteral("dcim"); }
};

} // namespace

StoredCamera::StoredCamera(ModelKind kind) : kind_(kind)
{
    // Each kind starts from its own default state, and these two commands are served by every kind
    // before the derived constructors add theirs.
    store_.with([kind](CameraState& s) { s = defaultState(kind); });
    // Block size and delete-all: every kind.
    serve("PP", 2, false, [](Simulator& sim, CameraState&, const QByteArray& args) {
        const int size = number(args, 0);
        // A size of 0 leaves the block size unchanged; the 16-bit argument caps it at 65535.
        if (size > 0)
            sim.setBlockSize(size);
        return nothing();
    });
    serve("DD", 0, false, [](Simulator&, CameraState& s, const QByteArray&) {
        s.pictures.clear();
        return nothing();
    });
}

void StoredCamera::serve(const char* letters, int fixedArgs, bool nameArg, Handler handler)
{
    const QByteArray l(letters);
    // The delay runs before the lock is taken, so the test can reach the state while a slow
    // command waits.
    add({l, fixedArgs, nameArg, {}, [this, l, handler](Simulator& sim, const QByteArray& args) {
             pause(sim, l);
             return store_.with([&](CameraState& s) { return handler(sim, s, args); });
         }});
}

void StoredCamera::pause(Simulator& sim, const QByteArray& letters)
{
    const double realMs = store_.with([&](const CameraState& s) {
        const auto it = s.delays.find(letters);
        // The configured delay is divided by timeScale, with values of 0 or less treated as 1: a
        // delay of 500 with timeScale 10 waits 50 ms.
        return it == s.delays.end() ? 0.0 : it->second / (s.timeScale > 0 ? s.timeScale : 1.0);
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(std::llround(realMs * 1000));
    // Sleeping in 2 ms steps lets a stopping simulator cut the delay short.
    while (std::chrono::steady_clock::now() < end && !sim.stopping())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void StoredCamera::rawByte(Simulator& sim, unsigned char byte)
{
    const char letter = static_cast<char>(byte);
    if (!QByteArray("MmAaBb").contains(letter))
        return; // line noise
    const double at = sim.rawByteSeconds();
    store_.with([&](CameraState& s) {
        // Every kind records the letter with its time, and the classic model stops there.
        s.rawLetters.push_back({letter, at});
        if (kind_ == ModelKind::Classic)
            return; // no drive, no shooting by letters
        pendingLetters_.append(letter);
        // When the letters so far start neither sequence, only an 'M' or an 'A' is kept as a fresh
        // start: "MA" restarts at "A", while "Ma" clears everything.
        if (!QByteArray("Mm").startsWith(pendingLetters_) && !QByteArray("AaBb").startsWith(pendingLetters_))
            pendingLetters_ = QByteArray("MA").contains(letter) ? QByteArray(1, letter) : QByteArray();
        if (pendingLetters_ == "Mm") {
            pendingLetters_.clear();
            switchDrive(s);
        } else if (pendingLetters_ == "AaBb") {
            pendingLetters_.clear();
            // Shots are taken only while the drive is off.
            if (!s.driveOn)
                takeShot(s);
        }
    });
}

void StoredCamera::switchDrive(CameraState& s)
{
    // Without a drive folder there is no drive, and driveOn stays as it is.
    if (s.driveFolder.isEmpty())
        return;
    s.driveOn = !s.driveOn;
    const QString dcim = s.driveFolder + QStringLiteral("/DCIM");
    if (s.driveOn) {
        // The card appears whole, as a mounted drive does: it is written
        // beside the drive's folder and then moved into place.
        const QString staging = s.driveFolder + QStringLiteral("/.mounting");
        QDir(staging).removeRecursively();
        // The DCIM model writes its own tree, while the others write a card built from their
        // current pictures.
        writeTree(kind_ == ModelKind::Dcim ? s.root : cardOf(s.pictures), staging);
        const QStringList entries = QDir(staging).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // Every other top-level entry, hidden ones included, replaces the entry of the same name,
        // whether that is a folder or a file; DCIM is moved last of all.
        for (const QString& name : entries) {
            if (name == QLatin1String("DCIM"))
                continue;
            QDir(s.driveFolder + QLatin1Char('/') + name).removeRecursively();
            QFile::remove(s.driveFolder + QLatin1Char('/') + name);
            QDir().rename(staging + QLatin1Char('/') + name, s.driveFolder + QLatin1Char('/') + name);
        }
        QDir(dcim).removeRecursively();
        QDir().rename(staging + QStringLiteral("/DCIM"), dcim);
        QDir(staging).removeRecursively();
    } else {
        // Switching off removes only DCIM; the other moved entries stay in place.
        QDir(dcim).removeRecursively();
    }
}

void StoredCamera::takeShot(CameraState& s)
{
    // The counter counts every shot, whatever the kind.
    ++s.shotsWhileDriveOff;
    if (kind_ != ModelKind::Dcim) {
        s.pictures.push_back(s.nextShot);
        return;
    }
    DcimFolder* dcim = s.root.folder(QStringLiteral("DCIM"));
    // DCIM and 100CASIO are created on the first shot, and each pointer is taken only after its
    // push_back.
    if (!dcim) {
        s.root.folders.push_back({QStringLiteral("DCIM"), {}, {}});
        dcim = &s.root.folders.back();
    }
    DcimFolder* folder = dcim->folder(QStringLiteral("100CASIO"));
    if (!folder) {
        dcim->folders.push_back({QStringLiteral("100CASIO"), {}, {}});
        folder = &dcim->folders.back();
    }
    // The number follows the file count, so a folder holding two files gets CIMG0003.JPG.
    folder->files.push_back(
        {QStringLiteral("CIMG%1.JPG").arg(folder->files.size() + 1, 4, 10, QLatin1Char('0')), s.nextShot.data});
}

std::unique_ptr<CameraModel> makeCamera(ModelKind kind)
{
    switch (kind) {
    case ModelKind::Newer: return std::make_unique<NewerCamera>();
    case ModelKind::Dcim: return std::make_unique<DcimCamera>();
    case ModelKind::Classic: break;
    }
    // Classic, like any value not listed, gets the classic camera.
    return std::make_unique<ClassicCamera>();
}

// Meant only for a simulator whose model comes from makeCamera, since every camera made there is a
// StoredCamera.
CameraStore& storeOf(Simulator& sim) { return static_cast<StoredCamera&>(sim.model()).store(); }

} // namespace lumvane::qvsim
