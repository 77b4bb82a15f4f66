/*
 * Opens libsndfile at the first sndfile() call and hands out the same function table from then on.
 */
#include "audio/SndfileLibrary.h"

#include "base/LateLibrary.h"
#include "audio/Log.h"

namespace {

// Ignores its argument, so SndfileDecoder::open, which passes null after a failed sf_open, still
// logs a reason.
const char *missingError(SNDFILE *)
{
    return "libsndfile cannot be opened";
}

SndfileLibrary failing()
{
    SndfileLibrary table;
    LINDORA_SNDFILE_FUNCTIONS(LINDORA_LATE_FAILING)
    table.sf_strerror = &missingError;
    return table;
}

SndfileLibrary load()
{
    return loadLateLibrary<SndfileLibrary>(
        "libsndfile.so.1", lcAudio(), "no sound file can be read or written", failing(),
        [](SndfileLibrary &table, void *handle, QStringList &missing) { LINDORA_SNDFILE_FUNCTIONS(LINDORA_LATE_FIND) });
}

} // namespace

const SndfileLibrary &sndfile()
{
    static const SndfileLibrary library = load();
    return library;
}
