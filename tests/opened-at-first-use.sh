#!/bin/sh
# Fails when one of the given programs needs FluidSynth, Flite, SDL, libsndfile or SoundTouch at
# start: those libraries are opened by the program when first used.
status=0
for program in "$@"; do
  if readelf -d "$program" | grep -E 'NEEDED.*\[lib(fluidsynth|flite|SDL2|sndfile|SoundTouch)'; then
    echo "$program is linked with a library it should open when first used"
    status=1
  fi
done
exit $status
