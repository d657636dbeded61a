#!/usr/bin/env bash
# Whole-process figures of vlx-calc: the time of one evaluation from the command
# line, the integral of the plotter's default function from start to answer, and
# the CPU time per line of a 1,000-line batch on standard input. The CPU
# time counts vlx-calc's script evaluator too: it is reaped by vlx-calc.
# Usage: bench/process_bench.sh [path/to/vlx-calc]
set -euo pipefail
calc=${1:-build/bin/vlx-calc}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

lines=("2*3+sin(30)" "x=7" "2x+3(x+1)-4!" "4.7k*2" "sqrt(2)^2" "ans/3" "max(1,2)^2" "15%*200" "fact(10)" "log(100)")
for i in $(seq 0 999); do echo "${lines[i % ${#lines[@]}]}"; done >"$work/1000.txt"
echo "1+1" >"$work/1.txt"

hyperfine -N --warmup 5 --runs 50 --export-json "$work/one.json" "$calc -e 2*3+sin(30)" >/dev/null
hyperfine -N --warmup 3 --runs 30 --export-json "$work/integral.json" \
  "$calc --integral cos(x-pi)+2sin(x+2)^2-e/pi" >/dev/null
hyperfine --warmup 3 --runs 20 --export-json "$work/batch.json" \
  --command-name one "$calc < $work/1.txt" --command-name thousand "$calc < $work/1000.txt" >/dev/null

python3 - "$work" <<'PY'
import json, statistics, sys
work = sys.argv[1]
one = json.load(open(f"{work}/one.json"))["results"][0]
print(f"vlx-calc -e '2*3+sin(30)': median {statistics.median(one['times'])*1e3:.1f} ms, "
      f"mean {one['mean']*1e3:.1f} ms")
integral = json.load(open(f"{work}/integral.json"))["results"][0]
print(f"vlx-calc --integral (default function, 32769 samples): median "
      f"{statistics.median(integral['times'])*1e3:.1f} ms, mean {integral['mean']*1e3:.1f} ms")
batch = {r["command"]: r for r in json.load(open(f"{work}/batch.json"))["results"]}
cpu = lambda r: r["user"] + r["system"]
per_line = (cpu(batch["thousand"]) - cpu(batch["one"])) / 999
print(f"batch of 1,000 lines: {per_line*1e6:.0f} us of CPU per line "
      f"(whole batch {cpu(batch['thousand'])*1e3:.0f} ms CPU)")
PY
