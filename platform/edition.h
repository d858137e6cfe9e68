#pragma once
// The edition descriptor. One build of the shared code serves KX-Lumvane,
// MD-Lumvane and FN-Lumvane; each program sets its edition once at start and
// shared code asks here for what differs between them.

#include <QString>

namespace lumvane {

enum class EditionId { KX, MD, FN };

class Edition {
public:
    static EditionId current();
    static void setCurrent(EditionId id);

    static bool isKX() { return current() == EditionId::KX; }
    static bool isMD() { return current() == EditionId::MD; }
    static bool isFN() { return current() == EditionId::FN; }

    // The value that belongs to the current edition.
    template <class T>
    static T pick(T kx, T md, T fn)
    {
        switch (current()) {
        case EditionId::MD: return md;
        case EditionId::FN: return fn;
        case EditionId::KX: break;
        }
        return kx;
    }

    // "KX-Lumvane", "MD-Lumvane" or "FN-Lumvane".
    static QString programName();
    // The settings key under "Tarnholt": "Lumvane", "USBLumvane" or "FNLumvane".
    static QString settingsKey();

    // The retouch page's third slider: blur/sharpen, or gamma in FN-Lumvane
    // (the retouch engine takes the third value as the same).
    struct RetouchSlider {
        QString caption;
        QString hint;
        bool gamma;
    };
    static RetouchSlider retouchThirdSlider();

    // The main window's activity code that asks whether nothing runs that
    // refuses a picture command: 16, or 18 in FN-Lumvane (whose 16 and 17
    // begin and end its ninth activity).
    static int busyQueryCode() { return current() == EditionId::FN ? 18 : 16; }
};

// Sets an edition for the life of a scope and puts the earlier one back (tests).
class ScopedEdition {
public:
    explicit ScopedEdition(EditionId id) : saved_(Edition::current()) { Edition::setCurrent(id); }
    ~ScopedEdition() { Edition::setCurrent(saved_); }
    ScopedEdition(const ScopedEdition&) = delete;
    ScopedEdition& operator=(const ScopedEdition&) = delete;

private:
    EditionId saved_;
};

} // namespace lumvane
