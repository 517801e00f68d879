#!/usr/bin/env bash
# Kills a typing and saving process at random moments and checks, at every
# next start, that the text it had confirmed (journal written, or file saved)
# comes back byte for byte from its recovery journal or its file.
#
#   bash tests/e2e/crash_journal.sh PATH/TO/tintaleaf-journal-loop [RUNS]
#
# Not part of `make test`: a thousand runs take a few minutes. A SIGKILL ends
# the process but not the kernel, so what it shows is that no kill, at any
# point of a journal write, a save or an adoption, loses confirmed text or
# leaves a journal that is read wrong; the flushes against a power cut are not
# exercised here.
set -euo pipefail

driver=${1:?usage: crash_journal.sh PATH/TO/tintaleaf-journal-loop [RUNS]}
runs=${2:-1000}

work=$(mktemp -d "${TMPDIR:-/tmp}/tintaleaf-journal-crash-XXXXXX")
pid=
cleanup() {
  if [[ -n $pid ]]; then kill -KILL "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

journals=$work/state/tintaleaf
doc=$work/docs/notas.md
progress=$work/progress
mkdir -p "$work/docs"
: >"$doc"
: >"$progress"

ok=0 lost=0 corrupt=0 from_journal=0 from_file=0 stale=0 twice=0 early=0
tally() {
  local line=$1
  case $line in
    ok*) ok=$((ok + 1)) ;;
    LOST*) lost=$((lost + 1)); echo "run $run: $line" >&2 ;;
    *) corrupt=$((corrupt + 1)); echo "run $run: ${line:-no answer}" >&2 ;;
  esac
  [[ $line == *from=journal* ]] && from_journal=$((from_journal + 1))
  [[ $line == *from=file* ]] && from_file=$((from_file + 1))
  [[ $line == *stale=1* ]] && stale=$((stale + 1))
  [[ $line == *twice=1* ]] && twice=$((twice + 1))
  return 0
}

start=$(date +%s%N)
for ((run = 1; run <= runs; run++)); do
  : >"$work/out"
  "$driver" "$journals" "$doc" "$progress" >"$work/out" 2>"$work/err" &
  pid=$!
  # Not before it has checked the previous run: a kill during the check would
  # only repeat it, and hide its answer.
  for _ in $(seq 1 500); do
    [[ -s $work/out ]] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  delay=$((RANDOM % 400))
  sleep "$(printf '0.%03d' "$delay")"
  if ! kill -KILL "$pid" 2>/dev/null; then
    early=$((early + 1))
    echo "run $run: the process had already stopped: $(cat "$work/err")" >&2
  fi
  wait "$pid" 2>/dev/null || true
  pid=
  # Its first line checked what the run before it left.
  (( run > 1 )) && tally "$(head -n1 "$work/out")"
done
# The last kill is checked by one more start that only looks.
"$driver" "$journals" "$doc" "$progress" --check >"$work/out" 2>"$work/err" || true
tally "$(head -n1 "$work/out")"
end=$(date +%s%N)

size=$(wc -c <"$doc")
echo "runs: $runs  recovered: $ok  lost: $lost  corrupt: $corrupt  (from the journal: $from_journal," \
  "from the saved file: $from_file, stale journal beside a newer save: $stale, offered twice: $twice," \
  "stopped on their own: $early)  time: $(awk -v ns=$((end - start)) 'BEGIN { printf "%.1f", ns / 1e9 }') s  document: $size bytes"
[[ $lost -eq 0 && $corrupt -eq 0 && $early -eq 0 ]]
