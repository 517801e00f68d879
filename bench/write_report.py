#!/usr/bin/env python3
"""Writes bench/REPORT.md from the "key value" lines the benchmark programs printed.

    write_report.py --results FILE --build-dir DIR --output REPORT.md [--started ISO] [--load "1 5 15"]
                    [--appendix TITLE=FILE ...]

Every figure is set against its target where one exists; a figure that is
missing from the results is a fault in the run and stops the report.
"""

import argparse
import datetime
import os
import platform
import re
import subprocess
import sys

MIB = 1024 * 1024


class MissingFigure(Exception):
    pass


class Results:
    def __init__(self, path):
        self.values = {}
        with open(path) as f:
            for line in f:
                line = line.rstrip("\n")
                if not line.strip():
                    continue
                key, _, value = line.partition(" ")
                self.values[key] = value

    def text(self, key):
        if key not in self.values:
            raise MissingFigure(key)
        return self.values[key]

    def num(self, key):
        return float(self.text(key))

    def has(self, key):
        return key in self.values


# --- the machine ---------------------------------------------------------------


def read_first(path, pattern):
    try:
        with open(path) as f:
            for line in f:
                m = re.match(pattern, line)
                if m:
                    return m.group(1).strip()
    except OSError:
        pass
    return "unknown"


def command_line(argv):
    try:
        out = subprocess.run(argv, capture_output=True, text=True, timeout=10)
        return (out.stdout or out.stderr).strip().splitlines()[0]
    except (OSError, IndexError, subprocess.SubprocessError):
        return "unknown"


def cmake_cache(build_dir, name):
    return read_first(os.path.join(build_dir, "CMakeCache.txt"), r"%s:[A-Z]+=(.*)" % re.escape(name))


def machine_rows(args, results):
    mem_kib = read_first("/proc/meminfo", r"MemTotal:\s+(\d+)")
    compiler = cmake_cache(args.build_dir, "CMAKE_CXX_COMPILER")
    rows = [
        ("CPU", read_first("/proc/cpuinfo", r"model name\s*:\s*(.*)")),
        ("Cores", "%d (logical CPUs available to the run)" % os.cpu_count()),
        ("Memory", "%.1f GiB" % (int(mem_kib) / MIB) if mem_kib.isdigit() else "unknown"),
        ("Kernel", "%s %s" % (platform.system(), platform.release())),
        ("Compiler", command_line([compiler, "--version"]) if compiler != "unknown" else "unknown"),
        ("Build type", cmake_cache(args.build_dir, "CMAKE_BUILD_TYPE")),
        ("Date", args.started or datetime.datetime.now().astimezone().isoformat(timespec="seconds")),
        ("Display", "Xvfb %s, OpenGL renderer: %s"
         % (command_line(["dpkg-query", "-W", "-f", "${Version}", "xvfb"]),
            results.values.get("startup.floor.renderer", "unknown"))),
        ("SDL2", command_line(["pkg-config", "--modversion", "sdl2"])),
    ]
    if args.load:
        rows.append(("Load average at start", args.load + " (other processes share the machine; figures are noisy)"))
    return rows


# --- formatting --------------------------------------------------------------------


def table(header, rows):
    out = ["| " + " | ".join(header) + " |", "|" + "|".join("---" for _ in header) + "|"]
    out += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(out) + "\n"


def pretty(label):
    """10MB -> 10 MB."""
    return re.sub(r"(\d)([KMG]B)$", r"\1 \2", label)


def verdict(ok):
    return "met" if ok else "**missed**"


def ms(v):
    return "%.1f ms" % v if v >= 10 else "%.2f ms" % v if v >= 1 else "%.3f ms" % v


def mib(kib):
    return "%.1f MiB" % (kib / 1024)


# --- sections -----------------------------------------------------------------------


def latency_target(key, r):
    """The target of a case, and whether its figures meet it."""
    med, p90, worst = (r.num("latency.%s.%s" % (key, f)) for f in ("median_ms", "p90_ms", "max_ms"))
    if key == "split_1MB":
        return "median ≤ 4, p90 ≤ 8, max ≤ 16 ms", verdict(med <= 4 and p90 <= 8 and worst <= 16)
    if key == "editor_1MB" and r.has("latency.split_1MB.median_ms"):
        split = [r.num("latency.split_1MB.%s" % f) for f in ("median_ms", "p90_ms", "max_ms")]
        return "no worse than Split", verdict(med <= split[0] and p90 <= split[1] and worst <= split[2])
    if key == "split_10MB":
        return "median ≤ 8, max ≤ 33 ms", verdict(med <= 8 and worst <= 33)
    return "—", "—"


