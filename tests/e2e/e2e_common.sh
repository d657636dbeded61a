# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the end-to-end scripts share: an X server of their own (Xvfb, with
# openbox or none), a user of their own, VLX started and found on the screen,
# and checks that keep a screenshot when they fail. The sourcing script sets
# `vlx` (the program) and `out` (the folder for screenshots) first.

mkdir -p "$out"
rm -f "$out"/e2e-*
export QT_QPA_PLATFORM=xcb # the unit tests' offscreen platform would hide everything looked at here
work=$(mktemp -d)
passed=0
failed=0
pids=()

cleanup() {
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

screenshot() {
  local file="$out/e2e-$1"
  # xwd's root image leaves shaped windows out on Xvfb; ImageMagick's import does not.
  if [ -x /usr/bin/import ] && /usr/bin/import -window root "$file.png" 2>/dev/null; then
    echo "  screenshot: $file.png"
  else
    xwd -root -silent >"$file.xwd" 2>/dev/null && echo "  screenshot: $file.xwd"
  fi
}

check() { # name, then the command that must succeed
  local name=$1; shift
  if "$@"; then
    echo "ok: $name"; passed=$((passed + 1))
  else
    echo "FAILED: $name"; failed=$((failed + 1)); screenshot "${scenario}-${name// /-}"
  fi
}

wait_for() { # seconds, then a command to poll until it succeeds
  local tenths=$(($1 * 10)); shift
  for ((i = 0; i < tenths; i++)); do "$@" && return 0; sleep 0.1; done
  return 1
}

start_x() { # with-wm: openbox or none
  local fd_file="$work/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fd_file" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  wait_for 10 test -s "$fd_file" || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=":$(head -n1 "$fd_file")"
  : >"$fd_file"
  if [ "$1" = openbox ]; then
    openbox >"$work/openbox.log" 2>&1 &
    pids+=($!)
    wait_for 10 sh -c 'xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW' || { echo "openbox did not start"; exit 1; }
  fi
}

stop_x() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  pids=()
}

new_home() { # a user of our own: settings, data and runtime folders
  home="$work/home-$1"
  mkdir -p "$home/config/brindlework" "$home/data" "$home/run"
  chmod 700 "$home/run"
  # The first-start about box is not what these scenarios look at.
  printf '[brindlework]\nVLX_everused=int:1\n' >"$home/config/brindlework/registry.conf"
  export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run"
  export LANG=C.UTF-8 LC_ALL=C.UTF-8
  history_file="$home/data/brindlework/VorlinHistory.db"
}

start_vlx() {
  "$vlx" >>"$work/vlx.log" 2>&1 &
  vlx_pid=$!
  pids+=($vlx_pid)
  wait_for 15 sh -c 'xdotool search --onlyvisible --class VLX >/dev/null 2>&1'
}

tray_icon_size() { xdotool getwindowgeometry --shell "$1" 2>/dev/null | awk -F= '/^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{exit !(w <= 24 && h <= 24)}'; }

# The calculator window: the visible VLX window that takes input, as "x y w h".
calculator_geometry() {
  local w
  for w in $(xdotool search --onlyvisible --class VLX 2>/dev/null); do
    # A tray icon of VLX's (24 pixels square at most) is no calculator.
    tray_icon_size "$w" && continue
    if xprop -id "$w" WM_HINTS 2>/dev/null | grep -q 'input or input focus: True'; then
      xdotool getwindowgeometry --shell "$w" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}'
      return 0
    fi
  done
  return 1
}

has_calculator() { calculator_geometry >/dev/null; }
# Out and still: two looks a moment apart see the same wide window.
slid_out() {
  local g h
  g=$(calculator_geometry) && set -- $g && [ "$3" -gt 100 ] || return 1
  sleep 0.3
  h=$(calculator_geometry) && [ "$g" = "$h" ]
}

# Touch the point at the screen edge, then rest on the input line.
slide_out_and_rest_on_input() {
  local g
  g=$(calculator_geometry) || return 1
  set -- $g
  xdotool mousemove $(($1 + $3 / 2)) $(($2 + $4 / 2))
  wait_for 5 slid_out || return 1
  g=$(calculator_geometry); set -- $g
  input_x=$(($1 + $3 * 6 / 10)); input_y=$(($2 + $4 * 4 / 10))
  xdotool mousemove "$input_x" "$input_y"; sleep 0.2
  xdotool mousemove $((input_x + 3)) "$input_y"; sleep 0.3
}

enter() { xdotool type --delay 30 "$1"; xdotool key Return; sleep 0.3; }

# One notch towards the user 11 pixels left of the calculator, over another
# window (here the root): the input line shows the newest row.
wheel_outside_walks() { # the row expected
  local g expected=$1
  g=$(calculator_geometry) || return 1
  set -- $g
  xdotool mousemove $(($1 - 11)) $(($2 + $4 / 2)) click 5
  sleep 0.3
  shows "$expected"
}

# Rest on the mode label: its tip is one more visible window of VLX's.
tooltip_shows() {
  local g before
  g=$(calculator_geometry) || return 1
  set -- $g
  before=$(xdotool search --onlyvisible --class VLX 2>/dev/null | wc -l)
  xdotool mousemove $(($1 + 12)) $(($2 + $4 * 4 / 10)); sleep 0.2
  xdotool mousemove $(($1 + 14)) $(($2 + $4 * 4 / 10))
  wait_for 4 sh -c "[ \$(xdotool search --onlyvisible --class VLX 2>/dev/null | wc -l) -gt $before ]"
}

# What the input line shows: a middle press on it copies the line. The input line
# is the top row of the window, wherever the window is now (a list expanded
# after a warning grows it upwards at the bottom of the screen).
input_line() {
  printf '' | xclip -selection clipboard >/dev/null 2>&1
  sleep 0.2
  local g
  g=$(calculator_geometry) && set -- $g && input_x=$(($1 + $3 * 6 / 10)) && input_y=$(($2 + 13))
  xdotool mousemove "$input_x" "$input_y" click 2
  local text=""
  for _ in $(seq 20); do
    sleep 0.1
    text=$(timeout 2 xclip -o -selection clipboard 2>/dev/null) && [ -n "$text" ] && break
  done
  printf '%s' "$text"
}

shows() {
  local got
  got=$(input_line)
  [ "$got" = "$1" ] || { echo "  the input line shows \"$got\", not \"$1\""; return 1; }
}
history_holds() { grep -qaF -- "$1" "$history_file" 2>/dev/null; }
nothing_stolen() { [ ! -s "$work/stolen-$scenario" ]; }
vlx_count() { pgrep -f -x "$vlx" -c 2>/dev/null || echo 0; }
copies_of_this_user() { [ "$(pgrep -f -x "$vlx" 2>/dev/null | while read -r p; do tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "XDG_RUNTIME_DIR=$home/run" && echo "$p"; done | wc -l)" -eq "$1" ]; }
gone() { ! kill -0 "$1" 2>/dev/null; }
