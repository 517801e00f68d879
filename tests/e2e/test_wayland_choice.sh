#!/usr/bin/env bash
# The video driver: a Wayland compositor without a seat (headless weston) is
# passed over for X11 instead of crashing SDL; SDL_VIDEODRIVER is honoured,
# and a driver asked for there that cannot open a window is an error that
# names it, as are the drivers that show no window at all.
source "$(dirname "$0")/lib.sh"
command -v weston >/dev/null || fail "weston is missing (scripts/install-deps installs it)"
WESTON_PID=""
trap '[ -n "$WESTON_PID" ] && kill "$WESTON_PID" 2>/dev/null; e2e_cleanup' EXIT

start_xvfb
export XDG_RUNTIME_DIR="$E2E_WORK/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=headless-backend.so --socket=tintaleaf-test --idle-time=0 >"$E2E_WORK/weston.log" 2>&1 &
WESTON_PID=$!
wait_until 5 test -S "$XDG_RUNTIME_DIR/tintaleaf-test" || fail "weston did not start: $(cat "$E2E_WORK/weston.log")"
export WAYLAND_DISPLAY=tintaleaf-test

# Chosen by the session: Wayland first, but this compositor has no seat.
start_app
wait_for_title "Sem título — Tintaleaf"
close_window
expect_exit 0

# expect_refusal WHAT: the editor, started with SDL_VIDEODRIVER set, ends with
# status 1 and names the driver.
expect_refusal() {
  local status=0
  SDL_VIDEODRIVER=$1 "$E2E_BIN" >"$E2E_WORK/stdout" 2>"$E2E_WORK/stderr" || status=$?
  [ "$status" = 1 ] || fail "SDL_VIDEODRIVER=$1: exit status $status"
  grep -qF "SDL_VIDEODRIVER (“$1”)" "$E2E_WORK/stderr" || fail "SDL_VIDEODRIVER=$1: $(cat "$E2E_WORK/stderr")"
  grep -qF "$2" "$E2E_WORK/stderr" || fail "SDL_VIDEODRIVER=$1 does not say '$2': $(cat "$E2E_WORK/stderr")"
}
expect_refusal wayland "wl_seat"
expect_refusal offscreen "offscreen: não mostra janela alguma"
expect_refusal dummy "dummy: não mostra janela alguma"

# Asked for by name, X11 it is.
SDL_VIDEODRIVER=x11 start_app
wait_for_title "Sem título — Tintaleaf"
close_window
expect_exit 0
echo "wayland choice: ok"
