#!/usr/bin/env bash
# Runs every benchmark of the editor against the build in BUILD_DIR and writes
# bench/REPORT.md. Usage: bench/run.sh BUILD_DIR   (make bench: a Release build)
#
# Steps: generate the Markdown documents (into BUILD_DIR/bench-data), parse
# throughput, frame costs through the headless harness, the editor widget and
# the preview alone, then, on a private Xvfb with a fresh HOME and TMPDIR, the
# time from a key press to changed pixels, and start-up time, resident memory
# and idle CPU of the real window, each against a bare SDL2 + GL window. The
# whole run takes about five minutes. Any failing step stops the run with a
# message and a non-zero status, and leaves the previous report untouched.
set -euo pipefail

BUILD_ARG=${1:?usage: bench/run.sh BUILD_DIR}
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$(cd "$BUILD_ARG" 2>/dev/null && pwd) || { echo "bench: no build directory $BUILD_ARG" >&2; exit 1; }
BENCH_BIN="$BUILD/bench"
DATA="$BUILD/bench-data"
REPORT="$ROOT/bench/REPORT.md"
PYTHON=${PYTHON:-python3}
JOBS=${JOBS:-$(nproc)}
STARTUP_RUNS=${STARTUP_RUNS:-7}
TYPED_CHARS=${TYPED_CHARS:-1000}
IDLE_SECONDS=${IDLE_SECONDS:-30}
LATENCY_KEYS_1MB=${LATENCY_KEYS_1MB:-40}
LATENCY_KEYS_10MB=${LATENCY_KEYS_10MB:-20}
LATENCY_KEYS_LARGE=${LATENCY_KEYS_LARGE:-10}
ANSWER_RUNS=${ANSWER_RUNS:-5}

WORK=""
XVFB_PID=""
XVFB2_PID=""
STEP=""
STEP_PID=""

cleanup() {
  local status=$?
  if [ -n "$STEP_PID" ]; then
    # timeout passes the signal on; the window benchmark then stops its own children.
    kill -TERM "$STEP_PID" 2>/dev/null || true
    wait "$STEP_PID" 2>/dev/null || true
  fi
  for pid in "$XVFB_PID" "$XVFB2_PID"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  [ -n "$WORK" ] && rm -rf "$WORK"
  if [ "$status" -ne 0 ]; then
    echo "bench: FAILED during: ${STEP:-setup} (status $status); $REPORT was not written" >&2
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

step() {
  STEP=$1
  echo "== $STEP" >&2
}

die() {
  echo "bench: $*" >&2
  exit 1
}

# run_step SECONDS OUTPUT COMMAND...: runs COMMAND with a time limit, its
# standard output appended to OUTPUT. Waiting in the background keeps Ctrl+C
# and TERM prompt: the trap runs at once and stops the step.
run_step() {
  local limit=$1 output=$2 status=0
  shift 2
  timeout "$limit" "$@" >>"$output" &
  STEP_PID=$!
  wait "$STEP_PID" || status=$?
  STEP_PID=""
  [ "$status" -ne 124 ] || die "$STEP: took longer than $limit s"
  [ "$status" -eq 0 ] || die "$STEP: failed with status $status"
}

# start_xvfb SIZE NAME: a private X server of SIZE (WxH); sets STARTED_PID and
# STARTED_DISPLAY (its number). Xvfb picks a free display number itself and
# writes it to file descriptor 3.
start_xvfb() {
  local size=$1 name=$2
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$WORK/display-$name" >"$WORK/xvfb-$name.log" 2>&1 &
  STARTED_PID=$!
  STARTED_DISPLAY=""
  for _ in $(seq 1 200); do
    STARTED_DISPLAY=$(tr -dc 0-9 <"$WORK/display-$name")
    [ -n "$STARTED_DISPLAY" ] && return 0
    kill -0 "$STARTED_PID" 2>/dev/null || die "Xvfb ($name) did not start: $(cat "$WORK/xvfb-$name.log")"
    sleep 0.05
  done
  die "Xvfb ($name) did not report its display"
}

step "checking tools"
for tool in "$PYTHON" Xvfb xdotool xdpyinfo timeout cmake dbus-daemon; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/install-deps installs it)"
done
[ -f "$BUILD/CMakeCache.txt" ] || die "$BUILD is not a configured build directory"
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$BUILD/CMakeCache.txt")
[ "$build_type" = "Release" ] || echo "bench: warning: build type is '$build_type', not Release" >&2

STARTED=$(date --iso-8601=seconds)
LOAD=$(cut -d' ' -f1-3 /proc/loadavg)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tintaleaf-bench.XXXXXX")
RESULTS="$WORK/results.txt"
: >"$RESULTS"

