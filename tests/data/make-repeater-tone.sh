#!/bin/sh
# Makes repeater-tone.mp3: 0.4 s of a 440 Hz tone, 22050 Hz mono, the short
# lesson file the play-list tests play to its end. Needs sox and lame.
set -e
cd "$(dirname "$0")"
sox -n -r 22050 -c 1 -b 16 /tmp/repeater-tone.wav synth 0.4 sine 440 vol 0.5
lame --quiet -b 32 /tmp/repeater-tone.wav repeater-tone.mp3
rm -f /tmp/repeater-tone.wav
