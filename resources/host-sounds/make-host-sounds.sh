#!/usr/bin/env bash
# Makes the host program's alarm and chime sounds and writes them beside this script
# (or into the folder given as the only argument).
#
# Usage: make-host-sounds.sh [output-folder]
#
#   dingonce.wav   bell ding that opens the alarm              (about 0.6 s)
#   alarmonce.wav  the alarm's melody, played after the ding    (about 2 s)
#   ding.wav       soft ding that opens every chime             (about 0.5 s)
#   0.wav..12.wav  the hour, spoken: 0 and 12 both say "twelve" (midnight and noon)
#   30.wav         "thirty", for the half hour
#   am.wav pm.wav  "a.m." and "p.m.", the last word of every chime
#
# The files are committed; the build only copies them. Run this again after changing
# a sound, with espeak-ng and sox installed (Debian: apt-get install espeak-ng sox).
#
# Speech: espeak-ng, voice "en-us" (the plain American English voice, no variant),
#         speed 135 words a minute (-s 135), pitch 40 (-p 40), amplitude 100 (-a 100).
#         The voice is then high-passed at 90 Hz and low-passed at 6.5 kHz.
# Tones:  sox "synth" sines (a fundamental and three overtones), each with its own
#         exponential decay, mixed.
# Every file: 16-bit signed PCM, mono, 22050 Hz; silence trimmed, 5 ms fade in and a
# short fade out; peak normalised to -3 dBFS (speech) or -6 dBFS (tones).
#
# The output depends only on this script and the tool versions (made with espeak-ng
# 1.51 and SoX 14.4.2): sox runs without dither (-D), so a second run with the same
# tools rewrites identical files.

set -euo pipefail

VOICE=en-us
SPEED=135
PITCH=40
AMPLITUDE=100
RATE=22050
SPEECH_PEAK_DB=-3
TONE_PEAK_DB=-6

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:-$here}
mkdir -p "$out"
out=$(cd "$out" && pwd)

for tool in espeak-ng sox; do
  command -v "$tool" >/dev/null || { echo "make-host-sounds.sh: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every intermediate file is float at the final rate, so the only rounding to 16 bits
# happens once, in finish().
SOX=(sox -D -V1)
RAW=(-r "$RATE" -c 1 -b 32 -e floating-point)

# calc EXPRESSION: the value of an arithmetic expression, to four decimals.
calc() {
  awk "BEGIN { printf \"%.4f\", ($1) }"
}

# tone OUT FREQ LENGTH RING GAIN_DB: one sine, LENGTH seconds long, with a 3 ms
# rise and an exponential decay that would take RING seconds to fall by 100 dB; the
# last 20 ms fade out, so a note cut short does not click.
tone() {
  local file=$1 freq=$2 length=$3 ring=$4 gain=$5
  "${SOX[@]}" -n "${RAW[@]}" "$file" synth "$ring" sine "$freq" \
    gain "$gain" fade l 0.003 "$ring" "$ring" \
    pad 0 "$(calc "($length > $ring) ? $length - $ring : 0")" fade q 0 "$length" 0.02
}

# bell OUT FUNDAMENTAL LENGTH RING: a fundamental with a few quieter overtones, the
# higher ones dying away sooner, as a small struck bell does.
bell() {
  local file=$1 f=$2 length=$3 ring=$4
  local p1=$work/p1.wav p2=$work/p2.wav p3=$work/p3.wav p4=$work/p4.wav
  tone "$p1" "$f" "$length" "$ring" 0
  tone "$p2" "$(calc "$f * 2.0")" "$length" "$(calc "$ring * 0.6")" -9
  tone "$p3" "$(calc "$f * 3.01")" "$length" "$(calc "$ring * 0.35")" -16
  tone "$p4" "$(calc "$f * 4.17")" "$length" "$(calc "$ring * 0.2")" -22
  "${SOX[@]}" -m "$p1" "$p2" "$p3" "$p4" "$file"
}

# finish IN OUT PEAK_DB FADE_OUT: trims what is 60 dB or more below the peak from both
# ends, fades in over 5 ms and out over FADE_OUT seconds, normalises and writes the
# committed 16-bit file.
finish() {
  local in=$1 file=$2 peak=$3 fade_out=$4
  "${SOX[@]}" "$in" -r "$RATE" -c 1 -b 16 -e signed-integer "$file" \
    norm 0 silence 1 0.005 0.1% reverse silence 1 0.005 0.1% \
    fade q "$fade_out" reverse fade q 0.005 norm "$peak"
}

# say TEXT OUT: one word or two, spoken calmly and cleaned up.
say() {
  local text=$1 file=$2
  local raw=$work/speech.wav
  espeak-ng -v "$VOICE" -s "$SPEED" -p "$PITCH" -a "$AMPLITUDE" -w "$work/espeak.wav" -- "$text"
  # Soften the rumble and the buzzy top of the synthetic voice.
  "${SOX[@]}" "$work/espeak.wav" "${RAW[@]}" "$raw" highpass 90 lowpass 6500
  finish "$raw" "$file" "$SPEECH_PEAK_DB" 0.03
}

# The alarm's first sound: a clear ding on A5 with a brighter octave above.
bell "$work/dingonce.wav" 880 0.62 1.4
finish "$work/dingonce.wav" "$out/dingonce.wav" "$TONE_PEAK_DB" 0.05

# The chime's first sound: softer and lower, on E5, with a shorter ring.
bell "$work/ding.wav" 659.26 0.5 1.2
"${SOX[@]}" "$work/ding.wav" "$work/ding-soft.wav" lowpass 2500
finish "$work/ding-soft.wav" "$out/ding.wav" "$TONE_PEAK_DB" 0.05

# The alarm's melody: a rising C major arpeggio, a turn down and back up, and the top
# note left to ring; about two seconds in all.
# Each line: start (s), pitch (Hz), length (s), ring (s).
notes=(
  "0.00 523.25 0.45 1.0"  # C5
  "0.18 659.26 0.45 1.0"  # E5
  "0.36 783.99 0.45 1.0"  # G5
  "0.54 1046.50 0.45 1.1" # C6
  "0.90 783.99 0.45 1.0"  # G5
  "1.08 659.26 0.45 1.0"  # E5
  "1.26 783.99 0.45 1.0"  # G5
  "1.44 1046.50 0.62 1.3" # C6, left to ring
)
placed=()
i=0
for note in "${notes[@]}"; do
  read -r at freq length ring <<<"$note"
  bell "$work/note$i.wav" "$freq" "$length" "$ring"
  "${SOX[@]}" "$work/note$i.wav" "$work/placed$i.wav" pad "$at" 0
  placed+=("$work/placed$i.wav")
  i=$((i + 1))
done
"${SOX[@]}" -m "${placed[@]}" "$work/melody.wav"
finish "$work/melody.wav" "$out/alarmonce.wav" "$TONE_PEAK_DB" 0.08

# The spoken words of the chime. Midnight is hour 0 and is spoken "twelve", as noon is.
words=(twelve one two three four five six seven eight nine ten eleven twelve)
for hour in "${!words[@]}"; do
  say "${words[$hour]}" "$out/$hour.wav"
done
say "thirty" "$out/30.wav"
# Written with stops, espeak-ng spells them as letters: "A M", "P M".
say "a.m." "$out/am.wav"
say "p.m." "$out/pm.wav"

echo "Wrote the host sounds to $out"
