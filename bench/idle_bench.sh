#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What an untouched calculator costs while it waits, VLX beside SpeedCrunch (a
# peer calculator) in the same run on a private Xvfb: wake-ups a second (the
# context switches of every thread of the program and its child processes) and
# CPU over a quiet stretch with the pointer away; and, for VLX, the time from
# the pointer touching its docked point to the first slide step.
#     bench/idle_bench.sh [SECONDS] [ROUNDS]   (default 20 s, 3 rounds; needs xvfb, xdotool and speedcrunch)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
rounds=${2:-3}
need=()
for p in xvfb xdotool x11-utils speedcrunch bc; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${need[@]}"
fi
vlx=${VLX:-build/bin/VLX} # VLX=path measures another build
work=$(mktemp -d)
display=:88
while [ -e /tmp/.X${display#:}-lock ]; do display=:$((${display#:} + 1)); done
Xvfb $display -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display QT_QPA_PLATFORM=xcb VLX_LANGID=1033 LC_ALL=C.UTF-8 NO_AT_BRIDGE=1
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

fresh_user() {
  rm -rf "$work/user"; mkdir -p "$work/user/config/brindlework" "$work/user/data" "$work/user/run"
  chmod 700 "$work/user/run"
  export XDG_CONFIG_HOME=$work/user/config XDG_DATA_HOME=$work/user/data XDG_RUNTIME_DIR=$work/user/run
  printf '[brindlework]\nVLX_everused=int:1\n' >"$XDG_CONFIG_HOME/brindlework/registry.conf"
}
tree() { echo "$1"; local c; for c in $(pgrep -P "$1"); do tree "$c"; done; }
snapshot() { # context switches of all threads, CPU ticks
  local cs=0 ticks=0 p t
  for p in $(tree "$1"); do
    for t in /proc/"$p"/task/*; do cs=$((cs + $(awk '/ctxt_switches/ {s += $2} END {print s + 0}' "$t/status" 2>/dev/null || echo 0))); done
    ticks=$((ticks + $(awk '{print $14 + $15}' "/proc/$p/stat" 2>/dev/null || echo 0)))
  done
  echo "$cs $ticks"
}
idle() { # pid -> "wakeups_per_s cpu_percent"
  local a b
  a=$(snapshot "$1"); sleep "$seconds"; b=$(snapshot "$1")
  set -- $a $b
  local switches=$(($3 - $1)); [ "$switches" -lt 0 ] && switches=0 # a thread that ended took its count along
  echo "$(echo "scale=2; $switches / $seconds" | bc) $(echo "scale=3; ($4 - $2) / $seconds" | bc)"
}
# The docked calculator: the visible VLX window that takes input.
calculator() {
  local w
  for w in $(xdotool search --onlyvisible --class VLX 2>/dev/null); do
    if xprop -id "$w" WM_HINTS 2>/dev/null | grep -q 'input or input focus: True'; then
      xdotool getwindowgeometry --shell "$w" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}'
      return 0
    fi
  done
  return 1
}
touch_ms() { # pointer onto the docked point -> ms to the first slide step
  local g start now
  g=$(calculator) || { echo "-"; return; }
  set -- $g
  start=$(date +%s%N)
  xdotool mousemove $(($1 + $3 / 2)) $(($2 + $4 / 2))
  while :; do
    g=$(calculator) && set -- $g && [ "$3" -gt 100 ] && break
    now=$(date +%s%N); [ $(((now - start) / 1000000)) -gt 3000 ] && { echo "-"; return; }
  done
  echo $((($(date +%s%N) - start) / 1000000))
}

pgrep -x VLX >/dev/null && { echo "idle_bench: quit the running VLX first (one copy per user)" >&2; exit 1; }
for r in $(seq "$rounds"); do
  fresh_user
  "$vlx" >/dev/null 2>&1 & pid=$!
  xdotool mousemove 5 5
  sleep 14 # the slide-out at start and the slide back
  echo "VLX $(idle $pid) $(touch_ms)"
  kill $pid; wait $pid 2>/dev/null || true
  fresh_user
  speedcrunch >/dev/null 2>&1 & pid=$!
  xdotool mousemove 5 5
  sleep 14
  echo "speedcrunch $(idle $pid) -"
  kill $pid; wait $pid 2>/dev/null || true
done | awk '
  { n[$1]++; w[$1, n[$1]] = $2; c[$1, n[$1]] = $3; t[$1, n[$1]] = $4; print "  round: " $0 }
  function median(a, name, k,   i, j, v, tmp) {
    for (i = 1; i <= k; i++) v[i] = a[name, i]
    for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (v[j] + 0 < v[i] + 0) { tmp = v[i]; v[i] = v[j]; v[j] = tmp }
    return v[int((k + 1) / 2)]
  }
  END {
    for (name in n)
      printf "%-12s wakeups/s %s  cpu %% %s  touch-to-slide ms %s  (median of %d)\n", name,
             median(w, name, n[name]), median(c, name, n[name]), median(t, name, n[name]), n[name]
  }'
