/*
 * Checks the start-up resources once and, if any is missing, replaces the read area's text with a
 * single notice covering them all.
 */
#include "shell/MissingDataNotice.h"

#include "audio/AudioOutput.h"
#include "base/MissingData.h"
#include "base/StateFields.h"
#include "base/TextArea.h"
#include "words/EcBridge.h"
#include "words/Glossary.h"

void tellMissingData(const EcBridge &dictionary, const Glossary &glossary, const StateFields &fields,
                     const AudioOutput *audio, TextArea &readArea, bool installed)
{
    MissingData missing;
    missing.dictionary = !dictionary.isOpen();
    missing.dataFolder = fields.Text4.isEmpty();
    missing.glossary = !glossary.isReadable();
    // With null audio this stays false, so no missing sound device is reported.
    missing.sound = audio && !audio->hasOutputDevice();
    missing.installed = installed;
    if (missing.any())
        readArea.setText(missingDataNotice(missing));
}
