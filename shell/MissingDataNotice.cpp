#include "shell/MissingDataNotice.h"

#include "audio/AudioOutput.h"
#include "base/MissingData.h"
#include "shell/Lindora1.h"

void tellMissingData(Lindora1 &window)
{
    MissingData missing;
    missing.dictionary = !window.EcBridge1().isOpen();
    missing.dataFolder = window.fields().Text4.isEmpty();
    missing.glossary = !window.glossary().isReadable();
    // Without an audio output (a test's own speech) there is nothing to ask.
    const AudioOutput *audio = window.services().audio;
    missing.sound = audio && !audio->hasOutputDevice();
    if (missing.any())
        window.readArea().setText(missingDataNotice(missing));
}
