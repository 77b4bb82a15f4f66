#include "speech/FliteLibrary.h"

#include "speech/Log.h"

#include <future>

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
        // Everything bound now: this thread, not the first words, pays for it.
        handles[i] = dlopen(libraryNames[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            qCWarning(lcSpeech) << "cannot open Flite's library; speech is off:" << dlerror();
            return nullptr;
        }
    }
    bool complete = true;
    // Each function is found through the voice that needs the most of Flite:
    // a library's own dependencies are searched with it.
    const auto find = [&](void *&slot, const char *name) {
        for (void *handle : handles) {
            if ((slot = dlsym(handle, name)))
                return;
        }
        qCWarning(lcSpeech) << "Flite's library lacks" << name << "; speech is off";
        complete = false;
    };
#define LINDORA_FLITE_FIND(name)                                                                                       \
    {                                                                                                                  \
        void *symbol = nullptr;                                                                                        \
        find(symbol, #name);                                                                                           \
        library.name = reinterpret_cast<decltype(library.name)>(symbol);                                               \
    }
    LINDORA_FLITE_FUNCTIONS(LINDORA_FLITE_FIND)
#undef LINDORA_FLITE_FIND
    // The libraries stay open until the process ends.
    return complete ? &library : nullptr;
}

std::shared_future<const FliteLibrary *> &loading()
{
    static std::shared_future<const FliteLibrary *> future = std::async(std::launch::async, load).share();
    return future;
}

} // namespace

void preloadSpeechLibraries()
{
    loading();
}

const FliteLibrary *fliteLibrary()
{
    return loading().get();
}
