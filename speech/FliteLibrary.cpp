#include "speech/FliteLibrary.h"

#include "speech/Log.h"

#include <QStringList>

#include <atomic>
#include <iterator>

#include <dlfcn.h>

namespace {

// The voices name the front end, the lexicon and the engine as their own
// dependencies: opening them opens everything.
constexpr const char *libraryNames[] = {"libflite_cmu_us_slt.so.1", "libflite_cmu_us_rms.so.1"};

const FliteLibrary *load()
{
    static FliteLibrary library;
    void *handles[std::size(libraryNames)] = {};
    for (std::size_t i = 0; i < std::size(libraryNames); ++i) {
        // Everything bound at once, rather than a function at a time while
        // the first sentence is spoken.
        handles[i] = dlopen(libraryNames[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            qCWarning(lcSpeech) << "cannot open Flite's library; speech is off:" << dlerror();
            return nullptr;
        }
    }
    QStringList missing;
    // Each function is found through the voices: a library's own
    // dependencies are searched with it.
    const auto find = [&](const char *name) -> void * {
        for (void *handle : handles) {
            if (void *symbol = dlsym(handle, name))
                return symbol;
        }
        missing << QLatin1String(name);
        return nullptr;
    };
#define LINDORA_FLITE_FIND(name) library.name = reinterpret_cast<decltype(library.name)>(find(#name));
    LINDORA_FLITE_FUNCTIONS(LINDORA_FLITE_FIND)
#undef LINDORA_FLITE_FIND
    if (!missing.isEmpty()) {
        qCWarning(lcSpeech) << "Flite's libraries lack" << missing.join(QLatin1String(", ")) << "; speech is off";
        return nullptr;
    }
    // The libraries stay open until the process ends.
    return &library;
}

std::atomic<bool> tried{false};

} // namespace

const FliteLibrary *fliteLibrary()
{
    static const FliteLibrary *const library = [] {
        const FliteLibrary *loaded = load();
        tried = true;
        return loaded;
    }();
    return library;
}

bool fliteLibraryTried()
{
    return tried;
}
