#!/usr/bin/env bash
# SIGTERM at random moments on a 100 MB one-line document while keys are
# typed into it: every run must end with status 0 and leave a journal whose
# text is the document with every key the editor had taken (a run of "k" at
# the start), read back with the editor's own code; a run whose title showed
# unsaved changes before the signal must leave one.
#
#   bash tests/e2e/sigterm_big.sh PATH/TO/tintaleaf [RUNS]
#
# Not part of `make test`: each run loads the document anew (300 runs take
# about half an hour).
source "$(dirname "$0")/lib.sh"
runs=${2:-300}
reader=$(dirname "$E2E_BIN")/tintaleaf-journal-read
start_xvfb
journals="$XDG_STATE_HOME/tintaleaf"
big="$E2E_WORK/linha.md"
head -c 100000000 /dev/zero | tr '\0' 'y' >"$big"
recovered=0 lost=0 wrong=0 clean=0 bad_exit=0 keys_total=0
typer=""
stop_typer() { [ -n "$typer" ] && kill "$typer" 2>/dev/null; wait "$typer" 2>/dev/null || true; typer=""; }
start=$(date +%s)
for ((run = 1; run <= runs; run++)); do
  "$E2E_BIN" "$big" >"$E2E_WORK/stdout" 2>"$E2E_WORK/stderr" &
  E2E_APP_PID=$!
  # Keys every 200 ms once the window is there.
  (
    wid=""
    while [ -z "$wid" ]; do
      wid=$(xdotool search --onlyvisible --pid "$E2E_APP_PID" 2>/dev/null | head -n1 || true)
      sleep 0.05
    done
    while xdotool key --window "$wid" k 2>/dev/null; do sleep 0.2; done
  ) &
  typer=$!
  sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.3f", 0.5 + r % 4000 / 1000 }')"
  wid=$(xdotool search --onlyvisible --pid "$E2E_APP_PID" 2>/dev/null | head -n1 || true)
  title=""
  [ -n "$wid" ] && title=$(LC_ALL=C.UTF-8 xprop -id "$wid" _NET_WM_NAME 2>/dev/null || true)
  kill -TERM "$E2E_APP_PID"
  stop_typer
  status=0
  for _ in $(seq 1 300); do kill -0 "$E2E_APP_PID" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$E2E_APP_PID" 2>/dev/null; then
    echo "run $run: still running 15 s after SIGTERM" >&2
    kill -KILL "$E2E_APP_PID"
  fi
  wait "$E2E_APP_PID" || status=$?
  E2E_APP_PID=""
  [ "$status" = 0 ] || { bad_exit=$((bad_exit + 1)); echo "run $run: exit status $status: $(tail -3 "$E2E_WORK/stderr")" >&2; }
  answer=$("$reader" "$journals" "$E2E_WORK/recovered" || true)
  case $answer in
    ok*)
      size=${answer#ok }
      n=$((size - 100000000))
      keys_total=$((keys_total + n))
      if [ "$n" -ge 0 ] && cmp -s "$E2E_WORK/recovered" <(head -c "$n" /dev/zero | tr '\0' k; cat "$big"); then
        recovered=$((recovered + 1))
      else
        wrong=$((wrong + 1)); echo "run $run: the recovered text is not the document with $n keys" >&2
      fi ;;
    none)
      if [[ $title == *'"* linha.md'* ]]; then
        lost=$((lost + 1)); echo "run $run: unsaved changes shown, no journal left" >&2
      else
        clean=$((clean + 1))
      fi ;;
    *) wrong=$((wrong + 1)); echo "run $run: $answer" >&2 ;;
  esac
  rm -f "$E2E_WORK/recovered"
done
end=$(date +%s)
echo "runs: $runs  recovered: $recovered  nothing typed yet: $clean  lost: $lost  wrong: $wrong  bad exit: $bad_exit" \
  "keys recovered: $keys_total  time: $((end - start)) s"
[ $lost -eq 0 ] && [ $wrong -eq 0 ] && [ $bad_exit -eq 0 ]
