#!/usr/bin/env bash
# Makes the small sound files the media device tests play. Run once by hand
# (needs sox, lame and python3); the results are kept beside this script.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

# 0.2 s of a 440 Hz tone, the recorder's own format.
sox -n -r 22050 -c 1 -b 16 -e signed-integer tone-0.2s.wav synth 0.2 sine 440 vol 0.5
# 0.5 s of a 660 Hz tone as MP3 (stereo, 44.1 kHz).
sox -n -r 44100 -c 2 -b 16 -e signed-integer /tmp/lindora-tone.wav synth 0.5 sine 660 vol 0.5
lame --quiet -b 64 /tmp/lindora-tone.wav tone-0.5s.mp3
rm -f /tmp/lindora-tone.wav
# A wave file cut off inside its header, and one cut off inside its samples.
head -c 30 tone-0.2s.wav > cut-header.wav
head -c 4044 tone-0.2s.wav > cut-data.wav
# An MP3 under a wave file's name, a text under a MIDI file's name.
cp tone-0.5s.mp3 mp3-named.wav
printf 'These are the words of a song, not a MIDI file.\n' > text-named.mid

# One note (middle C, 0.5 s at 120 beats a minute) as a Standard MIDI File.
python3 - <<'PY'
import struct
events = bytes([
    0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,   # tempo 500000 us a quarter note
    0x00, 0xC0, 0x00,                            # piano
    0x00, 0x90, 0x3C, 0x64,                      # note on
    0x83, 0x60, 0x80, 0x3C, 0x40,                # 480 ticks later, note off
    0x00, 0xFF, 0x2F, 0x00,                      # end of track
])
data = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480) + b"MTrk" + struct.pack(">I", len(events)) + events
open("one-note.mid", "wb").write(data)
PY
