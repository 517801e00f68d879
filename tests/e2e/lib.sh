#!/usr/bin/env bash
# Helpers for the end-to-end tests: a private Xvfb display, the editor started
# with a fresh HOME and TMPDIR, and xdotool/xprop/import to drive and read it.
set -euo pipefail

E2E_BIN=${1:?usage: test_x.sh path/to/tintaleaf}
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_SEND_CLOSE=${E2E_SEND_CLOSE:-$(dirname "$E2E_BIN")/tests/e2e_send_close}
E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/tintaleaf-e2e.XXXXXX")
export HOME="$E2E_WORK/home" TMPDIR="$E2E_WORK/tmp" XDG_CONFIG_HOME="$E2E_WORK/home/.config" XDG_STATE_HOME="$E2E_WORK/home/.local/state"
mkdir -p "$HOME" "$TMPDIR"
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
E2E_XVFB_PID=""
E2E_APP_PID=""
E2E_WID=""

e2e_cleanup() {
  [ -n "${E2E_WM_PID:-}" ] && kill "$E2E_WM_PID" 2>/dev/null || true
  [ -n "$E2E_APP_PID" ] && kill "$E2E_APP_PID" 2>/dev/null || true
  [ -n "$E2E_XVFB_PID" ] && kill "$E2E_XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# start_xvfb: a private X server, 1400×900 unless E2E_SCREEN says otherwise
# (as Xvfb's WxHxD).
start_xvfb() {
  local n pid
  for n in $(seq 90 400); do
    # A display whose lock names a live server is taken; a stale lock (its
    # server killed) is Xvfb's to clear.
    if [ -e "/tmp/.X$n-lock" ]; then
      pid=$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null || true)
      [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && continue
    fi
    # -noreset: the server keeps its state (keymap, atoms) while no client is
    # connected, as between the two runs of a restart.
    Xvfb ":$n" -screen 0 "${E2E_SCREEN:-1400x900x24}" -nolisten tcp -noreset >/dev/null 2>&1 &
    E2E_XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 1 100); do
      # Another suite may have started a server on the same number a moment
      # before: ours then ends at once, and the one answering is not ours.
      kill -0 "$E2E_XVFB_PID" 2>/dev/null || break
      if xdpyinfo >/dev/null 2>&1; then
        pid=$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null || true)
        [ "$pid" = "$E2E_XVFB_PID" ] && return 0
        break
      fi
      sleep 0.05
    done
    kill "$E2E_XVFB_PID" 2>/dev/null || true
    wait "$E2E_XVFB_PID" 2>/dev/null || true
  done
  fail "could not start Xvfb"
}