def latency_section(r, docs):
    cases = [("floor", "floor (bare SDL2 + GL window, one repaint per key)")]
    for doc in docs:
        cases += [("editor_%s" % doc, "editor, %s document, Editor view" % pretty(doc)),
                  ("split_%s" % doc, "editor, %s document, Split view" % pretty(doc))]
    rows = []
    for key, label in cases:
        base = "latency." + key
        keys = int(r.num(base + ".keys"))
        timeouts = int(r.num(base + ".timeouts"))
        target, result = latency_target(key, r)
        rows.append((label, ms(r.num(base + ".median_ms")), ms(r.num(base + ".p90_ms")), ms(r.num(base + ".max_ms")),
                     "%d" % keys + (" (+%d timed out)" % timeouts if timeouts else ""),
                     "%.0f (max %.0f)" % (r.num(base + ".frames_median"), r.num(base + ".frames_max")),
                     ms(r.num(base + ".last_median_ms")),
                     ms(r.num(base + ".cpu_median_ms")) if r.has(base + ".cpu_median_ms") else "—", target, result))
    return ("## Key to pixels\n\n"
            "What typing feels like: from an XTEST key press (the letter a, into the editor pane) to the first "
            "XDamage report on the program's window, i.e. the first new frame presented, on Xvfb with Mesa "
            "llvmpipe rendering in software (`bench/key_latency`). Each program starts with the document open "
            "and the caret at its start, and is left to go idle first; between keys it must be idle again "
            "(150 ms without damage), and no key is sent from 50 ms before to 100 ms after a due blink of the "
            "caret; a key with no damage within 2 s counts as timed out. Frames per key are the damage reports "
            "from the key until idle again; the last column is the time to the last of them. The editor runs "
            "with its default settings, spell checking on: the generated documents are mostly English words, "
            "which the Brazilian dictionary underlines.\n\n"
            + table(["program / case", "median", "p90", "max", "keys", "frames per key", "last frame (median)",
                     "CPU per key, all threads (median)", "target", "result"], rows))


def key_cpu_section(r, docs):
    """CPU of all threads per key beside key to pixels, by view and document, against the floor's."""
    targets = {"split_1MB": 3.0, "split_10MB": 4.0}
    cases = [("floor", "floor (bare SDL2 + GL window, one repaint per key)")]
    for doc in docs:
        cases += [("editor_%s" % doc, "Editor view, %s document" % pretty(doc)),
                  ("split_%s" % doc, "Split view, %s document" % pretty(doc))]
    cases.append(("split_1MB_front_end", "Split view, 1 MB with front matter and link definitions, typing at its end"))
    floor = r.num("latency.floor.cpu_median_ms") if r.has("latency.floor.cpu_median_ms") else None
    rows = []
    for key, label in cases:
        base = "latency.%s." % key
        if not r.has(base + "cpu_median_ms"):
            continue
        cpu = r.num(base + "cpu_median_ms")
        pixels = r.num(base + "median_ms")
        floor_pixels = r.num("latency.floor.median_ms") if r.has("latency.floor.median_ms") else None
        ratio = "%.2f ×" % (pixels / floor_pixels) if floor_pixels and key != "floor" else "—"
        target = targets.get(key)
        rows.append((label, ms(cpu), "%.1f ×" % (cpu / floor) if floor and key != "floor" else "—",
                     "%.0f" % r.num(base + "frames_median"), ms(pixels), ratio,
                     "≤ %.0f ms" % target if target else "—", verdict(cpu <= target) if target else "—"))
    if not rows:
        return ""
    return ("## CPU per key beside key to pixels\n\n"
            "The CPU time of all the program's threads from each key of the key-to-pixels run until the program "
            "is idle again (`/proc/PID/task/*/stat`, median over the keys): what a key costs the battery, "
            "whatever thread it runs on. Key to pixels beside it for the same run, and its ratio to the floor "
            "(the target there: within 1.25 ×).\n\n"
            + table(["case", "CPU per key", "× floor", "frames per key", "key to pixels (median)", "× floor",
                     "target", "result"], rows))


def scale_section(r):
    """Scale 2 beside scale 1: the same cases on a screen of twice the size at 192 dpi."""
    rows = []
    for key, label in [("floor", "floor (bare SDL2 + GL window)"), ("editor_1MB", "editor, 1 MB, Editor view"),
                       ("split_1MB", "editor, 1 MB, Split view")]:
        one, two = "latency.%s." % key, "latency.%s_x2." % key
        if not r.has(two + "median_ms"):
            continue
        m1, m2 = r.num(one + "median_ms"), r.num(two + "median_ms")
        target, result = "—", "—"
        if key != "floor":
            target, result = "median ≤ 1.5 × scale 1", verdict(m2 <= 1.5 * m1)
        rows.append((label, ms(m1), ms(m2), "%.2f ×" % (m2 / m1), ms(r.num(two + "p90_ms")),
                     ms(r.num(two + "max_ms")), "%.0f" % r.num(two + "frames_median"), target, result))
    starts = []
    for key, label in [("floor", "floor (bare SDL2 + GL window)"), ("empty", "editor, empty"),
                       ("1MB", "editor, 1 MB document")]:
        if not r.has("startup.x2_%s.median_ms" % key):
            continue
        s1, s2 = r.num("startup.%s.median_ms" % key), r.num("startup.x2_%s.median_ms" % key)
        starts.append((label, ms(s1), ms(s2), "%.2f ×" % (s2 / s1),
                       mib(r.num("memory.x2_%s.vmhwm_kib" % key))))
    if not rows and not starts:
        return ""
    return ("## Scale 2\n\n"
            "The same programs on a second Xvfb of twice the size (2800 × 1800) whose resource database says "
            "`Xft.dpi: 192`, as a desktop at 200 % does: the editor lays out in points and draws four times the "
            "pixels. Key to pixels as above (1 MB document, 40 keys); start-up as below.\n\n"
            + table(["program / case", "median at 1 ×", "median at 2 ×", "2 × / 1 ×", "p90 at 2 ×", "max at 2 ×",
                     "frames per key", "target", "result"], rows)
            + "\n"
            + table(["start-up", "median at 1 ×", "median at 2 ×", "2 × / 1 ×", "peak resident at 2 ×"], starts))


