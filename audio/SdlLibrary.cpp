/*
 * Opens SDL at the first sdl() call and keeps one table for the whole run, while an atomic flag
 * lets other threads ask about it without blocking.
 */
#include "audio/SdlLibrary.h"

#include "base/LateLibrary.h"
#include "audio/Log.h"

#include <atomic>

namespace {

// SDL reports success as 0, so a failing function has to return something negative here.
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
    SdlLibrary table;
    LINDORA_SDL_FUNCTIONS(LINDORA_LATE_FAILING)
    table.SDL_InitSubSystem = &initFails;
    table.SDL_GetError = &missingError;
    return table;
}

SdlLibrary load()
{
    return loadLateLibrary<SdlLibrary>(
        "libSDL2-2.0.so.0", lcAudio(), "the program runs silent", failing(),
        [](SdlLibrary &table, void *handle, QStringList &missing) { LINDORA_SDL_FUNCTIONS(LINDORA_LATE_FIND) });
}

std::atomic<bool> tried{false};

} // namespace

const SdlLibrary &sdl()
{
    static const SdlLibrary library = [] {
        const SdlLibrary loaded = load();
        // Set after load() returns, so sdlTried() answers false during loading.
        tried = true;
        return loaded;
    }();
    return library;
}

bool sdlTried()
{
    return tried;
}