# start_app [args...]: starts the editor and waits for its window.
start_app() {
  "$E2E_BIN" "$@" >"$E2E_WORK/stdout" 2>"$E2E_WORK/stderr" &
  E2E_APP_PID=$!
  for _ in $(seq 1 200); do
    # Only mapped windows: a file dialog leaves unmapped windows of the same class.
    E2E_WID=$(xdotool search --onlyvisible --classname tintaleaf 2>/dev/null | head -n1 || true)
    if [ -n "$E2E_WID" ]; then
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
# type_text TEXT: types into the window that has the keyboard focus, through
# XTEST, as a keyboard would. Characters missing from the keymap (ç, ã, an
# emoji) get keycodes of their own first (bind_chars).
type_text() {
  if LC_ALL=C grep -q '[^ -~]' <<<"$1"; then bind_chars "$1"; fi
  xdotool type --delay 40 "$1"
  sleep 0.3
}
# bind_chars TEXT: gives every character of TEXT that the keymap lacks a
# keycode of its own for the rest of the session. Left to itself, xdotool binds
# such a character to a spare keycode only for the moment of the key press, and
# an editor busy drawing a frame reads the key after the binding is undone: the
# character is lost (see bind_keysyms.py).
bind_chars() { python3 "$E2E_DIR/bind_keysyms.py" "$1" || fail "could not bind keys for '$1'"; }
screenshot() { import -window root "$1"; }
# window_shot FILE: a screenshot of the editor's window alone, so that pixel
# coordinates are window coordinates wherever the window was placed.
window_shot() { import -window "$E2E_WID" "$1"; }

# pixel X Y FILE: prints the pixel's colour as "r,g,b".
pixel() { convert "$3" -format "%[fx:round(255*p{$1,$2}.r)],%[fx:round(255*p{$1,$2}.g)],%[fx:round(255*p{$1,$2}.b)]" info:; }

# expect_pixel X Y FILE R,G,B [TOLERANCE]: fails unless the pixel is that colour
# (each channel within TOLERANCE, default 2).
expect_pixel() {
  local got
  got=$(pixel "$1" "$2" "$3")
  colour_near "$got" "$4" "${5:-2}" || fail "pixel ($1,$2) of $(basename "$3") is $got, expected $4"
}
colour_near() {
  local IFS=, a b
  read -r -a a <<<"$1"
  read -r -a b <<<"$2"
  local i d
  for i in 0 1 2; do
    d=$((a[i] - b[i]))
    [ "${d#-}" -le "$3" ] || return 1
  done
}

# wait_for_pixel X Y R,G,B: takes window screenshots until the pixel at window
# coordinates X,Y has that colour (each channel within 2).
wait_for_pixel() {
  local shot="$E2E_WORK/poll.png" got=""
  for _ in $(seq 1 50); do
    window_shot "$shot"
    got=$(pixel "$1" "$2" "$shot")
    colour_near "$got" "$3" 2 && return 0
    sleep 0.1
  done
  fail "pixel ($1,$2) is $got, expected $3"
}

# keep_shot FILE NAME: copies a screenshot to $E2E_SHOTS/NAME.png when
# E2E_SHOTS is set, to be looked at by eye.
keep_shot() { if [ -n "${E2E_SHOTS:-}" ]; then mkdir -p "$E2E_SHOTS" && cp "$1" "$E2E_SHOTS/$2.png"; fi; }

# colour_runs FILE row|column N R,G,B [TOLERANCE]: prints "start end" for each
# run of pixels of that colour along row (or column) N, gaps of up to 2 pixels
# bridged (anti-aliased text inside a button does not split it).
colour_runs() {
  local file=$1 dir=$2 n=$3 tol=${5:-3} crop
  if [ "$dir" = row ]; then crop="x1+0+$n"; else crop="1x+$n+0"; fi
  convert "$file" -crop "$crop" +repage -depth 8 txt:- |
    awk -v want="$4" -v tol="$tol" -v dir="$dir" '
      BEGIN { split(want, w, ","); start = -1 }
      /^[0-9]/ {
        split($1, xy, "[,:]"); pos = (dir == "row") ? xy[1] : xy[2]
        c = $2; gsub(/[()]/, "", c); split(c, v, ",")
        hit = 1
        for (i = 1; i <= 3; i++) { d = v[i] - w[i]; if (d < 0) d = -d; if (d > tol) hit = 0 }
        if (!hit) next
        if (start >= 0 && pos - last <= 3) { last = pos; next }
        if (start >= 0) print start, last
        start = pos; last = pos
      }
      END { if (start >= 0) print start, last }'
}

# colour_box FILE R,G,B X Y W H [TOLERANCE]: prints "x0 y0 x1 y1", the bounding
# box of the pixels of that colour (within TOLERANCE of 255) inside the region,
# or nothing.
colour_box() {
  local fuzz colour="rgb($2)" out
  fuzz=$(awk -v t="${7:-3}" 'BEGIN { printf "%.3f%%", t * 100 / 255 }')
  # Matching pixels transparent, so that the negated alpha is white exactly
  # there; then the box around the white.
  out=$(convert "$1" -crop "${5}x${6}+${3}+${4}" +repage -alpha off -fuzz "$fuzz" \
    -transparent "$colour" -alpha extract -negate \
    -bordercolor black -border 1 -format '%[max] %@' info: 2>/dev/null)
  awk -v ox="$3" -v oy="$4" '$1 > 0 {
      split($2, g, /[x+]/)
      x0 = ox + g[3] - 1; y0 = oy + g[4] - 1
      print x0, y0, x0 + g[1] - 1, y0 + g[2] - 1
    }' <<<"$out"
}

# park_pointer: moves the pointer onto the status bar's left margin, where it
# hovers over nothing, so that screenshots show controls in their resting look.
# (A click may have closed the window: nothing to move over then.)
park_pointer() { xdotool mousemove --window "$E2E_WID" 3 755 2>/dev/null || true; sleep 0.2; }

