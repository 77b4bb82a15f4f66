#include "audio/SoundThread.h"

#include "audio/SdlLibrary.h"

void ReleaseSoundThreadState()
{
    // A thread can only have used SDL once it was opened.
    if (sdlTried())
        sdl().SDL_TLSCleanup();
}
