#!/usr/bin/env bash
# Kills a saving process at random moments and checks, after every kill, that
# the file on disk is one of the two contents it was saving, whole.
#
#   bash tests/e2e/crash_save.sh PATH/TO/tintaleaf-save-loop [RUNS] [SIZE_BYTES]
#
# Slow (one to two seconds per run with the default 8 MB contents), so it is not
# part of `make test`. A SIGKILL ends the process but not the kernel: it shows
# that no interrupted save leaves a torn, empty or missing file; a power loss,
# which the flushes in the save also guard against, is not simulated here.
set -euo pipefail

driver=${1:?usage: crash_save.sh PATH/TO/tintaleaf-save-loop [RUNS] [SIZE_BYTES]}
runs=${2:-200}
size=${3:-$((8 * 1024 * 1024))}

work=$(mktemp -d "${TMPDIR:-/tmp}/tintaleaf-crash-XXXXXX")
pid=
cleanup() {
  if [[ -n $pid ]]; then kill -KILL "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$driver" --references "$work/first" "$work/second" --size "$size"
mkdir "$work/docs"
target=$work/docs/notas.md
cp "$work/first" "$target"

failures=0 as_first=0 as_second=0 mid_save=0 early_exit=0
for ((run = 1; run <= runs; run++)); do
  "$driver" "$target" --size "$size" 2>"$work/stderr" &
  pid=$!
  # A random moment within the first few saves: one 8 MB save, flushed to the
  # disk, takes from a tenth of a second to about a second on a slow disk.
  delay=$((RANDOM % 2000))
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  if ! kill -KILL "$pid" 2>/dev/null; then
    early_exit=$((early_exit + 1))
    echo "run $run: the saving process had already stopped: $(cat "$work/stderr")" >&2
  fi
  wait "$pid" 2>/dev/null || true
  pid=

  # A temporary file still present means the kill landed inside a save. Each
  # save has a temporary name of its own, and a killed one cannot remove it:
  # clear it away so the next run counts afresh.
  if compgen -G "$work/docs/.notas.md.*.tmp" >/dev/null; then
    mid_save=$((mid_save + 1))
    rm -f "$work"/docs/.notas.md.*.tmp
  fi

  if cmp -s "$target" "$work/first"; then
    as_first=$((as_first + 1))
  elif cmp -s "$target" "$work/second"; then
    as_second=$((as_second + 1))
  else
    failures=$((failures + 1))
    actual=$(stat -c %s "$target" 2>/dev/null || echo missing)
    echo "run $run: FAIL: the file matches neither content (size: $actual)" >&2
  fi
done

echo "runs: $runs  failures: $failures  first content: $as_first  second content: $as_second" \
  " killed during a save: $mid_save  stopped on their own: $early_exit"
[[ $failures -eq 0 && $early_exit -eq 0 ]]
