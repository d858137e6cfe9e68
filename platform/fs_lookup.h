#pragma once
// Looking up several names at once without regard to case, and watching
// the look-ups: numbering a run of files asks whether any of a number's
// names is there, over and over, in folders of thousands of pictures.

#include <QString>
#include <QStringList>

#include <functional>

namespace lumvane::fs {

// True when any of paths names an existing entry, matched as existingPath
// matches: the exact spellings first, then one reading of each folder for
// all the names asked in it.
bool anyExistsIgnoringCase(const QStringList& paths);

// Watches the look-ups of names: observer is called once for every path
// asked (existingPath, existsIgnoringCase, anyExistsIgnoringCase) before it
// is looked up, and may raise to end the caller's work. Returns the
// observer it replaces; an empty one watches nothing. For tests that count
// the look-ups of a piece of work: set it while no other thread looks names
// up.
using LookupObserver = std::function<void(const QString& path)>;
LookupObserver setLookupObserver(LookupObserver observer);

} // namespace lumvane::fs
