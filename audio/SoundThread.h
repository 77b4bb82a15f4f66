#pragma once

// The sound system keeps state for each thread that calls it (its last error
// message, kept when a device cannot be opened). A thread the sound system
// did not start itself calls this last, after its final call into the sound
// system, or that state stays allocated until the program ends.
void ReleaseSoundThreadState();