# click X Y: a primary-button click at window coordinates. Pressed and released
# in separate frames, as a hand would.
click() {
  xdotool mousemove --window "$E2E_WID" "$1" "$2"
  sleep 0.15
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
  sleep 0.2
  park_pointer
}

# wait_until SECONDS COMMAND...: polls COMMAND every 0.1 s; false after SECONDS.
wait_until() {
  local tries=$(($1 * 10))
  shift
  for _ in $(seq 1 "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# other_window: the id of a visible window of the editor's process other than
# its main window (a file dialog), or nothing.
other_window() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$E2E_APP_PID" 2>/dev/null; xdotool search --onlyvisible --classname tintaleaf 2>/dev/null); do
    [ "$w" != "$E2E_WID" ] && { echo "$w"; return 0; }
  done
  return 1
}

# wait_dialog: waits for a file dialog (GTK's, a window of our process) and
# gives it the keyboard; its id is left in E2E_DIALOG.
wait_dialog() {
  wait_until 10 other_window >/dev/null || fail "no file dialog appeared"
  E2E_DIALOG=$(other_window)
  xdotool windowfocus --sync "$E2E_DIALOG"
  sleep 0.3
}
wait_dialog_gone() { wait_until 10 bash -c '! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable' _ "$E2E_DIALOG" || fail "the file dialog stayed open"; }

# start_wm_stand_in: Xvfb has no window manager; e2e_wm_states plays the part
# of one that honours full screen and maximise requests, until the test ends.
E2E_WM_PID=""
WM_STATES=$(dirname "$E2E_BIN")/tests/e2e_wm_states
start_wm_stand_in() {
  "$WM_STATES" serve >"$E2E_WORK/wm.out" &
  E2E_WM_PID=$!
  wait_until 5 grep -q ready "$E2E_WORK/wm.out" || fail "the window manager stand-in did not start"
}

storage_text() { cat "$XDG_CONFIG_HOME/tintaleaf/storage.txt" 2>/dev/null || true; }

# close_window: what a window manager's close button does (WM_DELETE_WINDOW).
close_window() { "$E2E_SEND_CLOSE" "$E2E_WID" || fail "could not send the close request"; sleep 0.3; }

# expect_exit STATUS: waits up to 10 s for the editor to end and fails unless it
# ended with STATUS. Call it directly, not inside $(...): only this shell can
# collect the status of its child, a subshell's wait cannot.
expect_exit() {
  local status=0
  for _ in $(seq 1 200); do
    kill -0 "$E2E_APP_PID" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$E2E_APP_PID" 2>/dev/null && fail "the editor is still running"
  wait "$E2E_APP_PID" || status=$?
  E2E_APP_PID=""
  [ "$status" = "$1" ] || fail "exit status $status, expected $1"
}

# question_shown: whether one of the editor's own dialogs is on the screen
# (dark look): its fill (24,24,25) covers a box some 450 px wide. The shot is
# left in $E2E_WORK/question.png.
question_shown() {
  local box x0 x1
  window_shot "$E2E_WORK/question.png"
  box=$(colour_box "$E2E_WORK/question.png" 24,24,25 0 0 1180 760 1)
  [ -n "$box" ] || return 1
  read -r x0 _ x1 _ <<<"$box"
  [ $((x1 - x0)) -ge 400 ]
}
question_gone() { ! question_shown; }

# question_buttons: waits for a dialog and prints "x0 x1 y0 y1" for each of its
# buttons (dark look: (40,74,115), the only pixels of that colour while the
# backdrop dims the panels), left to right.
question_buttons() {
  local box y0 y1
  wait_until 5 question_shown || return 1
  box=$(colour_box "$E2E_WORK/question.png" 40,74,115 0 0 1180 760)
  [ -n "$box" ] || return 1
  read -r _ y0 _ y1 <<<"$box"
  colour_runs "$E2E_WORK/question.png" row $((y0 + 2)) 40,74,115 | while read -r x0 x1; do echo "$x0 $x1 $y0 $y1"; done
}

# click_button RUN: clicks a button printed by question_buttons.
click_button() {
  local x0 x1 y0 y1
  read -r x0 x1 y0 y1 <<<"$1"
  click $(((x0 + x1) / 2)) $(((y0 + y1) / 2))
}
