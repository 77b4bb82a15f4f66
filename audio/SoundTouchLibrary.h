#pragma once

#include <SoundTouchDLL.h>

// The functions of SoundTouch's C interface the program calls, each under its
// own name.
#define LINDORA_SOUNDTOUCH_FUNCTIONS(X)                                                                                \
    X(soundtouch_createInstance)                                                                                       \
    X(soundtouch_destroyInstance)                                                                                      \
    X(soundtouch_setSampleRate)                                                                                        \
    X(soundtouch_setChannels)                                                                                          \
    X(soundtouch_setTempo)                                                                                             \
    X(soundtouch_putSamples)                                                                                           \
    X(soundtouch_receiveSamples)                                                                                       \
    X(soundtouch_numSamples)                                                                                           \
    X(soundtouch_numUnprocessedSamples)                                                                                \
    X(soundtouch_flush)                                                                                                \
    X(soundtouch_clear)                                                                                                \
    X(soundtouch_getSetting)

// SoundTouch is not linked into the program: it would be loaded before
// main() on every start, and the window does not need it. Its C interface
// (libSoundTouchDll, part of Debian's libsoundtouch1) is opened when sound is
// first played slower or faster.
struct SoundTouchLibrary
{
#define LINDORA_SOUNDTOUCH_POINTER(name) decltype(&::name) name = nullptr;
    LINDORA_SOUNDTOUCH_FUNCTIONS(LINDORA_SOUNDTOUCH_POINTER)
#undef LINDORA_SOUNDTOUCH_POINTER
};

// SoundTouch's functions, opening the library at the first call (a second
// thread calling meanwhile waits for that). Where the library or a function
// is missing, which is logged once, no stretcher is made and sound plays at
// its own speed.
const SoundTouchLibrary &soundTouch();
