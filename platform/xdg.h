#pragma once
// Where the programs keep their files on Linux, following the XDG base
// directory rules: $XDG_CONFIG_HOME, $XDG_DATA_HOME and $XDG_CACHE_HOME, each
// falling back to its usual folder under $HOME.

#include <QString>

namespace lumvane::xdg {

QString configHome(); // $XDG_CONFIG_HOME or ~/.config
QString dataHome();   // $XDG_DATA_HOME or ~/.local/share
QString cacheHome();  // $XDG_CACHE_HOME or ~/.cache

// The "Tarnholt" folder inside each of them (not created here).
QString configDir();
QString dataDir();
QString cacheDir();

// Makes a folder and the parents that are missing, each with mode 0700
// whatever the umask, and sets the folder to 0700 when it was there with
// another mode; so is the "Tarnholt" folder above it when it lies inside
// one. Returns false when it cannot be made or is not a folder.
bool makePrivateDir(const QString& path);

} // namespace lumvane::xdg
