#pragma once

#include "shell/Lindora1.h"

#include <memory>

// The program's entry routine: resets the shared variables, fills the title
// lines, then loads the main window and shows it maximised.
std::unique_ptr<Lindora1> Main(Lindora11 &module, Lindora1Services services);

// Closes the main window (and so ends the program the ordinary way) when the
// process is asked to terminate, for example when the desktop session ends.
void closeOnTerminate(QWidget *window);
