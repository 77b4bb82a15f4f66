#pragma once

#include <SDL.h>

// The SDL functions the program calls, each under its own name.
#define LINDORA_SDL_FUNCTIONS(X)                                                                                       \
    X(SDL_InitSubSystem)                                                                                               \
    X(SDL_QuitSubSystem)                                                                                               \
    X(SDL_WasInit)                                                                                                     \
    X(SDL_GetError)                                                                                                    \
    X(SDL_GetNumAudioDevices)                                                                                          \
    X(SDL_OpenAudioDevice)                                                                                             \
    X(SDL_PauseAudioDevice)                                                                                            \
    X(SDL_CloseAudioDevice)                                                                                            \
    X(SDL_NewAudioStream)                                                                                              \
    X(SDL_FreeAudioStream)                                                                                             \
    X(SDL_AudioStreamPut)                                                                                              \
    X(SDL_AudioStreamGet)                                                                                              \
    X(SDL_AudioStreamAvailable)                                                                                        \
    X(SDL_AudioStreamFlush)                                                                                            \
    X(SDL_AudioStreamClear)                                                                                            \
    X(SDL_TLSCleanup)

// SDL is not linked into the program: it and the thirty-odd libraries it
// needs (sound servers, X11 and Wayland helpers) would be loaded and set up
// before main() on every start, and the window needs none of them. It is
// opened at the first sound, recording or rate conversion.
struct SdlLibrary
{
#define LINDORA_SDL_POINTER(name) decltype(&::name) name = nullptr;
    LINDORA_SDL_FUNCTIONS(LINDORA_SDL_POINTER)
#undef LINDORA_SDL_POINTER
};

// SDL's functions, opening the library at the first call (a second thread
// calling meanwhile waits for that). Where the library or a function is
// missing, which is logged once, every function fails as SDL does when no
// sound system starts: the program then runs silent.
const SdlLibrary &sdl();
// Whether the library has been opened (or found missing) already; never
// waits.
bool sdlTried();
