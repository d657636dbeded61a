#!/usr/bin/env bash
# End-to-end checks of VLX on a real X server (Xvfb), with a window manager
# (openbox) and without: what Qt's offscreen platform cannot show — the X input
# focus, the pointer sliding the calculator out, signals, two starts at once.
#
#   desktop_e2e.sh VLX-PROGRAM OUTPUT-FOLDER [TEXT-FIELD-PROGRAM]
#
# Each scenario runs VLX with its own XDG folders. A failed check saves a
# screenshot in OUTPUT-FOLDER. Exit status 77 when the X tools are missing.
set -uo pipefail

vlx=$1
out=$2
field_program=${3:-}
for tool in Xvfb openbox xdotool xterm xclip xwd; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps installs it)"; exit 77; }
done
. "$(dirname "$0")/e2e_common.sh"

for wm in ${E2E_WMS:-openbox none}; do
  scenario="typing-$wm"
  echo "== keys reach the calculator, saved as they are entered ($wm)"
  start_x "$wm"
  new_home "$wm"
  start_vlx
  check "VLX starts" has_calculator
  # The user works in another program, which holds the focus, as a terminal would.
  xterm -geometry 60x10+10+10 -e sh -c "cat > '$work/stolen-$scenario'" >/dev/null 2>&1 &
  pids+=($!)
  wait_for 10 sh -c 'xdotool search --onlyvisible --class xterm >/dev/null 2>&1'
  terminal=$(xdotool search --onlyvisible --class xterm | head -n1)
  if [ "$wm" = openbox ]; then xdotool windowactivate --sync "$terminal"; else xdotool windowfocus --sync "$terminal"; fi
  check "the other program has the focus" test "$(xdotool getwindowfocus)" = "$terminal"
  check "the calculator slides out" slide_out_and_rest_on_input
  enter 'x=2'
  enter '2x+3'
  check "the line shows 7" shows 7
  check "no key went to the other program" nothing_stolen
  check "the mode label's tip shows" tooltip_shows
  # With a window manager a turn over the bare root switches desktops.
  [ "$wm" = none ] && check "a wheel turn just outside the calculator walks the history" wheel_outside_walks '2x+3'

  # Saved as it goes: even a kill that allows no clean-up keeps both lines.
  sleep 1
  kill -KILL "$vlx_pid"; wait "$vlx_pid" 2>/dev/null
  check "kill -9 keeps the lines" history_holds 'x=2'
  check "kill -9 keeps the expression" history_holds '2x+3'
  stop_x
done

scenario="signals"
echo "== a signal ends VLX as quit does; two starts leave one copy; the rows come back"
start_x openbox
new_home signals
start_vlx
check "the calculator slides out" slide_out_and_rest_on_input
enter 'y=5'
kill -TERM "$vlx_pid"
check "SIGTERM ends VLX" wait_for 10 gone "$vlx_pid"
check "SIGTERM keeps the line" history_holds 'y=5'
check "SIGTERM writes the quit stamp" history_holds 'quit : '

"$vlx" >>"$work/vlx.log" 2>&1 & first=$!
"$vlx" >>"$work/vlx.log" 2>&1 & second=$!
pids+=($first $second)
wait_for 15 sh -c 'xdotool search --onlyvisible --class VLX >/dev/null 2>&1'
sleep 2
check "two starts at once leave one copy" copies_of_this_user 1
check "the second start ends by itself" sh -c "! kill -0 $first 2>/dev/null || ! kill -0 $second 2>/dev/null"
kill -0 "$first" 2>/dev/null && vlx_pid=$first || vlx_pid=$second
check "the calculator slides out again" slide_out_and_rest_on_input
found=false
for _ in 1 2 3 4 5 6; do
  xdotool key Down; sleep 0.2
  [ "$(input_line)" = 'y=5' ] && { found=true; break; }
done
check "the rows are back" $found
kill -TERM "$vlx_pid"; wait_for 10 gone "$vlx_pid"
stop_x