step "building the editor and the benchmarks"
cmake --build "$BUILD" --target benches -j "$JOBS" >"$WORK/build.log" 2>&1 || {
  tail -n 40 "$WORK/build.log" >&2
  die "the build failed"
}
EDITOR="$BUILD/tintaleaf"
FLOOR="$BENCH_BIN/floor_window"
PROBE="$BENCH_BIN/libfirst_swap_probe.so"
KEY_LATENCY="$BENCH_BIN/key_latency"
TIME_TO_ANSWER="$BENCH_BIN/time_to_answer"
for f in "$EDITOR" "$FLOOR" "$PROBE" "$KEY_LATENCY" "$TIME_TO_ANSWER" "$BENCH_BIN/parse_speed" "$BENCH_BIN/frame_costs" \
  "$BENCH_BIN/editor_frames" "$BENCH_BIN/preview_frames" "$BENCH_BIN/search_speed" "$BENCH_BIN/spelling_speed" \
  "$BENCH_BIN/many_pictures" "$BENCH_BIN/block_memory"; do
  [ -e "$f" ] || die "$f was not built"
done

step "generating Markdown documents"
mkdir -p "$DATA"
docs=()
for size in 10KB 1MB 10MB; do
  file="$DATA/doc-$size.md"
  # Regenerated only when missing or older than the generator (the output is deterministic).
  if [ ! -s "$file" ] || [ "$ROOT/bench/gen_markdown.py" -nt "$file" ]; then
    "$PYTHON" "$ROOT/bench/gen_markdown.py" "${size%B}" "$file.tmp"
    mv "$file.tmp" "$file"
  fi
  docs+=("$size=$file")
done

# The large document: generated once (it takes a while), measured on its own.
LARGE=${LARGE_DOC:-100MB}
large_file="$DATA/doc-$LARGE.md"
if [ ! -s "$large_file" ] || [ "$ROOT/bench/gen_markdown.py" -nt "$large_file" ]; then
  "$PYTHON" "$ROOT/bench/gen_markdown.py" "${LARGE%B}" "$large_file.tmp"
  mv "$large_file.tmp" "$large_file"
fi

# Real Markdown (the documentation the installed packages ship, repeated):
# not regenerated once made, since the installed packages may change.
REAL_LARGE=${REAL_LARGE_DOC:-100MB}
real_file="$DATA/real-$REAL_LARGE.md"
if [ ! -s "$real_file" ] || [ "$ROOT/bench/real_markdown.py" -nt "$real_file" ]; then
  "$PYTHON" "$ROOT/bench/real_markdown.py" "${REAL_LARGE%B}" "$real_file.tmp"
  mv "$real_file.tmp" "$real_file"
fi
real_label="$REAL_LARGE-real"

# The 10 MB document as one line (its line breaks made spaces): the editor
# wraps the whole text as one paragraph.
line_file="$DATA/doc-10MB-line.md"
if [ ! -s "$line_file" ] || [ "$DATA/doc-10MB.md" -nt "$line_file" ]; then
  tr '\n' ' ' <"$DATA/doc-10MB.md" >"$line_file.tmp"
  mv "$line_file.tmp" "$line_file"
fi

step "parse throughput"
run_step 120 "$RESULTS" "$BENCH_BIN/parse_speed" "${docs[@]}"

step "frame costs (headless harness)"
# Each case stops after 300 frames or 4 s, whichever comes first (at least 20 frames).
run_step 420 "$RESULTS" "$BENCH_BIN/frame_costs" --frames 300 --seconds 4 "${docs[@]}"
step "frame costs, $LARGE document"
run_step 420 "$RESULTS" "$BENCH_BIN/frame_costs" --frames 100 --seconds 3 "$LARGE=$large_file"

step "frame costs, $REAL_LARGE of real Markdown"
run_step 420 "$RESULTS" "$BENCH_BIN/frame_costs" --frames 100 --seconds 3 "$real_label=$real_file"

step "frame costs, a 10 MB one-line document"
run_step 420 "$RESULTS" "$BENCH_BIN/frame_costs" --frames 100 --seconds 3 "10MB-line=$line_file"

step "search and replace"
run_step 300 "$RESULTS" "$BENCH_BIN/search_speed"

step "spell checking (headless harness)"
run_step 300 "$RESULTS" "$BENCH_BIN/spelling_speed" --frames 300

step "recovery journal, 100 MB of real Markdown"
run_step 120 "$RESULTS" "$BENCH_BIN/journal_keeps" "$real_file"

