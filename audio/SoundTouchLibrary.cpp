#include "audio/SoundTouchLibrary.h"

#include "audio/LateLibrary.h"
#include "audio/Log.h"

namespace {

SoundTouchLibrary failing()
{
    SoundTouchLibrary library;
#define LINDORA_SOUNDTOUCH_FAILING(name) library.name = &FailingCall<decltype(&::name)>::call;
    LINDORA_SOUNDTOUCH_FUNCTIONS(LINDORA_SOUNDTOUCH_FAILING)
#undef LINDORA_SOUNDTOUCH_FAILING
    return library;
}

SoundTouchLibrary load()
{
    const char *soname = "libSoundTouchDll.so.1";
    const char *without = "sound plays only at its own speed";
    void *handle = openLateLibrary(soname, lcAudio(), without);
    if (!handle)
        return failing();
    SoundTouchLibrary library;
    QStringList missing;
#define LINDORA_SOUNDTOUCH_FIND(name)                                                                                  \
    library.name = reinterpret_cast<decltype(library.name)>(findLateFunction(handle, #name, missing));
    LINDORA_SOUNDTOUCH_FUNCTIONS(LINDORA_SOUNDTOUCH_FIND)
#undef LINDORA_SOUNDTOUCH_FIND
    return lacksNone(soname, missing, lcAudio(), without) ? library : failing();
}

} // namespace

const SoundTouchLibrary &soundTouch()
{
    static const SoundTouchLibrary library = load();
    return library;
}
