#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# VLX sleeps while nobody uses it: docked and untouched, with the pointer
# elsewhere, VLX and its evaluator together wake at most once a second and use
# no measurable CPU; and what the user does still wakes it at once. On Xvfb,
# with openbox and without a window manager, in two set-ups: plain, and with
# the alarm and the half-hour chime on, the plotter and the start-up table's
# editor opened once and closed, and the calculator minimised to a tray icon.
#
#   idle_e2e.sh VLX-PROGRAM OUTPUT-FOLDER [TEXT-FIELD-PROGRAM]
#
# E2E_IDLE_SECONDS (default 20) is the measured stretch; E2E_TOUCH_MS (default
# 200) the longest wait from a touch to the first slide step. Exit status 77
# when the X tools are missing.
set -uo pipefail

vlx=$1
out=$2
field_program=${3:-}
for tool in Xvfb openbox xdotool xclip xset trayer; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps installs it)"; exit 77; }
done
. "$(dirname "$0")/e2e_common.sh"
seconds=${E2E_IDLE_SECONDS:-20}

# VLX and every process it started (the evaluator).
process_tree() { echo "$1"; local c; for c in $(pgrep -P "$1"); do process_tree "$c"; done; }
# Context switches of every thread of the tree, and its CPU time in clock ticks.
idle_snapshot() {
  local switches=0 ticks=0 p t
  for p in $(process_tree "$1"); do
    for t in /proc/"$p"/task/*; do
      switches=$((switches + $(awk '/ctxt_switches/ {s += $2} END {print s + 0}' "$t/status" 2>/dev/null || echo 0)))
    done
    ticks=$((ticks + $(awk '{print $14 + $15}' "/proc/$p/stat" 2>/dev/null || echo 0)))
  done
  echo "$switches $ticks"
}
# Left alone for the measured stretch: at most one wake-up a second on
# average, and at most one clock tick (10 ms) of CPU, i.e. 0.05 %.
sleeps() {
  local before after
  before=$(idle_snapshot "$vlx_pid"); sleep "$seconds"; after=$(idle_snapshot "$vlx_pid")
  set -- $before $after
  local wakeups=$(($3 - $1)) ticks=$(($4 - $2))
  echo "  idle over ${seconds} s: $wakeups wake-ups ($(echo "scale=2; $wakeups / $seconds" | bc)/s), $ticks CPU ticks"
  [ "$wakeups" -le "$seconds" ] && [ "$ticks" -le 1 ]
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }
narrow() { local g; g=$(calculator_geometry) && set -- $g && [ "$3" -lt 100 ]; }
wide() { local g; g=$(calculator_geometry) && set -- $g && [ "$3" -gt 100 ]; }
away() { xdotool mousemove 5 5; }

# The pointer on the docked point: the first slide step within 200 ms.
touch_slides_out() {
  local g start
  g=$(calculator_geometry) || return 1
  set -- $g
  start=$(now_ms)
  xdotool mousemove $(($1 + $3 / 2)) $(($2 + $4 / 2))
  while ! grew_from "$3"; do
    [ $(($(now_ms) - start)) -gt 2000 ] && { echo "  no slide within 2 s"; return 1; }
    sleep 0.01
  done
  local took=$(($(now_ms) - start))
  echo "  first slide step after $took ms"
  [ "$took" -le "${E2E_TOUCH_MS:-200}" ]
}
grew_from() { local g; g=$(calculator_geometry) && set -- $g "$1" && [ "$3" -gt "$5" ]; }

alarm_box() { xdotool search --onlyvisible --name '^VLX Alarm$' 2>/dev/null | head -n1; }
# The alarm's box shows within a second of its moment (epoch seconds).
rings_at() {
  local due=$1 shown
  while [ -z "$(alarm_box)" ]; do
    [ "$(date +%s)" -gt $((due + 3)) ] && { echo "  no alarm by $((due + 3))"; return 1; }
    sleep 0.1
  done
  shown=$(date +%s)
  echo "  the alarm showed at $shown for $due"
  [ "$shown" -ge "$due" ] && [ "$shown" -le $((due + 1)) ]
}

scroll_lock_on() { xset q 2>/dev/null | grep -q 'Scroll Lock: *on'; }
capture_works() {
  [ -n "$field_program" ] || { echo "  (no text-field program: capture not tried)"; return 0; }
  "$field_program" '6*7' "$work/field.txt" >>"$work/vlx.log" 2>&1 &
  local field=$!
  pids+=($field)
  wait_for 10 sh -c 'xdotool search --onlyvisible --name "^e2e-text-field$" >/dev/null 2>&1' || return 1
  xdotool key Scroll_Lock
  wait_for 2 scroll_lock_on || return 1
  xdotool mousemove 250 120 click 2
  sleep 1
  xdotool key Scroll_Lock
  wait_for 2 sh -c '! xset q | grep -q "Scroll Lock: *on"'
  kill "$field" 2>/dev/null
  shows 42
}

# A start with the settings the scenario needs already in the store.
prepare_store() { # alarm moment (epoch seconds) or empty
  local file="$home/config/brindlework/registry.conf"
  if [ -n "$1" ]; then
    printf 'VLXi_alarm=int:1\nVLXi_clock=int:1\nVLXi_set_time=text:%s\n' \
      "$(LC_ALL=C date -d "@$1" '+%-d %b %Y %H:%M:%S')" >>"$file"
  fi
}

# A key pressed in the window of that title, given the focus first.
key_in_window() { # title, key
  local w; w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [ -n "$w" ] || return 1
  if [ "$wm" = openbox ]; then xdotool windowactivate --sync "$w"; else xdotool windowfocus --sync "$w"; fi
  xdotool key "$2"
}

open_and_close_plotter_and_editor() {
  slide_out_and_rest_on_input || return 1
  xdotool type --delay 30 'x^2'; xdotool key shift+Return
  wait_for 5 sh -c 'xdotool search --onlyvisible --name "^VLX Simple Function-Plotter$" >/dev/null 2>&1' || return 1
  key_in_window '^VLX Simple Function-Plotter$' alt+x
  wait_for 5 sh -c '! xdotool search --onlyvisible --name "^VLX Simple Function-Plotter$" >/dev/null 2>&1' || return 1
  local g; g=$(calculator_geometry) && set -- $g
  xdotool mousemove $(($1 + 8)) $(($2 + $4 / 2)) click 3; sleep 0.8
  xdotool key t
  wait_for 5 sh -c 'xdotool search --onlyvisible --name "^VLX Initiation Sequence Table$" >/dev/null 2>&1' || return 1
  key_in_window '^VLX Initiation Sequence Table$' alt+x
  wait_for 5 sh -c '! xdotool search --onlyvisible --name "^VLX Initiation Sequence Table$" >/dev/null 2>&1'
}

minimise_to_tray() {
  slide_out_and_rest_on_input || return 1
  local g; g=$(calculator_geometry) && set -- $g
  xdotool mousemove $(($1 + 8)) $(($2 + $4 / 2)) click 3; sleep 0.8
  xdotool key m
  wait_for 5 tray_icon_shown
}
no_calculator() { ! has_calculator; }
# The calculator hidden, and an icon of VLX's embedded in the tray.
tray_icon_shown() {
  no_calculator || return 1
  local w
  for w in $(xdotool search --onlyvisible --class VLX 2>/dev/null); do
    tray_icon_size "$w" && return 0
  done
  echo "  no tray icon"; return 1
}
restored_by_a_second_start() {
  "$vlx" >>"$work/vlx.log" 2>&1 &
  pids+=($!)
  wait_for 10 has_calculator
}

for wm in ${E2E_WMS:-openbox none}; do
  for setup in ${E2E_SETUPS:-plain busy}; do
    scenario="idle-$setup-$wm"
    echo "== docked and untouched, VLX sleeps ($setup, $wm)"
    start_x "$wm"
    new_home "$scenario"
    alarm_at=""
    if [ "$setup" = busy ]; then
      trayer --edge top --align right --widthtype pixel --width 40 --heighttype pixel --height 24 >>"$work/vlx.log" 2>&1 &
      pids+=($!)
      # Rings once the settling, measuring and sliding are over: at start + 75 s.
      alarm_at=$(($(date +%s) + 75))
      prepare_store "$alarm_at"
    fi
    start_vlx
    check "VLX starts" has_calculator
    if [ "$setup" = busy ]; then
      check "the plotter and the editor open and close" open_and_close_plotter_and_editor
    fi
    away
    # The slide at start, and the slide back after the pointer left.
    check "it slides back by itself" wait_for 15 narrow
    sleep 5
    check "docked and untouched, it sleeps" sleeps
    check "touching the point slides it out at once" touch_slides_out
    check "it stays out under the pointer" wait_for 2 wide
    away
    check "left alone, it slides back" wait_for 12 narrow
    if [ "$setup" = busy ]; then
      check "the alarm rings at its second" rings_at "$alarm_at"
      key_in_window '^VLX Alarm$' Return; sleep 0.5
      check "minimised to a tray icon" minimise_to_tray
      away; sleep 3
      check "with the tray icon, it sleeps" sleeps
      check "a second start brings it back" restored_by_a_second_start
    else
      check "a Scroll Lock + middle click capture still works" capture_works
    fi
    kill -TERM "$vlx_pid"; wait_for 10 gone "$vlx_pid"
    stop_x
  done
done

[ "$failed" -eq 0 ] || cp "$work/vlx.log" "$out/e2e-vlx.log"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
