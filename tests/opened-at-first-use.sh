#!/bin/sh
# Fails when one of the given programs needs FluidSynth, Flite, SDL,
# libsndfile or SoundTouch at start, or when the first, the program itself,
# needs SQLite: those libraries are opened by the program when first used.
# (Test programs that make their fixtures with SQLite may link it.)
status=0
libraries='fluidsynth|flite|SDL2|sndfile|SoundTouch|sqlite3'
for program in "$@"; do
  if readelf -d "$program" | grep -E "NEEDED.*\[lib($libraries)"; then
    echo "$program is linked with a library it should open when first used"
    status=1
  fi
  libraries='fluidsynth|flite|SDL2|sndfile|SoundTouch'
done
exit $status
