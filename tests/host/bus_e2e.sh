#!/usr/bin/env bash
# The running VLX program on a session bus of its own (run under
# dbus-run-session), driven the way other programs drive it: gdbus, and VLX's
# own --evaluate and --input.
#
#   bus_e2e.sh VLX-PROGRAM
set -uo pipefail
vlx=$1
command -v gdbus >/dev/null || { echo "SKIP: gdbus is not installed (scripts/install-deps installs it)"; exit 77; }
work=$(mktemp -d)
trap 'kill "$vlx_pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/config/brindlework" "$work/data" "$work/run"
chmod 700 "$work/run"
printf '[brindlework]\nVLX_everused=int:1\n' >"$work/config/brindlework/registry.conf"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8
failed=0
expect() { # what, expected, actual
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAILED: $1: expected [$2], got [$3]"; failed=1; fi
}
calc() { gdbus call --session --dest org.brindlework.VLX --object-path /Calculator --method "org.brindlework.VLX.Calculator.$1" "${@:2}" 2>&1; }

expect "--evaluate without a running copy fails" 1 "$("$vlx" --evaluate 1+1 >/dev/null 2>&1; echo $?)"
"$vlx" >"$work/vlx.log" 2>&1 &
vlx_pid=$!
for _ in $(seq 100); do
  gdbus introspect --session --dest org.brindlework.VLX --object-path /Calculator >/dev/null 2>&1 && break
  sleep 0.1
done
expect "gdbus evaluates a line" "('2',)" "$(calc Evaluate 'x=2')"
expect "in the calculator's notation" "('7',)" "$(calc Evaluate '2x+3')"
expect "a failing line is a D-Bus error" "Failed" "$(calc Evaluate 'nothing(' | grep -o 'org.brindlework.VLX.Error.Failed' | cut -d. -f5)"
expect "VLX --evaluate prints the result" "14" "$("$vlx" --evaluate 'ans*2')"
expect "VLX --input hands a value" 0 "$("$vlx" --input 5 >/dev/null; echo $?)"
calc DataInput 6 true false >/dev/null
expect "DataInput with Enter gives the last result" "(<6.0>,)" \
  "$(gdbus call --session --dest org.brindlework.VLX --object-path /Calculator --method org.freedesktop.DBus.Properties.Get org.brindlework.VLX.Calculator LastResult)"
kill -TERM "$vlx_pid"
wait "$vlx_pid"
expect "VLX ends at SIGTERM" 0 $?
[ "$failed" -eq 0 ] || cat "$work/vlx.log"
exit "$failed"
