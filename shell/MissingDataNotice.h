#pragma once

class AudioOutput;
class EcBridge;
class Glossary;
class TextArea;
struct StateFields;

// At the end of start-up: when the dictionary, the glossary, the data folder
// or the sound device is missing, the read area tells the learner once what
// is missing and how to restore it. Start-up goes on either way; the notice
// gives way to the first reading or translation. audio may be null (a test's
// own speech): nothing to ask of it.
void tellMissingData(const EcBridge &dictionary, const Glossary &glossary, const StateFields &fields,
                     const AudioOutput *audio, TextArea &readArea, bool installed = false);
