#include "audio/SoundThread.h"

#include <SDL.h>

void ReleaseSoundThreadState()
{
    SDL_TLSCleanup();
}
