#include "audio/SndfileLibrary.h"

#include "audio/LateLibrary.h"
#include "audio/Log.h"

namespace {

const char *missingError(SNDFILE *)
{
    return "libsndfile cannot be opened";
}

SndfileLibrary failing()
{
    SndfileLibrary library;
#define LINDORA_SNDFILE_FAILING(name) library.name = &FailingCall<decltype(&::name)>::call;
    LINDORA_SNDFILE_FUNCTIONS(LINDORA_SNDFILE_FAILING)
#undef LINDORA_SNDFILE_FAILING
    library.sf_strerror = &missingError;
    return library;
}

SndfileLibrary load()
{
    const char *soname = "libsndfile.so.1";
    const char *without = "no sound file can be read or written";
    void *handle = openLateLibrary(soname, lcAudio(), without);
    if (!handle)
        return failing();
    SndfileLibrary library;
    QStringList missing;
#define LINDORA_SNDFILE_FIND(name)                                                                                     \
    library.name = reinterpret_cast<decltype(library.name)>(findLateFunction(handle, #name, missing));
    LINDORA_SNDFILE_FUNCTIONS(LINDORA_SNDFILE_FIND)
#undef LINDORA_SNDFILE_FIND
    return lacksNone(soname, missing, lcAudio(), without) ? library : failing();
}

} // namespace

const SndfileLibrary &sndfile()
{
    static const SndfileLibrary library = load();
    return library;
}