def startup_section(r, docs):
    floor = r.num("startup.floor.median_ms")
    rows = [("floor (bare SDL2 + GL window)", ms(floor), "%s – %s" % (ms(r.num("startup.floor.min_ms")),
                                                                       ms(r.num("startup.floor.max_ms"))),
             "1.00 ×", "+0 ms", "—", "—")]
    for key, label in [("empty", "editor, empty")] + [(d, "editor, %s document" % pretty(d)) for d in docs]:
        t = r.num("startup.%s.median_ms" % key)
        spread = "%s – %s" % (ms(r.num("startup.%s.min_ms" % key)), ms(r.num("startup.%s.max_ms" % key)))
        if key == "empty":
            target, ok = "≤ 1.25 × floor (%s)" % ms(1.25 * floor), t <= 1.25 * floor
        elif key == docs[-1]:
            target, ok = "≤ floor + 300 ms (%s)" % ms(floor + 300), t <= floor + 300
        else:
            target, ok = None, None
        rows.append((label, ms(t), spread, "%.2f ×" % (t / floor), "%+.0f ms" % (t - floor),
                     target or "—", verdict(ok) if target else "—"))
    runs = int(r.num("startup.floor.runs"))
    return ("## Start-up: exec to first frame presented\n\n"
            "Median of %d runs each (after one warm-up run), in the same Xvfb session. "
            "The clock stops when the program's first `SDL_GL_SwapWindow` returns.\n\n" % runs
            + table(["program", "median", "min – max", "× floor", "− floor", "target", "result"], rows))


def memory_section(r, docs, doc_bytes, typed_doc):
    floor = r.num("memory.floor.vmhwm_kib")
    rows = [("floor (bare SDL2 + GL window), first frame", mib(floor), "—", "—", "—")]
    entries = [("empty", "editor, empty, first frame", 0)]
    entries += [(d, "editor, %s document, first frame" % pretty(d), doc_bytes[d]) for d in docs]
    if typed_doc:
        chars = int(r.num("memory.typed_%s.chars" % typed_doc))
        entries.append(("typed_" + typed_doc, "editor, %s document, after typing %d characters" % (pretty(typed_doc), chars),
                        doc_bytes[typed_doc]))
    for key, label, size in entries:
        hwm = r.num("memory.%s.vmhwm_kib" % key)
        limit = floor + 25 * 1024 + 3 * size / 1024
        target = ("≤ floor + 25 MiB (%s)" % mib(limit) if size == 0 else
                  "≤ floor + 25 MiB + 3 × %.2f MiB (%s)" % (size / MIB, mib(limit)))
        rows.append((label, mib(hwm), "%+.1f MiB" % ((hwm - floor) / 1024), target, verdict(hwm <= limit)))
    text = ("## Resident memory\n\n"
            "Peak resident set (VmHWM) of the same runs at their first frame (median), and of a "
            "long-running editor after real keystrokes (xdotool) were typed into its editor pane and it had gone "
            "idle. The editor runs with its default settings (Split view) in a fresh HOME.\n\n"
            + table(["program", "peak resident", "− floor", "target", "result"], rows))
    if typed_doc:
        text += ("\nTyping: %d characters in %.1f s, the editor idle again %.1f s after the first; "
                 "resident now %s, peak before typing %s. The document was then saved and had grown by exactly "
                 "the characters typed.\n" % (
                     int(r.num("memory.typed_%s.chars" % typed_doc)), r.num("memory.typed_%s.typing_s" % typed_doc),
                     r.num("memory.typed_%s.caught_up_s" % typed_doc), mib(r.num("memory.typed_%s.vmrss_kib" % typed_doc)),
                     mib(r.num("memory.typed_%s.before_kib" % typed_doc))))
    return text


def idle_section(r, idle_keys):
    rows = []
    for key in idle_keys:
        label = "editor, empty" if key == "empty" else "editor, %s document" % pretty(key)
        pct = r.num("idle.%s.cpu_pct" % key)
        rows.append((label, "%.3f %%" % pct, "%.0f ms" % r.num("idle.%s.cpu_ms" % key),
                     "%.1f ms (%.3f %%)" % (r.num("idle.%s.sched_cpu_ms" % key), r.num("idle.%s.sched_cpu_pct" % key)),
                     "%.0f s" % r.num("idle.%s.seconds" % key), "≤ 0.1 %", verdict(pct <= 0.1)))
    return ("## Idle CPU\n\n"
            "The editor left alone under Xvfb; measurement starts once the caret has stopped blinking. "
            "CPU is utime + stime from /proc/PID/stat (10 ms ticks), with the scheduler's nanosecond "
            "count of all threads beside it.\n\n"
            + table(["window", "CPU, % of one core", "utime + stime", "scheduler clock", "over", "target", "result"],
                    rows))


FRAME_CASES = [
    ("idle", "nothing changed (caret blinking)"),
    ("type", "typing one character"),
    ("caret", "caret one character right"),
    ("scroll_editor", "wheel over the editor"),
    ("scroll_preview", "wheel over the preview"),
]


