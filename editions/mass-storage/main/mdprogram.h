#pragma once
// MD-Lumvane's main block: sets the edition, shows the splash for a second,
// initialises the main window and runs until it closes.

namespace lumvane::md {

// Returns the program's exit code.
int RunProgram(int argc, char** argv);

} // namespace lumvane::md
