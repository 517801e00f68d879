#!/usr/bin/env bash
# When the X server goes away (it crashed, the session was killed), the text
# typed a moment before is in the recovery journal when the editor ends, and
# the editor ends with status 1.
source "$(dirname "$0")/lib.sh"
journals="$XDG_STATE_HOME/tintaleaf"

for signal in KILL TERM; do
  start_xvfb
  doc="$E2E_WORK/notas-$signal.md"
  printf 'salvo\n' >"$doc"
  start_app "$doc"
  wait_for_title "notas-$signal.md — Tintaleaf"
  focus_window
  text="digitado agora $signal"
  xdotool type --delay 10 "$text"
  sleep 0.2
  # Well within the two seconds after which the journal is written anyway.
  kill -"$signal" "$E2E_XVFB_PID"
  wait "$E2E_XVFB_PID" 2>/dev/null || true
  E2E_XVFB_PID=""
  expect_exit 1
  grep -l -a -F "${text}salvo" "$journals"/*.journal >/dev/null 2>&1 ||
    fail "no journal holds the text typed before the X server went ($signal): $(ls -a "$journals" 2>&1)"
  grep -q "conexão com o servidor X foi perdida" "$E2E_WORK/stderr" || fail "nothing said about the lost connection"
  rm -f "$journals"/*
done
echo "X server gone: ok"