def frame_target(mode, doc, case, docs):
    """The p99 limit in ms for this case, or None."""
    largest = docs[-1]
    if mode == "editor" and case == "type" and doc == "1MB":
        return 2.0
    if mode == "editor" and case == "type" and doc == largest:
        return 8.0
    if mode == "split" and case == "type" and doc == "1MB":
        return 16.0
    if mode == "split" and case == "idle" and doc == largest:
        return 1.0
    return None


def frame_section(r, docs):
    text = ("## Frame cost\n\n"
            "Whole frames of the editor (input phase, every panel, commands, rendering into draw lists; no GL) "
            "through the headless frame harness with the real fonts, window 1180 × 760, caret in the middle of "
            "the document. Median and 99th percentile (nearest rank) per frame; targets apply to the p99.\n\n")
    for mode, title in (("editor", "Editor mode"), ("split", "Split mode (preview re-parsed when the text changed)")):
        rows = []
        for doc in docs:
            for case, label in FRAME_CASES:
                base = "frame.%s.%s.%s" % (mode, doc, case)
                if not r.has(base + ".median_ms"):
                    if case == "scroll_preview" and mode != "split":
                        continue
                    raise MissingFigure(base)
                p99 = r.num(base + ".p99_ms")
                limit = frame_target(mode, doc, case, docs)
                note = "as it is" if (mode == "split" and case == "type" and doc == docs[-1]) else "—"
                rows.append((pretty(doc), label, ms(r.num(base + ".median_ms")), ms(p99), ms(r.num(base + ".max_ms")),
                             int(r.num(base + ".frames")), "≤ %s" % ms(limit) if limit else note,
                             verdict(p99 <= limit) if limit else "—"))
        text += "### %s\n\n" % title + table(
            ["document", "frame", "median", "p99", "max", "frames", "target (p99)", "result"], rows) + "\n"
    rows = [(pretty(doc), ms(r.num("frame.editor.%s.first_ms" % doc)), ms(r.num("frame.split.%s.first_ms" % doc)))
            for doc in docs]
    text += ("### Loading a document\n\nFrom handing the text to the editor to the end of the first frame "
             "(line index, wrapping; in Split also parsing and laying out the preview, when the text is small "
             "enough to be parsed on the frame).\n\n"
             + table(["document", "Editor mode", "Split mode"], rows))
    rows = []
    for doc in docs:
        base = "frame.split.%s." % doc
        if not r.has(base + "preview_latency.median_ms"):
            continue
        rows.append((pretty(doc), ms(r.num(base + "preview_ready_ms")), ms(r.num(base + "preview_latency.median_ms")),
                     ms(r.num(base + "preview_latency.max_ms")), ms(r.num(base + "result_frame.median_ms")),
                     ms(r.num(base + "result_frame.max_ms"))))
    if rows:
        text += ("\n### The preview after the block worker\n\nTexts larger than 64 KB are parsed on a worker "
                 "thread. Ready: from loading until the preview shows the document. Latency: from the last of five "
                 "keys typed 30 ms apart until the preview shows them (frames every millisecond meanwhile). "
                 "Result frame: the frame that takes the worker's blocks.\n\n"
                 + table(["document", "ready", "latency median", "latency max", "result frame median",
                          "result frame max"], rows))
    rows = []
    for doc in docs:
        base = "frame.split.%s." % doc
        if not r.has(base + "estimate_error_pct"):
            continue
        error = r.num(base + "estimate_error_pct")
        rows.append((pretty(doc), ms(r.num(base + "blocks_frame_ms")), "%+.2f %%" % error,
                     "%d" % r.num(base + "measuring_frames"), "≤ 5 %", verdict(abs(error) <= 5.0)))
    if rows:
        text += ("\n### Block heights in the preview\n\nThe frame that takes a document's blocks measures only "
                 "those in view; the others stand in with an estimated height, and later frames measure them a "
                 "few milliseconds at a time. Blocks frame: the frame that takes the blocks on loading. Estimate: "
                 "the document's estimated height against its measured height. Frames: how many it took to "
                 "measure every block.\n\n"
                 + table(["document", "blocks frame", "estimate", "frames", "target", "result"], rows))
    return text


def large_limit_kib(r, size):
    """Resident target of a document: floor + 25 MiB + 3 × the document."""
    return r.num("memory.floor.vmhwm_kib") + 25 * 1024 + 3 * size / 1024


