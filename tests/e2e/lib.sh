#!/usr/bin/env bash
# Helpers for the end-to-end tests: a private Xvfb display, the editor started
# with a fresh HOME and TMPDIR, and xdotool/xprop/import to drive and read it.
set -euo pipefail

E2E_BIN=${1:?usage: test_x.sh path/to/tintaleaf}
E2E_SEND_CLOSE=${E2E_SEND_CLOSE:-$(dirname "$E2E_BIN")/tests/e2e_send_close}
E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/tintaleaf-e2e.XXXXXX")
export HOME="$E2E_WORK/home" TMPDIR="$E2E_WORK/tmp" XDG_CONFIG_HOME="$E2E_WORK/home/.config"
mkdir -p "$HOME" "$TMPDIR"
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
E2E_XVFB_PID=""
E2E_APP_PID=""
E2E_WID=""

e2e_cleanup() {
  [ -n "$E2E_APP_PID" ] && kill "$E2E_APP_PID" 2>/dev/null || true
  [ -n "$E2E_XVFB_PID" ] && kill "$E2E_XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

start_xvfb() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 &
    E2E_XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 1 100); do
      xdpyinfo >/dev/null 2>&1 && return 0
      sleep 0.05
    done
    kill "$E2E_XVFB_PID" 2>/dev/null || true
  done
  fail "could not start Xvfb"
}

# start_app [args...]: starts the editor and waits for its window.
start_app() {
  "$E2E_BIN" "$@" >"$E2E_WORK/stdout" 2>"$E2E_WORK/stderr" &
  E2E_APP_PID=$!
  for _ in $(seq 1 200); do
    E2E_WID=$(xdotool search --classname tintaleaf 2>/dev/null | head -n1 || true)
    if [ -n "$E2E_WID" ] && xwininfo -id "$E2E_WID" 2>/dev/null | grep -q 'IsViewable'; then
      sleep 0.3
      return 0
    fi
    kill -0 "$E2E_APP_PID" 2>/dev/null || fail "the editor exited early: $(cat "$E2E_WORK/stderr")"
    sleep 0.05
  done
  fail "no window appeared"
}

window_title() { LC_ALL=C.UTF-8 xprop -id "$E2E_WID" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }
window_class() { xprop -id "$E2E_WID" WM_CLASS | sed 's/^WM_CLASS(STRING) = //'; }

# wait_for_title TEXT: polls until the window title is TEXT.
wait_for_title() {
  local want=$1 got=""
  for _ in $(seq 1 100); do
    got=$(window_title)
    [ "$got" = "$want" ] && return 0
    sleep 0.05
  done
  fail "title is '$got', expected '$want'"
}

focus_window() { xdotool windowactivate --sync "$E2E_WID" 2>/dev/null || xdotool windowfocus --sync "$E2E_WID"; sleep 0.1; }
send_keys() { xdotool key --window "$E2E_WID" --delay 30 "$@"; sleep 0.2; }
type_text() { xdotool type --window "$E2E_WID" --delay 30 "$1"; sleep 0.3; }
screenshot() { import -window root "$1"; }

# pixel X Y FILE: prints the pixel's colour as "r,g,b".
pixel() { convert "$3" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:; }

# close_window: what a window manager's close button does (WM_DELETE_WINDOW).
close_window() { "$E2E_SEND_CLOSE" "$E2E_WID" || fail "could not send the close request"; sleep 0.3; }

# wait_exit: waits for the editor to exit and prints its status.
wait_exit() {
  local status=0
  for _ in $(seq 1 200); do
    kill -0 "$E2E_APP_PID" 2>/dev/null || break
    sleep 0.05
  done
  wait "$E2E_APP_PID" || status=$?
  E2E_APP_PID=""
  echo "$status"
}