# The widgets alone, on documents of their own; their output goes into the
# report as it is.
step "editor widget frames"
run_step 240 "$WORK/editor_frames.txt" "$BENCH_BIN/editor_frames" 200
step "preview frames"
run_step 240 "$WORK/preview_frames.txt" "$BENCH_BIN/preview_frames"
step "2,000 pictures of 8 MB in the preview"
run_step 240 "$WORK/many_pictures.txt" "$BENCH_BIN/many_pictures"
step "the preview's blocks in memory"
run_step 240 "$WORK/block_memory.txt" "$BENCH_BIN/block_memory" 10MB="$DATA/doc-10MB.md" "$LARGE=$large_file" \
  "$real_label=$real_file"

step "starting Xvfb"
export HOME="$WORK/home" TMPDIR="$WORK/tmp" XDG_CONFIG_HOME="$WORK/home/.config" XDG_CACHE_HOME="$WORK/home/.cache" XDG_STATE_HOME="$WORK/home/.local/state"
mkdir -p "$HOME" "$TMPDIR"
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
# The same video driver for the floor and the editor: X11, on this display only.
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS XAUTHORITY
start_xvfb 1400x900 main
XVFB_PID=$STARTED_PID
display=$STARTED_DISPLAY
export DISPLAY=":$display"
xdpyinfo >/dev/null 2>&1 || die "display $DISPLAY does not answer"

step "key to pixels under Xvfb ($DISPLAY)"
# key_latency starts each program, waits for its window to go idle, types into
# it and kills it. The editor takes its view from the settings it stores; the
# keys it was sent leave a recovery journal, which must not greet the next run.
# Its caret blinks every 500 ms after a key: no key may meet a blink's frame.
settings_dir="$XDG_CONFIG_HOME/tintaleaf"
run_step 120 "$RESULTS" "$KEY_LATENCY" --label floor --keys "$LATENCY_KEYS_1MB" -- "$FLOOR" --repaint-per-key
for size in 1MB 10MB; do
  keys=$LATENCY_KEYS_1MB
  [ "$size" = 10MB ] && keys=$LATENCY_KEYS_10MB
  for view in Editor Split; do
    rm -rf "$settings_dir" "$XDG_STATE_HOME/tintaleaf"
    mkdir -p "$settings_dir"
    printf 'tintaleaf.settings\t(theme_choice:None,view:%s,recent:[],last_dir:None)\n' "$view" >"$settings_dir/storage.txt"
    run_step 300 "$RESULTS" "$KEY_LATENCY" --label "${view,,}_$size" --keys "$keys" --timer-period-ms 500 \
      -- "$EDITOR" "$DATA/doc-$size.md"
  done
done
# Typing at the end of a 1 MB document that opens with front matter and ends
# with link reference definitions (some of its paragraphs refer to them).
front_file="$DATA/doc-1MB-front.md"
if [ ! -s "$front_file" ] || [ "$DATA/doc-1MB.md" -nt "$front_file" ]; then
  { printf -- '---\ntitle: Notas de trabalho\ntags: [bench, notas]\n---\n\n'
    sed 's/^\(Still .*\)$/\1 [ref][r1]/' "$DATA/doc-1MB.md"
    printf '\n[r1]: https://exemplo.com.br/referencia\n[r2]: https://docs.example.org/outra\n'; } >"$front_file.tmp"
  mv "$front_file.tmp" "$front_file"
fi
rm -rf "$settings_dir" "$XDG_STATE_HOME/tintaleaf"
mkdir -p "$settings_dir"
printf 'tintaleaf.settings\t(theme_choice:None,view:Split,recent:[],last_dir:None)\n' >"$settings_dir/storage.txt"
run_step 300 "$RESULTS" "$KEY_LATENCY" --label split_1MB_front_end --keys "$LATENCY_KEYS_1MB" --timer-period-ms 500 \
  --caret-end -- "$EDITOR" "$front_file"
# CPU per key at 100 MB: fewer keys, the real Markdown.
for view in Editor Split; do
  rm -rf "$settings_dir" "$XDG_STATE_HOME/tintaleaf"
  mkdir -p "$settings_dir"
  printf 'tintaleaf.settings\t(theme_choice:None,view:%s,recent:[],last_dir:None)\n' "$view" >"$settings_dir/storage.txt"
  run_step 600 "$RESULTS" "$KEY_LATENCY" --label "${view,,}_$real_label" --keys "$LATENCY_KEYS_LARGE" --timer-period-ms 500 \
    -- "$EDITOR" "$real_file"
done
# The steps below run the editor with its default settings.
rm -rf "$settings_dir" "$XDG_STATE_HOME/tintaleaf"