def large_section(r, label, size):
    real = label.endswith("-real")
    rows = [
        ("opening: exec to the first frame with the document", ms(r.num("large.%s.first_frame_ms" % label)),
         "≤ 3 s", verdict(r.num("large.%s.first_frame_ms" % label) <= 3000)),
    ]
    for mode in ("editor", "split"):
        p99 = r.num("frame.%s.%s.type.p99_ms" % (mode, label))
        rows.append(("typing one character, %s view: frame p99 (median %s)" % (mode.capitalize(),
                                                                               ms(r.num("frame.%s.%s.type.median_ms" % (mode, label)))),
                     ms(p99), "≤ 16 ms", verdict(p99 <= 16)))
    hwm = r.num("large.%s.vmhwm_kib" % label)
    rows.append(("peak resident, until the preview has parsed and measured everything (%.1f s)"
                 % r.num("large.%s.settled_s" % label), mib(hwm), "≤ 1 GiB", verdict(hwm <= 1024 * 1024)))
    limit = large_limit_kib(r, size)
    rows.append(("peak resident against the floor", mib(hwm),
                 "≤ floor + 25 MiB + 3 × %.1f MiB (%s)" % (size / MIB, mib(limit)), verdict(hwm <= limit)))
    rows.append(("resident when settled", mib(r.num("large.%s.vmrss_kib" % label)), "—", "—"))
    rows.append(("the preview shows the document (headless, from loading)",
                 ms(r.num("frame.split.%s.preview_ready_ms" % label)), "—", "—"))
    source = ("real Markdown: the Markdown files the installed packages ship under /usr/share/doc, in path order, "
              "repeated (`bench/real_markdown.py`)" if real else "the same generated Markdown")
    return ("## A %s document%s\n\n"
            "%s bytes of %s. Opening and memory: the real window under Xvfb, one run, "
            "default settings (Split view), left until it has settled (under 2 %% of a core for 1.5 s). Typing "
            "frames: the headless harness as above (100 frames).\n\n"
            % (pretty(label.replace("-real", "")), " of real Markdown" if real else "", format(size, ","), source)
            + table(["case", "figure", "target", "result"], rows))


def cpu_per_key_section(r, docs, large_docs):
    """CPU of all threads per key, from the key press until the program is idle again (key_latency)."""
    targets = {("split", "1MB"): 3.0, ("split", "10MB"): 4.0}
    rows = []
    if r.has("latency.floor.cpu_median_ms"):
        rows.append(("floor (bare SDL2 + GL window, one repaint per key)",
                     ms(r.num("latency.floor.cpu_median_ms")), "—", "—"))
    for doc in list(docs) + list(large_docs):
        for view in ("editor", "split"):
            key = "latency.%s_%s.cpu_median_ms" % (view, doc)
            if not r.has(key):
                continue
            cpu = r.num(key)
            limit = 5.0 if doc in large_docs else targets.get((view, doc))
            size = pretty(doc.replace("-real", "")) + (" of real Markdown" if doc.endswith("-real") else "")
            rows.append(("editor, %s, %s view" % (size, view.capitalize()), ms(cpu),
                         "≤ %s" % ms(limit) if limit else "—", verdict(cpu <= limit) if limit else "—"))
    return ("## CPU per key\n\n"
            "The CPU time of all the program's threads (the scheduler's clock of every thread in /proc) from each "
            "key press of the key-to-pixels runs above until the program is idle again: the frames, the preview's "
            "worker, the spelling worker, the recovery journal's writer. Median over the keys.\n\n"
            + table(["program / case", "CPU per key (median)", "target", "result"], rows))


def answer_section(r, docs):
    """The longest time the event loop does not answer once the window is mapped."""
    if not r.has("answer.floor.longest_median_ms"):
        return ""
    floor_first = r.num("startup.floor.median_ms")
    rows = []
    for key, label in [("floor", "floor (bare SDL2 + GL window)"), ("empty", "editor, empty")] + \
            [(d, "editor, %s document" % pretty(d)) for d in docs]:
        base = "answer.%s." % key
        if not r.has(base + "longest_median_ms"):
            continue
        longest = r.num(base + "longest_median_ms")
        target, result = ("—", "—") if key == "floor" else ("≤ 30 ms", verdict(longest <= 30))
        rows.append((label, ms(longest), "%s – %s" % (ms(r.num(base + "longest_min_ms")), ms(r.num(base + "longest_max_ms"))),
                     ms(r.num(base + "map_median_ms")), ms(r.num(base + "first_frame_median_ms")), target, result))
    runs = int(r.num("answer.floor.runs"))
    text = ("### Time to answer\n\n"
            "From the window's map on (`bench/time_to_answer`, median of %d runs after a warm-up run): the window "
            "is pinged as a window manager pings it (`_NET_WM_PING`, answered by SDL's event pump), one ping at a "
            "time, each sent as soon as the previous one came back, for 1.5 s. The longest round trip is the "
            "longest time the event loop did not answer. Map and first frame are counted from exec; the first "
            "frame is the first change of the window's pixels (XDamage).\n\n" % runs
            + table(["program", "longest without answer", "min – max", "exec to map", "exec to first frame",
                     "target", "result"], rows))
    if r.has("startup.empty.median_ms"):
        t = r.num("startup.empty.median_ms")
        text += ("\nThe first frame with content (exec to the first swap, empty editor, from the start-up table "
                 "above): %s against the floor's %s, %+.0f ms; target ≤ floor + 60 ms (%s): %s.\n"
                 % (ms(t), ms(floor_first), t - floor_first, ms(floor_first + 60), verdict(t <= floor_first + 60)))
    return text


def services_section(r):
    if not r.has("services.count"):
        return ""
    names = r.text("services.names")
    count = int(r.num("services.count"))
    return ("\n### Desktop services\n\n"
            "The editor started on a session bus of its own with nothing else running on it (a bare session, no "
            "settings overrides), left until idle: the bus started %d process%s for it (%s), %s resident in all, "
            "counted apart from the editor; the bus itself took %s. On a desktop session the settings portal "
            "(xdg-desktop-portal and its back end), dconf and the accessibility bus already run for every program, "
            "so the editor adds none of them there.\n"
            % (count, "" if count == 1 else "es", names if names != "-" else "none",
               mib(r.num("services.rss_kib")), mib(r.num("services.bus_rss_kib"))))


