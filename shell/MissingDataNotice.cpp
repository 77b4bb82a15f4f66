#include "shell/MissingDataNotice.h"

#include "base/MissingData.h"
#include "shell/Lindora1.h"

void tellMissingData(Lindora1 &window)
{
    MissingData missing;
    missing.dictionary = !window.EcBridge1().isOpen();
    missing.dataFolder = window.fields().Text4.isEmpty();
    missing.glossary = !window.glossary().isReadable();
    const auto &soundDevice = window.services().soundDevice;
    missing.sound = soundDevice && !soundDevice();
    if (missing.any())
        window.readArea().setText(missingDataNotice(missing));
}