step "time to answer under Xvfb ($DISPLAY)"
# How long the event loop does not answer once the window maps: pings as a
# window manager sends them, from the map on.
run_step 120 "$RESULTS" "$TIME_TO_ANSWER" --label floor --runs "$ANSWER_RUNS" -- "$FLOOR"
run_step 120 "$RESULTS" "$TIME_TO_ANSWER" --label empty --runs "$ANSWER_RUNS" -- "$EDITOR"
for size in 1MB 10MB; do
  run_step 180 "$RESULTS" "$TIME_TO_ANSWER" --label "$size" --runs "$ANSWER_RUNS" -- "$EDITOR" "$DATA/doc-$size.md"
done
rm -rf "$settings_dir" "$XDG_STATE_HOME/tintaleaf"

step "start-up, memory and idle CPU under Xvfb ($DISPLAY)"
run_step 480 "$RESULTS" "$PYTHON" "$ROOT/bench/window_bench.py" --editor "$EDITOR" --floor "$FLOOR" --probe "$PROBE" \
  --doc "${docs[1]}" --doc "${docs[2]}" --typed-doc 10MB --typed-chars "$TYPED_CHARS" --idle-doc 10MB \
  --large-doc "$LARGE=$large_file" --large-doc "$real_label=$real_file" \
  --runs "$STARTUP_RUNS" --idle-seconds "$IDLE_SECONDS" --work "$WORK/window"

step "at scale 2: a screen of twice the size at 192 dpi"
# What a desktop at 200 % sets: Xft.dpi in the resource database of the
# screen (xrdb does the same; xprop is already installed).
start_xvfb 2800x1800 scaled
XVFB2_PID=$STARTED_PID
display2=$STARTED_DISPLAY
DISPLAY=":$display2" xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	192
"
run_step 120 "$RESULTS" env DISPLAY=":$display2" "$KEY_LATENCY" --label floor_x2 --keys "$LATENCY_KEYS_1MB" -- "$FLOOR" --repaint-per-key
for view in Editor Split; do
  rm -rf "$settings_dir" "$XDG_STATE_HOME/tintaleaf"
  mkdir -p "$settings_dir"
  printf 'tintaleaf.settings\t(theme_choice:None,view:%s,recent:[],last_dir:None)\n' "$view" >"$settings_dir/storage.txt"
  run_step 300 "$RESULTS" env DISPLAY=":$display2" "$KEY_LATENCY" --label "${view,,}_1MB_x2" --keys "$LATENCY_KEYS_1MB" \
    --timer-period-ms 500 -- "$EDITOR" "$DATA/doc-1MB.md"
done
rm -rf "$settings_dir" "$XDG_STATE_HOME/tintaleaf"
run_step 300 "$RESULTS" env DISPLAY=":$display2" "$PYTHON" "$ROOT/bench/window_bench.py" --editor "$EDITOR" \
  --floor "$FLOOR" --probe "$PROBE" --doc "${docs[1]}" --startup-only --key-prefix x2_ --runs "$STARTUP_RUNS" \
  --work "$WORK/window2"
kill "$XVFB2_PID" 2>/dev/null || true
wait "$XVFB2_PID" 2>/dev/null || true
XVFB2_PID=""

step "writing the report"
cp "$RESULTS" "$BUILD/bench-results.txt"
"$PYTHON" "$ROOT/bench/write_report.py" --results "$RESULTS" --build-dir "$BUILD" --output "$WORK/REPORT.md" \
  --doc "${docs[0]}" --doc "${docs[1]}" --doc "${docs[2]}" --typed-doc 10MB --idle empty --idle 10MB \
  --latency-doc 1MB --latency-doc 10MB --large-latency-doc "$real_label" --scale-2 --large-doc "$LARGE=$large_file" --large-doc "$real_label=$real_file" --one-line-doc "10MB-line=$line_file" \
  --started "$STARTED" --load "$LOAD" --notes "$ROOT/bench/profile_notes.md" \
  --appendix "Editor widget alone (bench/editor_frames, raw output)=$WORK/editor_frames.txt" \
  --appendix "Preview alone (bench/preview_frames, raw output)=$WORK/preview_frames.txt" \
  --appendix "2,000 pictures of 8 MB (bench/many_pictures, raw output)=$WORK/many_pictures.txt" \
  --appendix "The preview's blocks in memory (bench/block_memory, raw output)=$WORK/block_memory.txt"
mv "$WORK/REPORT.md" "$REPORT"
STEP=""
echo "bench: wrote $REPORT (raw figures in $BUILD/bench-results.txt)" >&2
