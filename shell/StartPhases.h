#pragma once

// Marks of the start-up's phases, logged at debug level under lindora.shell
// (QT_LOGGING_RULES="lindora.shell.debug=true"): the time since the program
// began and since the previous mark, to see where a start spends its time.
void markStartPhase(const char *phase);
