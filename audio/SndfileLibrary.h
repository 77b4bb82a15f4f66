#pragma once

#include <sndfile.h>

// The libsndfile functions the program calls, each under its own name.
#define LINDORA_SNDFILE_FUNCTIONS(X)                                                                                   \
    X(sf_open)                                                                                                         \
    X(sf_close)                                                                                                        \
    X(sf_strerror)                                                                                                     \
    X(sf_command)                                                                                                      \
    X(sf_get_string)                                                                                                   \
    X(sf_set_string)                                                                                                   \
    X(sf_seek)                                                                                                         \
    X(sf_readf_short)                                                                                                  \
    X(sf_write_short)                                                                                                  \
    X(sf_write_sync)

// libsndfile is not linked into the program: it and the seven codec
// libraries it needs (FLAC, Ogg, Vorbis, Opus, MPEG) would be loaded before
// main() on every start, and the window needs none of them. It is opened at
// the first sound file read or written.
struct SndfileLibrary
{
#define LINDORA_SNDFILE_POINTER(name) decltype(&::name) name = nullptr;
    LINDORA_SNDFILE_FUNCTIONS(LINDORA_SNDFILE_POINTER)
#undef LINDORA_SNDFILE_POINTER
};

// libsndfile's functions, opening the library at the first call (a second
// thread calling meanwhile waits for that). Where the library or a function
// is missing, which is logged once, no sound file opens, and sf_strerror
// tells why.
const SndfileLibrary &sndfile();
