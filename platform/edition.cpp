/*
 * Keeps the current edition in a single file-level variable, KX until setCurrent changes it, and
 * derives the program name, settings key and third retouch slider from it.
 */
#include "platform/edition.h"

namespace lumvane {

namespace {
EditionId g_edition = EditionId::KX;
}

EditionId Edition::current() { return g_edition; }

void Edition::setCurrent(EditionId id) { g_edition = id; }

QString Edition::programName()
{
    return pick<QString>(QStringLiteral("KX-Lumvane"), QStringLiteral("MD-Lumvane"),
                         QStringLiteral("FN-Lumvane"));
}

QString Edition::settingsKey()
{
    return pick<QString>(QStringLiteral("Lumvane"), QStringLiteral("USBLumvane"),
                         QStringLiteral("FNLumvane"));
}

Edition::RetouchSlider Edition::retouchThirdSlider()
{
    // Only FN gets the gamma slider; every other edition gets blur/sharpen with an empty hint.
    if (isFN())
        return {QStringLiteral("g"), QStringLiteral("Gamma"), true};
    return {QStringLiteral("Blur/Sharpen"), QString(), false};
}

} // namespace lumvane