def round_targets_section(r, docs, latency_docs, large_docs, typed_doc, doc_bytes, large_bytes):
    """Every target of the per-key and start-up work, with its figure, in one table."""
    rows = []

    def add(what, figure, target, ok):
        rows.append((what, figure, target, verdict(ok) if ok is not None else "—"))

    for view, doc, limit in [("split", "1MB", 3.0), ("split", "10MB", 4.0)]:
        key = "latency.%s_%s.cpu_median_ms" % (view, doc)
        if r.has(key):
            add("CPU per key, %s view, %s" % (view.capitalize(), pretty(doc)), ms(r.num(key)), "≤ %s" % ms(limit),
                r.num(key) <= limit)
    for key, label in [("empty", "empty editor"), ("1MB", "1 MB document")]:
        if r.has("answer.%s.longest_median_ms" % key):
            v = r.num("answer.%s.longest_median_ms" % key)
            add("longest time without answer after the map, %s" % label, ms(v), "≤ 30 ms", v <= 30)
    if r.has("startup.empty.median_ms"):
        f, t = r.num("startup.floor.median_ms"), r.num("startup.empty.median_ms")
        add("first frame with content, exec to first swap, empty editor", "%s (%+.0f ms)" % (ms(t), t - f),
            "≤ floor + 60 ms (%s)" % ms(f + 60), t <= f + 60)
    floor_latency = r.num("latency.floor.median_ms")
    for doc in latency_docs:
        for view in ("editor", "split"):
            key = "latency.%s_%s.median_ms" % (view, doc)
            if r.has(key):
                v = r.num(key)
                add("key to pixels, %s view, %s (median)" % (view.capitalize(), pretty(doc)),
                    "%s (%.2f × floor)" % (ms(v), v / floor_latency), "≤ 1.25 × floor (%s)" % ms(1.25 * floor_latency),
                    v <= 1.25 * floor_latency)
    for label in large_docs:
        name = pretty(label.replace("-real", "")) + (" of real Markdown" if label.endswith("-real") else " (generated)")
        for mode in ("editor", "split"):
            key = "frame.%s.%s.type.p99_ms" % (mode, label)
            if r.has(key):
                add("%s: typing frames p99, %s view" % (name, mode.capitalize()), ms(r.num(key)), "≤ 4 ms",
                    r.num(key) <= 4)
            key = "latency.%s_%s.cpu_median_ms" % (mode, label)
            if r.has(key):
                add("%s: CPU per key, %s view" % (name, mode.capitalize()), ms(r.num(key)), "≤ 5 ms", r.num(key) <= 5)
        if r.has("large.%s.vmhwm_kib" % label):
            hwm, limit = r.num("large.%s.vmhwm_kib" % label), large_limit_kib(r, large_bytes[label])
            add("%s: peak resident" % name, mib(hwm), "≤ floor + 25 MiB + 3 × the document (%s)" % mib(limit),
                hwm <= limit)
    floor_mem = r.num("memory.floor.vmhwm_kib")
    if r.has("memory.empty.vmhwm_kib"):
        v = r.num("memory.empty.vmhwm_kib")
        add("empty editor, peak resident", "%s (%+.1f MiB)" % (mib(v), (v - floor_mem) / 1024),
            "≤ floor + 25 MiB (%s)" % mib(floor_mem + 25 * 1024), v <= floor_mem + 25 * 1024)
    if typed_doc and r.has("memory.typed_%s.vmhwm_kib" % typed_doc):
        v = r.num("memory.typed_%s.vmhwm_kib" % typed_doc)
        limit = floor_mem + 25 * 1024 + 3 * doc_bytes[typed_doc] / 1024
        add("%s after typing, peak resident" % pretty(typed_doc), "%s (%+.1f MiB)" % (mib(v), (v - floor_mem) / 1024),
            "≤ floor + 25 MiB + 3 × the document (%s)" % mib(limit), v <= limit)
    return ("## Per key and at start: the targets\n\n"
            "Each target of the work on what a key and a start cost, with its figure from the sections below "
            "(each measured against the floor in this run).\n\n"
            + table(["target", "figure", "target value", "result"], rows))


def one_line_section(r, label, size):
    rows = []
    for mode in ("editor", "split"):
        for case, what in (("type", "typing one character"), ("idle", "an idle frame"), ("caret", "moving the caret")):
            p99 = r.num("frame.%s.%s.%s.p99_ms" % (mode, label, case))
            # The editor pane's share is the Editor view; in Split the preview lays out its one paragraph too.
            target = "≤ 16 ms" if mode == "editor" else "—"
            rows.append(("%s, %s view: frame p99 (median %s)" % (what, mode.capitalize(),
                                                                 ms(r.num("frame.%s.%s.%s.median_ms" % (mode, label, case)))),
                         ms(p99), target, verdict(p99 <= 16) if mode == "editor" else "—"))
    return ("## A 10 MB document on one line\n\n"
            "The 10 MB document with its %s bytes on one line (its line breaks made spaces), through the headless "
            "harness as above: the editor wraps the whole text as one paragraph and, after a key, lays out again "
            "only the rows around it. In Split the preview's one paragraph is laid out on the frame as well.\n\n"
            % format(size, ",") + table(["case", "figure", "target", "result"], rows))


