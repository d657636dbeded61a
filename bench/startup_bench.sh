#!/usr/bin/env bash
# Start-up to the first window on screen, and resident memory 2 s after start,
# of VLX and of SpeedCrunch (a peer calculator), interleaved, on a private Xvfb.
#     bench/startup_bench.sh [ROUNDS]     (default 10; needs xvfb and speedcrunch)
# Uses mapwait.py from the shared tools beside the repository (../shared/tools/, or
# $MAPWAIT) to see the first map without polling.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-10}
# Its own extras, beyond what scripts/install-deps brings.
need=()
for p in xvfb speedcrunch python3; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${need[@]}"
fi
mapwait=${MAPWAIT:-$(cd .. && pwd)/shared/tools/mapwait.py}
vlx=${VLX:-build/bin/VLX} # VLX=path measures another build
display=:87
Xvfb $display -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
export DISPLAY=$display
work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data VLX_LANGID=1033
mkdir -p "$XDG_CONFIG_HOME/brindlework"
# Not the first use: no welcome box in front of the calculator.
printf '[brindlework]\nVLX_everused=int:1\n' > "$XDG_CONFIG_HOME/brindlework/registry.conf"

measure() { # program... ; prints "<ms to first map> <RSS kB after 2 s> <RSS kB of its children>"
  coproc MW { python3 "$mapwait"; }
  read -r ready <&"${MW[0]}"
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 &
  local pid=$!
  echo $pid >&"${MW[1]}"
  read -r mapped _ <&"${MW[0]}"
  sleep 2
  local rss children=0 child
  rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
  # VLX's script evaluator is a process of its own.
  for child in $(pgrep -P $pid); do
    children=$((children + $(awk '/VmRSS/ {print $2}' /proc/$child/status)))
  done
  kill $pid; wait $pid 2>/dev/null || true
  echo "$(python3 -c "print(round(($mapped - $start) * 1000, 1))") $rss $children"
}

pgrep -x VLX >/dev/null && { echo "startup_bench: quit the running VLX first (one copy per user)" >&2; exit 1; }
for i in $(seq "$rounds"); do
  echo "VLX $(measure $vlx)"
  echo "speedcrunch $(measure speedcrunch)"
done | python3 -c '
import statistics, sys
runs = {}
for line in sys.stdin:
    name, ms, rss, children = line.split()
    runs.setdefault(name, []).append((float(ms), int(rss), int(children)))
for name, values in runs.items():
    times = [v[0] for v in values]
    rss = [v[1] for v in values]
    children = [v[2] for v in values]
    extra = f", its child processes {statistics.median(children) / 1024:.1f} MB" if max(children) else ""
    print(f"{name:12} start median {statistics.median(times):.1f} ms (min {min(times):.1f}, max {max(times):.1f})"
          f"   RSS median {statistics.median(rss) / 1024:.1f} MB{extra}")
'
rm -rf "$work"