scenario="evaluator"
echo "== a line that crashes the script engine leaves the calculator running"
start_x openbox
new_home evaluator
start_vlx
check "the calculator slides out" slide_out_and_rest_on_input
enter 'x=2'
evaluator_before=$(pgrep -P "$vlx_pid" -x vlx-evaluator)
check "scripts run in a process of their own" test -n "$evaluator_before"
enter 'new RegExp("(".repeat(1E5)+")".repeat(1E5)).test(1)'
sleep 0.5
[ -n "${E2E_LOOK:-}" ] && screenshot "look-evaluator-crash"
check "VLX survives the crash" kill -0 "$vlx_pid"
check "a fresh evaluator took over" sh -c "p=\$(pgrep -P $vlx_pid -x vlx-evaluator) && [ -n \"\$p\" ] && [ \"\$p\" != '$evaluator_before' ]"
# The failed line stays in the input line for correction, as any failed line does.
xdotool key ctrl+a BackSpace
enter '2+3'
check "the next line works" shows 5
sleep 0.5
check "the crashing line is in the history file" history_holds '.test(1)'
evaluator=$(pgrep -P "$vlx_pid" -x vlx-evaluator)
kill -KILL "$vlx_pid"; wait "$vlx_pid" 2>/dev/null
check "the evaluator ends with VLX" wait_for 5 gone "$evaluator"
stop_x

scenario="plotter"
echo "== Shift+Enter plots the line above the calculator; the wheel zooms, also just outside"
# The plotter window as "x y w h".
plotter_geometry() {
  local w
  w=$(xdotool search --onlyvisible --name '^VLX Simple Function-Plotter$' 2>/dev/null | head -n1) || return 1
  [ -n "$w" ] || return 1
  xdotool getwindowgeometry --shell "$w" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}'
}
has_plotter() { plotter_geometry >/dev/null; }
# The picture (105, 435 twips into the window, 320 × 231 pixels at 96 dpi) as
# text pixels: its red pixels, and a digest that changes with the drawing.
picture_pixels() {
  local g; g=$(plotter_geometry) && set -- $g
  /usr/bin/import -window root -crop "320x231+$(($1 + 7))+$(($2 + 29))" "$work/picture.png" 2>/dev/null
}
red_pixels() { picture_pixels && /usr/bin/convert "$work/picture.png" txt:- | grep -c '#FF0000'; }
picture_digest() { picture_pixels && md5sum <"$work/picture.png" | cut -c1-32; }
above_calculator() {
  local p c; p=$(plotter_geometry) && c=$(calculator_geometry) || return 1
  set -- $p $c
  [ $(($2 + $4)) -le "$6" ]
}
curve_drawn() { [ "$(red_pixels)" -gt 100 ]; }
wheel_at() { # x offset from the plotter's left edge, y offset from its top; then the notch
  local dx=$1 dy=$2 g; g=$(plotter_geometry) && set -- $g
  xdotool mousemove $(($1 + dx)) $(($2 + dy)) click 4
  sleep 0.6
}
changed_after_wheel() { # dx dy
  local before after
  before=$(picture_digest); wheel_at "$1" "$2"; after=$(picture_digest)
  [ "$before" != "$after" ]
}
unchanged_after_wheel() { ! changed_after_wheel "$@"; }
# Dragged by its title until the pointer is at x; past the right edge it comes
# back to 300 twips (20 pixels) from that edge at the next tick.
drag_title_to() {
  local to=$1 g; g=$(plotter_geometry) && set -- $g
  xdotool mousemove $(($1 + 100)) $(($2 + 12)) mousedown 1; sleep 0.2
  xdotool mousemove $(($1 + 150)) $(($2 + 12)); sleep 0.2
  xdotool mousemove "$to" $(($2 + 12)); sleep 0.2
  xdotool mouseup 1; sleep 0.5
}
pulled_back_from_right() { local g; g=$(plotter_geometry) && set -- $g; [ "$1" -eq $((1280 - $3 - 20)) ]; }
# Save through the dialog, the name typed into it.
save_as() {
  local file=$1 g; g=$(plotter_geometry) && set -- $g
  xdotool mousemove $(($1 + 300)) $(($2 + 275)) click 1; sleep 0.3 # into f(x), for the access key
  xdotool key alt+s; sleep 1.5
  xdotool type --delay 20 "$file"; xdotool key Return; sleep 1
}
saved_picture() { [ -f "$1" ] && [ "$(/usr/bin/identify -format %wx%h "$1")" = 320x231 ]; }
# Without a window manager, so that a turn over the bare root reaches the calculator.
start_x none
new_home plotter
start_vlx
check "the calculator slides out" slide_out_and_rest_on_input
xdotool type --delay 30 'sin(x)/x'; xdotool key shift+Return
check "the plotter opens" wait_for 5 has_plotter
sleep 0.5
check "it opens above the calculator" above_calculator
check "the curve is drawn in red" curve_drawn
[ -n "${E2E_LOOK:-}" ] && screenshot "look-plotter"
check "a wheel notch over the picture zooms" changed_after_wheel 160 140
check "a notch 8 pixels left of the window zooms" changed_after_wheel -8 140
check "a notch 60 pixels away does nothing" unchanged_after_wheel -60 140
drag_title_to 1250
check "dragged past the right edge, it comes back" wait_for 2 pulled_back_from_right
save_as "$home/plot.png"
check "Save writes the picture through the dialog" saved_picture "$home/plot.png"
kill -TERM "$vlx_pid"; wait_for 10 gone "$vlx_pid"
stop_x