def search_section(r):
    rows = []
    for key, what, limit in (("search.loose", "“coracao”, ignoring accents and case", 50),
                             ("search.exact_ascii", "“coracao”, exact", 20),
                             ("search.exact_accented", "“coração”, exact", 20),
                             ("search.regex", "`cora[çc][ãa]o`", 200),
                             ("search.regex_word", "`\\b\\w+ção\\b`", 200)):
        count = r.num(key + ".count_ms")
        rows.append(("counting %s (%s matches)" % (what, format(int(r.num(key + ".matches")), ",")), ms(count),
                     "≤ %d ms" % limit, verdict(count <= limit)))
        worst = r.num(key + ".frame_slice_max_ms")
        rows.append(("  longest slice a frame searches", ms(worst), "≤ 16 ms", verdict(worst <= 16)))
    for key, what in (("replace_all", "“coracao”"),
                      ("replace_all.regex", "`cora[çc][ãa]o` by `<$0>`"),
                      ("replace_all.regex_groups", "`(cora)[çc]([ãa])o` by `$2${1}ção`"),
                      ("replace_all.regex_dense", "`\\w` (nearly every character)")):
        replace_ms = r.num(key + ".replace_ms")
        count = int(r.num(key + ".matches"))
        # The target holds for 100,000 replacements; the dense case makes 80 times as many.
        limit = 200 if count <= 200000 else 1000
        rows.append(("replacing all %s matches of %s (one pass, one undo step)" % (format(count, ","), what),
                     ms(replace_ms), "≤ %d ms" % limit, verdict(replace_ms <= limit)))
        growth = r.num(key + ".peak_growth_x_doc")
        rows.append(("  peak resident growth meanwhile", "%.2f × the document" % growth, "≤ 2 ×", verdict(growth <= 2)))
    rows.append(("  the former way (every match found, then matched again on its own), %s matches in the first MB"
                 % format(int(r.num("replace_all.regex_by_match_1mb.matches")), ","),
                 ms(r.num("replace_all.regex_by_match_1mb.replace_ms")), "—", "—"))
    for mode in ("editor", "split"):
        p99 = r.num("find_typing.%s.p99_ms" % mode)
        rows.append(("typing “coracao” in the find field, %s view: frame p99" % mode.capitalize(), ms(p99), "≤ 16 ms",
                     verdict(p99 <= 16)))
    return ("## Find and replace\n\n"
            "`bench/search_speed` on 10 MB of generated Portuguese prose: median of 5 searches counting every "
            "match; the longest slice one frame searches (1 MB at a time); replace all in one pass through the text "
            "buffer (off the frame for texts over 256 KiB); "
            "frames of the headless harness while a query is typed.\n\n"
            + table(["case", "figure", "target", "result"], rows))


def parse_section(r, docs):
    rows = []
    for doc in docs:
        ratio = r.num("parse.%s.ratio" % doc)
        rows.append((pretty(doc), "%.1f" % r.num("parse.%s.md4c_mbps" % doc), "%.1f" % r.num("parse.%s.blocks_mbps" % doc),
                     ms(r.num("parse.%s.blocks_ms" % doc)), "%.2f ×" % ratio, "≤ 2 ×", verdict(ratio <= 2.0)))
    return ("## Parse\n\n"
            "`build_blocks` (the preview's block list) against md4c's bare `md_parse` with no-op callbacks and "
            "the same flags (tables, strikethrough, task lists, LaTeX math spans), on the same texts; median of "
            "alternating batches.\n\n"
            + table(["document", "md4c MB/s", "build_blocks MB/s", "build_blocks per parse", "time ratio", "target",
                     "result"], rows))


def spelling_section(r):
    rows = [("open the Brazilian dictionary (worker thread)", ms(r.num("spelling.open_ms"))),
            ("check 1 MB on one thread (%s words)" % format(int(r.num("spelling.check_1mb_words")), ","),
             ms(r.num("spelling.check_1mb_ms"))),
            ("1 MB loaded → visible lines underlined", ms(r.num("spelling.1mb.visible_ms"))),
            ("1 MB loaded → every line within 2,000 of the view checked (then nothing more until scrolled)",
             ms(r.num("spelling.1mb.total_ms")))]
    typing = []
    for size, label in (("1mb", "1 MB"), ("10mb", "10 MB")):
        for state in ("off", "on"):
            key = "spelling.%s.type.%s" % (size, state)
            typing.append((label, state, ms(r.num(key + ".median_ms")), ms(r.num(key + ".p99_ms"))))
    lists = []
    for count in ("100000", "840000"):
        key = "spelling.list.%s" % count
        lists.append(("%s words (%s bytes)" % (format(int(count), ","), format(int(r.num(key + ".bytes")), ",")),
                      ms(r.num(key + ".read_ms")), ms(r.num(key + ".first_frames_ms")), ms(r.num(key + ".in_effect_ms"))))
    return ("## Spell checking\n\n"
            "Generated Portuguese text (`bench/spelling_speed.cpp`: a word list with a misspelled word in forty, "
            "code spans, links and fenced blocks). The lines are checked on a worker thread, visible ones first; "
            "the frame only hands over the lines an edit touched.\n\n"
            + table(["", "time"], rows) + "\n"
            "A character typed into the middle of the document per frame, checking off and on (after the visible "
            "lines were checked; the rest of the document is being checked meanwhile):\n\n"
            + table(["document", "checking", "median", "p99"], typing) + "\n"
            "The personal word list (`palavras.txt`), read in one pass on the worker thread: reading it, the "
            "editor's first two frames with it in place, and the time until a word of the list on screen counts "
            "as correct (the dictionary's opening included):\n\n"
            + table(["list", "read", "first two frames", "in effect"], lists))


