#include "audio/SdlLibrary.h"

#include "audio/Log.h"

#include <QStringList>

#include <atomic>
#include <type_traits>

#include <dlfcn.h>

namespace {

// A stand-in for each function when SDL cannot be opened: it does nothing
// and answers "none", "no" or "failed".
template <typename F>
struct Failing;
template <typename R, typename... A>
struct Failing<R (*)(A...)>
{
    static R call(A...)
    {
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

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
#define LINDORA_SDL_FAILING(name) library.name = &Failing<decltype(&::name)>::call;
    LINDORA_SDL_FUNCTIONS(LINDORA_SDL_FAILING)
#undef LINDORA_SDL_FAILING
    library.SDL_InitSubSystem = &initFails;
    library.SDL_GetError = &missingError;
    return library;
}

SdlLibrary load()
{
    // Everything bound at once, rather than a function at a time while the
    // first sound plays.
    void *handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        qCWarning(lcAudio) << "cannot open SDL's library; the program runs silent:" << dlerror();
        return failing();
    }
    SdlLibrary library;
    QStringList missing;
#define LINDORA_SDL_FIND(name)                                                                                         \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name));                                     \
    if (!library.name)                                                                                                 \
        missing << QStringLiteral(#name);
    LINDORA_SDL_FUNCTIONS(LINDORA_SDL_FIND)
#undef LINDORA_SDL_FIND
    if (!missing.isEmpty()) {
        qCWarning(lcAudio) << "SDL's library lacks" << missing.join(QLatin1String(", ")) << "; the program runs silent";
        return failing();
    }
    // The library stays open until the process ends.
    return library;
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
