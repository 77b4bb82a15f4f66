#pragma once

class Lindora1;

// At the end of start-up: when the dictionary, the glossary, the data folder
// or the sound device is missing, the read area tells the learner once what
// is missing and how to restore it. Start-up goes on either way; the notice
// gives way to the first reading or translation.
void tellMissingData(Lindora1 &window);
