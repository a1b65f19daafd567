#!/bin/sh
# A second start of the editor raises the first and says on standard error which of its options
# the running editor did not take. Settings and the instance lock live in a scratch folder.
#   usage: check-second-start.sh KORVADE_EDITOR
set -u
editor=$1
d=$(mktemp -d)
chmod 700 "$d"
export KORVADE_INSTANCE_DIR="$d" XDG_CONFIG_HOME="$d" QT_QPA_PLATFORM=offscreen
"$editor" --virtual 2>"$d/first.err" &
first=$!
trap 'kill $first 2>/dev/null; wait $first 2>/dev/null; rm -rf "$d"' EXIT
# The first editor holds its lock once it runs.
tries=0
locked() { for f in "$d"/korvade-editor-*.lock; do [ -e "$f" ] && return 0; done; return 1; }
until locked; do
  tries=$((tries + 1))
  if [ $tries -gt 300 ] || ! kill -0 $first 2>/dev/null; then
    echo "the first editor did not start:"; cat "$d/first.err"; exit 1
  fi
  sleep 0.1
done
"$editor" --lang de 2>"$d/second.err"
status=$?
fail=0
[ $status -eq 0 ] || { echo "second start exited with $status"; fail=1; }
grep -q "already running; its window was raised" "$d/second.err" || { echo "no word of the raise"; fail=1; }
grep -q -- "--lang was not applied" "$d/second.err" || { echo "--lang dropped silently"; fail=1; }
if grep -q "connection options were not applied" "$d/second.err"; then echo "no connection option was given"; fail=1; fi
"$editor" --port /dev/null 2>"$d/third.err"
grep -q "connection options were not applied" "$d/third.err" || { echo "--port dropped silently"; fail=1; }
[ $fail -eq 0 ] || { echo "second start said:"; cat "$d/second.err" "$d/third.err"; }
exit $fail