def journal_section(r):
    if not r.has("journal.keep_bytes"):
        return ""
    rows = [("the first write: the whole text (%s bytes)" % format(int(r.num("journal.text_bytes")), ","),
             format(int(r.num("journal.first_write_bytes")), ","), ms(r.num("journal.first_write_cpu_ms")),
             ms(r.num("journal.first_write_ms"))),
            ("each later write, 10 keys apart: the edit since the last one",
             format(int(round(r.num("journal.keep_bytes"))), ","), ms(r.num("journal.keep_cpu_ms")),
             ms(r.num("journal.keep_ms")))]
    return ("## Recovery journal\n\n"
            "What the journal writes for 100 MB of real Markdown (`bench/journal_keeps.cpp`): CPU of all threads "
            "(the store's writer thread and the kernel's work for the bytes), each write flushed to the disk. "
            "Read back with its edits (as the next start would): %s%s.\n\n"
            % (ms(r.num("journal.read_back_ms")), "" if r.num("journal.read_back_same") == 1 else ", **a different text**")
            + table(["write", "bytes", "CPU", "time"], rows))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--results", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--doc", action="append", default=[], metavar="LABEL=FILE", help="in increasing size")
    parser.add_argument("--typed-doc")
    parser.add_argument("--idle", action="append", default=[], metavar="KEY")
    parser.add_argument("--scale-2", action="store_true", help="add the section comparing scale 2 with scale 1")
    parser.add_argument("--latency-doc", action="append", default=[], metavar="LABEL",
                        help="a document the key-to-pixels step typed into")
    parser.add_argument("--large-doc", action="append", default=[], metavar="LABEL=FILE")
    parser.add_argument("--large-latency-doc", action="append", default=[], metavar="LABEL",
                        help="a large document the key-to-pixels step typed into (CPU per key)")
    parser.add_argument("--one-line-doc", metavar="LABEL=FILE")
    parser.add_argument("--started")
    parser.add_argument("--load")
    parser.add_argument("--appendix", action="append", default=[], metavar="TITLE=FILE")
    parser.add_argument("--notes", metavar="FILE", help="Markdown written by hand, put right after the targets")
    args = parser.parse_args(argv)

    r = Results(args.results)
    docs = [d.split("=", 1)[0] for d in args.doc]
    doc_bytes = {d.split("=", 1)[0]: os.path.getsize(d.split("=", 1)[1]) for d in args.doc}
    window_docs = [d for d in docs if r.has("startup.%s.median_ms" % d)]
    try:
        parts = [
            "# Tintaleaf benchmarks\n\n"
            "Written by `make bench` (`bench/run.sh`), regenerated on every run: all figures below come from "
            "one run on the machine described here. Documents are generated Markdown (`bench/gen_markdown.py`, "
            "fixed seed): %s.\n" % ", ".join("%s = %s bytes" % (pretty(d), format(doc_bytes[d], ",")) for d in docs),
            latency_section(r, args.latency_doc),
            key_cpu_section(r, args.latency_doc),
            scale_section(r) if args.scale_2 else "",
            "## Machine\n\n" + table(["", "value"], machine_rows(args, r)),
            startup_section(r, window_docs) + "\n" + answer_section(r, window_docs),
            memory_section(r, window_docs, doc_bytes, args.typed_doc) + services_section(r),
            cpu_per_key_section(r, args.latency_doc, args.large_latency_doc),
            idle_section(r, args.idle),
            frame_section(r, docs),
            parse_section(r, docs),
            search_section(r),
            spelling_section(r),
        ]
        large_bytes = {}
        for item in args.large_doc:
            label, path = item.split("=", 1)
            large_bytes[label] = os.path.getsize(path)
            parts.insert(-2, large_section(r, label, large_bytes[label]))
        parts.insert(1, round_targets_section(r, docs, args.latency_doc, [d.split("=", 1)[0] for d in args.large_doc],
                                              args.typed_doc, doc_bytes, large_bytes))
        if args.notes:
            with open(args.notes) as f:
                parts.insert(2, f.read().rstrip() + "\n")
        if args.one_line_doc:
            label, path = args.one_line_doc.split("=", 1)
            parts.insert(-2, one_line_section(r, label, os.path.getsize(path)))
    except MissingFigure as e:
        print("write_report: the results have no figure %s" % e, file=sys.stderr)
        return 1
    journal = journal_section(r)
    if journal:
        parts.append(journal)
    for item in args.appendix:
        title, path = item.split("=", 1)
        with open(path) as f:
            parts.append("## %s\n\n```\n%s\n```\n" % (title, f.read().rstrip()))
    with open(args.output, "w") as f:
        f.write("\n".join(parts))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
