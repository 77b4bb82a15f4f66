#pragma once

#include "shell/Lindora1.h"

#include <memory>

// The program's entry routine: resets the shared variables, fills the title
// lines, then loads the main window, which is shown maximised as soon as its
// own controls are ready; the rest of the load sequence follows in view.
std::unique_ptr<Lindora1> Main(Lindora11 &module, Lindora1Services services);

// From here on a request to terminate the process (the desktop session ends,
// kill) closes the program's windows the ordinary way instead of killing it,
// so that shutdown runs. Call once, before the main window loads.
void installTerminateHandler();
// True once such a request came in, for example while the window was loading.
bool terminateRequested();