scenario="capture"
echo "== text capture: a middle click with Scroll Lock on calculates another program's selection; a long press pastes"
if [ -n "$field_program" ]; then
  field_text() { cat "$work/field.txt" 2>/dev/null; }
  field_has() { case "$(field_text)" in *"$1"*) return 0 ;; esac; echo "  the field holds \"$(field_text)\""; return 1; }
  scroll_lock_on() { xset q 2>/dev/null | grep -q 'Scroll Lock: *on'; }
  start_x openbox
  new_home capture
  start_vlx
  check "the calculator slides out" slide_out_and_rest_on_input
  enter 'x=3'
  "$field_program" '2x+1' "$work/field.txt" >>"$work/vlx.log" 2>&1 &
  pids+=($!)
  wait_for 10 sh -c 'xdotool search --onlyvisible --name "^e2e-text-field$" >/dev/null 2>&1'
  xdotool key Scroll_Lock
  check "Scroll Lock is on" wait_for 2 scroll_lock_on
  xdotool mousemove 250 120 click 2
  sleep 1
  xdotool key Scroll_Lock # so that reading the input line with the middle button is no capture
  check "the selection is calculated" shows 7
  check "reading the line with the middle button leaves it as it was" shows 7
  xdotool key Scroll_Lock
  check "Scroll Lock is on again" wait_for 2 scroll_lock_on
  xdotool mousemove 130 120 mousedown 2
  sleep 0.6
  xdotool mouseup 2
  sleep 0.8
  check "a long press pastes the value into the field" field_has 7
  xdotool key Scroll_Lock
  kill -TERM "$vlx_pid"; wait_for 10 gone "$vlx_pid"
  stop_x
else
  echo "SKIP: no text-field program given"
fi

scenario="table"
echo "== the start-up table: opened from the main menu, an entry added and ticked, defined at the next start"
editor_window() { xdotool search --onlyvisible --name '^VLX Initiation Sequence Table$' 2>/dev/null | head -n1; }
has_editor() { [ -n "$(editor_window)" ]; }
no_editor() { ! has_editor; }
input_box() { xdotool search --onlyvisible --name 'Initiation Sequence \[Add\]' >/dev/null 2>&1; }
table_holds() { grep -qaF -- "$1" "$home/data/brindlework/VorlinISTable.db" 2>/dev/null; }
start_x openbox
new_home table
start_vlx
check "the calculator slides out" slide_out_and_rest_on_input
g=$(calculator_geometry) && set -- $g && xdotool mousemove $(($1 + 8)) $(($2 + $4 / 2)) click 3
sleep 0.8
xdotool key t # the menu entry's access key
check "the main menu opens the editor" wait_for 5 has_editor
xdotool key alt+a
check "Add asks for the statement" wait_for 5 input_box
xdotool type --delay 20 'function ke(m,v){return m*v*v/2}'; xdotool key Return; sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$(editor_window)")"
xdotool mousemove $((X + 17)) $((Y + 58)) click 1; sleep 0.3 # the first row's tick
xdotool key alt+x
check "Exit closes the editor" wait_for 5 no_editor
check "and writes the table" table_holds 'ke(m,v)'
kill -TERM "$vlx_pid"; wait_for 10 gone "$vlx_pid"
start_vlx
check "the calculator slides out again" slide_out_and_rest_on_input
enter 'ke(2,3)'
check "the ticked definition is in force" shows 9
kill -TERM "$vlx_pid"; wait_for 10 gone "$vlx_pid"
stop_x

[ "$failed" -eq 0 ] || cp "$work/vlx.log" "$out/e2e-vlx.log"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
