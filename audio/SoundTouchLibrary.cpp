/*
 * Opens SoundTouch's C interface at the first soundTouch() call and keeps one function table for
 * the whole run.
 */
#include "audio/SoundTouchLibrary.h"

#include "base/LateLibrary.h"
#include "audio/Log.h"

namespace {

// No function needs an answer of its own: TimeStretch checks for a null instance and then holds
// the tempo at 1.0.
SoundTouchLibrary failing()
{
    SoundTouchLibrary table;
    LINDORA_SOUNDTOUCH_FUNCTIONS(LINDORA_LATE_FAILING)
    return table;
}

SoundTouchLibrary load()
{
    return loadLateLibrary<SoundTouchLibrary>("libSoundTouchDll.so.1", lcAudio(), "sound plays only at its own speed",
                                              failing(),
                                              [](SoundTouchLibrary &table, void *handle, QStringList &missing) {
                                                  LINDORA_SOUNDTOUCH_FUNCTIONS(LINDORA_LATE_FIND)
                                              });
}

} // namespace

const SoundTouchLibrary &soundTouch()
{
    static const SoundTouchLibrary library = load();
    return library;
}
