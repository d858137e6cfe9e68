#pragma once
// The program's main block: the application, the main window, start-up,
// the message loop and the close.

namespace lumvane {

// Returns the program's exit code.
int RunProgram(int argc, char** argv);

} // namespace lumvane
