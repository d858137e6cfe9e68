#pragma once
// The program's main block: the application, the main window, start-up,
// the message loop and the close.

#include <functional>
#include <memory>

namespace lumvane {

class TForm1;

// KX-Lumvane's main block. Returns the program's exit code.
int RunProgram(int argc, char** argv);

// The main block of an edition: makeWindow builds the edition's main window
// once the application exists; the splash stays splashMs on screen (a plain
// sleep) before the window is initialised.
int RunMainWindow(int argc, char** argv, const std::function<std::unique_ptr<TForm1>()>& makeWindow, int splashMs);

} // namespace lumvane
