#include "audio/SdlLibrary.h"

#include "audio/LateLibrary.h"
#include "audio/Log.h"

#include <atomic>

namespace {

int initFails(Uint32)
{
    return -1;
}

const char *missingError()
{
    return "SDL's library cannot be opened";
}

SdlLibrary failing()
{
    SdlLibrary library;
#define LINDORA_SDL_FAILING(name) library.name = &FailingCall<decltype(&::name)>::call;
    LINDORA_SDL_FUNCTIONS(LINDORA_SDL_FAILING)
#undef LINDORA_SDL_FAILING
    library.SDL_InitSubSystem = &initFails;
    library.SDL_GetError = &missingError;
    return library;
}

SdlLibrary load()
{
    const char *soname = "libSDL2-2.0.so.0";
    const char *without = "the program runs silent";
    void *handle = openLateLibrary(soname, lcAudio(), without);
    if (!handle)
        return failing();
    SdlLibrary library;
    QStringList missing;
#define LINDORA_SDL_FIND(name)                                                                                         \
    library.name = reinterpret_cast<decltype(library.name)>(findLateFunction(handle, #name, missing));
    LINDORA_SDL_FUNCTIONS(LINDORA_SDL_FIND)
#undef LINDORA_SDL_FIND
    return lacksNone(soname, missing, lcAudio(), without) ? library : failing();
}

std::atomic<bool> tried{false};

} // namespace

const SdlLibrary &sdl()
{
    static const SdlLibrary library = [] {
        const SdlLibrary loaded = load();
        tried = true;
        return loaded;
    }();
    return library;
}

bool sdlTried()
{
    return tried;
}
