#!/usr/bin/env python3
"""Start-up time, resident memory and idle CPU of the editor against the floor.

Runs on the X display in DISPLAY (bench/run.sh starts a private Xvfb), with
the environment it was given (a fresh HOME and TMPDIR). Prints "key value"
lines for the report on standard output and its progress on standard error;
exits non-zero as soon as a measurement cannot be made.

The moment of the first frame comes from a small preloaded library
(first_swap_probe) that notes the monotonic clock and VmHWM/VmRSS when the
program's first SDL_GL_SwapWindow returns; the programs themselves are told to
exit right after that frame by TINTALEAF_BENCH_EXIT_AFTER_FIRST_FRAME=1.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import time

TICKS = os.sysconf("SC_CLK_TCK")


def log(msg):
    print(msg, file=sys.stderr, flush=True)


def emit(key, value):
    if isinstance(value, float):
        value = "%.4f" % value
    print("%s %s" % (key, value), flush=True)


class BenchError(Exception):
    pass


class Bench:
    def __init__(self, args):
        self.args = args
        self.work = args.work
        os.makedirs(self.work, exist_ok=True)
        self.children = []

    # --- processes ------------------------------------------------------------

    def env(self, probe_out, exit_after_first_frame):
        env = dict(os.environ)
        env["LD_PRELOAD"] = self.args.probe
        env["TL_BENCH_PROBE_OUT"] = probe_out
        if exit_after_first_frame:
            env["TINTALEAF_BENCH_EXIT_AFTER_FIRST_FRAME"] = "1"
        else:
            env.pop("TINTALEAF_BENCH_EXIT_AFTER_FIRST_FRAME", None)
        return env

    def spawn(self, argv, name, exit_after_first_frame):
        probe_out = os.path.join(self.work, name + ".probe")
        if os.path.exists(probe_out):
            os.unlink(probe_out)
        out = open(os.path.join(self.work, name + ".out"), "wb")
        err = open(os.path.join(self.work, name + ".err"), "wb")
        start_ns = time.monotonic_ns()
        proc = subprocess.Popen(argv, env=self.env(probe_out, exit_after_first_frame), stdin=subprocess.DEVNULL,
                                stdout=out, stderr=err, close_fds=True)
        out.close()
        err.close()
        self.children.append(proc)
        return proc, start_ns, probe_out

    def stderr_of(self, name):
        try:
            with open(os.path.join(self.work, name + ".err"), "rb") as f:
                return f.read().decode("utf-8", "replace").strip()[-2000:]
        except OSError:
            return ""

    @staticmethod
    def read_probe(path):
        with open(path) as f:
            lines = f.read().splitlines()
        fields = dict(part.split("=", 1) for part in lines[0].split())
        renderer = lines[1].split(":", 1)[1].strip() if len(lines) > 1 else "unknown"
        return int(fields["swap_ns"]), int(fields["vmhwm_kib"]), int(fields["vmrss_kib"]), renderer

    def wait_for_probe(self, proc, probe_out, name, timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(probe_out) and os.path.getsize(probe_out) > 0:
                return self.read_probe(probe_out)
            if proc.poll() is not None:
                raise BenchError("%s exited (status %s) before its first frame: %s"
                                 % (name, proc.returncode, self.stderr_of(name)))
            time.sleep(0.01)
        raise BenchError("%s showed no frame within %d s" % (name, timeout))

    def stop(self, proc):
        if proc.poll() is None:
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(timeout=3)
            except subprocess.TimeoutExpired:
                # A document with unsaved changes asks before closing.
                proc.kill()
                proc.wait(timeout=10)
        if proc in self.children:
            self.children.remove(proc)

    def stop_all(self):
        for proc in list(self.children):
            try:
                self.stop(proc)
            except Exception:  # noqa: BLE001 -- cleaning up after a failure
                proc.kill()

    # --- /proc -------------------------------------------------------------------

    @staticmethod
    def status_kib(pid, field):
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        raise BenchError("no %s for process %d" % (field, pid))

    @staticmethod
    def cpu_ticks(pid):
        """utime + stime of the whole process, in clock ticks."""
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read()
        fields = stat[stat.rindex(")") + 2:].split()
        return int(fields[11]) + int(fields[12])

    @staticmethod
    def cpu_ns(pid):
        """Time on the CPU of all the process's threads, in nanoseconds (scheduler clock)."""
        total = 0
        for tid in os.listdir("/proc/%d/task" % pid):
            try:
                with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                    total += int(f.read().split()[0])
            except OSError:
                pass  # the thread ended in between
        return total

    def wait_until_idle(self, pid, quiet_seconds=1.5, timeout=180):
        """Waits until the process used under 2 % of a core for quiet_seconds."""
        deadline = time.monotonic() + timeout
        last = self.cpu_ns(pid)
        quiet_since = time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.25)
            now = self.cpu_ns(pid)
            if now - last > 0.25 * 1e9 * 0.02:
                quiet_since = time.monotonic()
            last = now
            if time.monotonic() - quiet_since >= quiet_seconds:
                return
        raise BenchError("the editor kept working for %d s" % timeout)

    # --- X ---------------------------------------------------------------------

    def xdotool(self, *args, timeout=120):
        result = subprocess.run(["xdotool"] + [str(a) for a in args], capture_output=True, text=True, timeout=timeout)
        if result.returncode != 0:
            raise BenchError("xdotool %s failed: %s" % (" ".join(str(a) for a in args), result.stderr.strip()))
        return result.stdout.strip()

    def find_window(self, proc, name, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)],
                                    capture_output=True, text=True)
            ids = result.stdout.split()
            if ids:
                return ids[0]
            if proc.poll() is not None:
                raise BenchError("%s exited: %s" % (name, self.stderr_of(name)))
            time.sleep(0.05)
        raise BenchError("no window of %s appeared" % name)

    def wait_for_title(self, wid, predicate, what, timeout=120):
        deadline = time.monotonic() + timeout
        title = ""
        while time.monotonic() < deadline:
            title = self.xdotool("getwindowname", wid)
            if predicate(title):
                return title
            time.sleep(0.1)
        raise BenchError("the window title is %r, expected %s" % (title, what))

    # --- measurements ----------------------------------------------------------

    def startup(self, key, argv):
        """Start-up time and resident memory at the first frame: one warm-up run, then the median of N."""
        times, exits, hwms = [], [], []
        for run in range(self.args.runs + 1):
            name = "%s-%d" % (key, run)
            proc, start_ns, probe_out = self.spawn(argv, name, exit_after_first_frame=True)
            try:
                status = proc.wait(timeout=60)
            except subprocess.TimeoutExpired:
                raise BenchError("%s did not exit after its first frame" % name)
            end_ns = time.monotonic_ns()
            self.children.remove(proc)
            if status != 0:
                raise BenchError("%s exited with status %d: %s" % (name, status, self.stderr_of(name)))
            if not os.path.exists(probe_out):
                raise BenchError("%s exited without presenting a frame: %s" % (name, self.stderr_of(name)))
            swap_ns, hwm, _, renderer = self.read_probe(probe_out)
            if run == 0:
                continue  # warm-up: file and font caches
            times.append((swap_ns - start_ns) / 1e6)
            exits.append((end_ns - start_ns) / 1e6)
            hwms.append(hwm)
        emit("startup.%s.renderer" % key, renderer)
        emit("startup.%s.median_ms" % key, statistics.median(times))
        emit("startup.%s.min_ms" % key, min(times))
        emit("startup.%s.max_ms" % key, max(times))
        emit("startup.%s.exit_median_ms" % key, statistics.median(exits))
        emit("startup.%s.runs" % key, len(times))
        emit("memory.%s.vmhwm_kib" % key, int(statistics.median(hwms)))
        log("  %-12s first frame median %7.1f ms (min %.1f, max %.1f; exit %.1f ms)   VmHWM %7.1f MiB"
            % (key, statistics.median(times), min(times), max(times), statistics.median(exits),
               statistics.median(hwms) / 1024))

    def large(self, key, path):
        """A document too large to measure seven times: one run, from exec to the first frame, then until
        the editor has settled (the preview parsed and measured), with its peak and settled resident size."""
        name = "large-%s" % key
        proc, start_ns, probe_out = self.spawn([self.args.editor, path], name, exit_after_first_frame=False)
        try:
            swap_ns, hwm_first, _, _ = self.wait_for_probe(proc, probe_out, name, timeout=120)
            self.wait_until_idle(proc.pid, timeout=300)
            settled_s = (time.monotonic_ns() - start_ns) / 1e9
            emit("large.%s.first_frame_ms" % key, (swap_ns - start_ns) / 1e6)
            emit("large.%s.settled_s" % key, settled_s)
            emit("large.%s.first_frame_vmhwm_kib" % key, hwm_first)
            emit("large.%s.vmhwm_kib" % key, self.status_kib(proc.pid, "VmHWM"))
            emit("large.%s.vmrss_kib" % key, self.status_kib(proc.pid, "VmRSS"))
            log("  %-12s first frame %7.1f ms, settled after %.1f s, VmHWM %.1f MiB"
                % (key, (swap_ns - start_ns) / 1e6, settled_s, self.status_kib(proc.pid, "VmHWM") / 1024))
        finally:
            self.stop(proc)

    def typing(self, doc_key, doc_path, count):
        """Resident memory after typing `count` characters into a document (then saved, to check they all arrived)."""
        copy = os.path.join(self.work, "typed-" + os.path.basename(doc_path))
        shutil.copyfile(doc_path, copy)
        before = os.path.getsize(copy)
        name = "typing-" + doc_key
        proc, _, probe_out = self.spawn([self.args.editor, copy], name, exit_after_first_frame=False)
        try:
            self.wait_for_probe(proc, probe_out, name)
            wid = self.find_window(proc, name)
            self.wait_until_idle(proc.pid)
            at_start = self.status_kib(proc.pid, "VmHWM")
            self.xdotool("windowfocus", "--sync", wid)
            # A click in the editor pane (the left half in Split) gives it the keyboard.
            self.xdotool("mousemove", "--window", wid, 295, 420)
            self.xdotool("click", 1)
            time.sleep(0.3)
            words = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
            text = (words * (count // len(words) + 1))[:count]
            began = time.monotonic()
            self.xdotool("type", "--delay", 4, text, timeout=600)
            typed = time.monotonic() - began
            self.wait_until_idle(proc.pid)
            caught_up = time.monotonic() - began
            hwm = self.status_kib(proc.pid, "VmHWM")
            rss = self.status_kib(proc.pid, "VmRSS")
            # Save, and check that every character reached the document.
            self.wait_for_title(wid, lambda t: t.startswith("* "), "the unsaved-changes marker")
            self.xdotool("key", "ctrl+s")
            self.wait_for_title(wid, lambda t: not t.startswith("* "), "no unsaved-changes marker after saving")
            arrived = os.path.getsize(copy) - before
            if arrived != count:
                raise BenchError("typed %d characters, the saved file grew by %d bytes" % (count, arrived))
        finally:
            self.stop(proc)
        emit("memory.typed_%s.vmhwm_kib" % doc_key, hwm)
        emit("memory.typed_%s.vmrss_kib" % doc_key, rss)
        emit("memory.typed_%s.before_kib" % doc_key, at_start)
        emit("memory.typed_%s.chars" % doc_key, count)
        emit("memory.typed_%s.typing_s" % doc_key, typed)
        emit("memory.typed_%s.caught_up_s" % doc_key, caught_up)
        log("  typed %d characters into %s in %.1f s (caught up after %.1f s): VmHWM %.1f MiB (%.1f before), VmRSS %.1f MiB"
            % (count, doc_key, typed, caught_up, hwm / 1024, at_start / 1024, rss / 1024))

    @staticmethod
    def descendants(pid):
        """The processes below `pid`, as (pid, name, VmRSS in KiB)."""
        children = {}
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % entry) as f:
                    stat = f.read()
            except OSError:
                continue
            name = stat[stat.index("(") + 1:stat.rindex(")")]
            ppid = int(stat[stat.rindex(")") + 2:].split()[1])
            children.setdefault(ppid, []).append((int(entry), name))
        found, todo = [], [pid]
        while todo:
            for child, name in children.get(todo.pop(), []):
                try:
                    rss = Bench.status_kib(child, "VmRSS")
                except (OSError, BenchError):
                    continue
                found.append((child, name, rss))
                todo.append(child)
        return found

    def desktop_services(self, argv):
        """What the editor's first D-Bus calls start on a bare session: a session bus of its own (no desktop
        running), the editor started on it as a desktop would start it (no settings overrides), and, once it
        has settled, the processes the bus started for it (activated services are the bus's children)."""
        result = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                                capture_output=True, text=True, timeout=30)
        lines = result.stdout.split()
        if result.returncode != 0 or len(lines) < 2:
            raise BenchError("could not start a session bus: %s" % result.stderr.strip())
        address, bus_pid = lines[0], int(lines[1])
        saved = {k: os.environ.get(k) for k in ("DBUS_SESSION_BUS_ADDRESS", "GSETTINGS_BACKEND", "NO_AT_BRIDGE")}
        proc = None
        try:
            os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
            os.environ.pop("GSETTINGS_BACKEND", None)
            os.environ.pop("NO_AT_BRIDGE", None)
            proc, _, probe_out = self.spawn(argv, "desktop-services", exit_after_first_frame=False)
            self.wait_for_probe(proc, probe_out, "desktop-services")
            self.wait_until_idle(proc.pid)
            services = [(pid, name, rss) for pid, name, rss in self.descendants(bus_pid)]
            bus_rss = self.status_kib(bus_pid, "VmRSS")
        finally:
            for k, v in saved.items():
                if v is None:
                    os.environ.pop(k, None)
                else:
                    os.environ[k] = v
            if proc is not None:
                self.stop(proc)
            for pid, _, _ in self.descendants(bus_pid):
                try:
                    os.kill(pid, signal.SIGTERM)
                except OSError:
                    pass
            try:
                os.kill(bus_pid, signal.SIGTERM)
            except OSError:
                pass
        emit("services.count", len(services))
        emit("services.rss_kib", sum(rss for _, _, rss in services))
        emit("services.bus_rss_kib", bus_rss)
        emit("services.names", ",".join(sorted(set(name for _, name, _ in services))) or "-")
        log("  desktop services started on a bare session: %d (%s), %.1f MiB; the bus itself %.1f MiB"
            % (len(services), ", ".join(name for _, name, _ in services) or "none",
               sum(rss for _, _, rss in services) / 1024, bus_rss / 1024))

    def idle_cpu(self, key, argv):
        """CPU time of a window left alone, after the caret stopped blinking."""
        name = "idle-" + key
        proc, _, probe_out = self.spawn(argv, name, exit_after_first_frame=False)
        try:
            self.wait_for_probe(proc, probe_out, name)
            time.sleep(self.args.settle)
            ticks0, ns0, t0 = self.cpu_ticks(proc.pid), self.cpu_ns(proc.pid), time.monotonic()
            time.sleep(self.args.idle_seconds)
            ticks1, ns1, t1 = self.cpu_ticks(proc.pid), self.cpu_ns(proc.pid), time.monotonic()
            if proc.poll() is not None:
                raise BenchError("%s exited while idle: %s" % (name, self.stderr_of(name)))
        finally:
            self.stop(proc)
        wall = t1 - t0
        ticks_pct = 100.0 * (ticks1 - ticks0) / TICKS / wall
        ns_pct = 100.0 * (ns1 - ns0) / 1e9 / wall
        emit("idle.%s.cpu_pct" % key, ticks_pct)
        emit("idle.%s.cpu_ms" % key, 1000.0 * (ticks1 - ticks0) / TICKS)
        emit("idle.%s.sched_cpu_pct" % key, ns_pct)
        emit("idle.%s.sched_cpu_ms" % key, (ns1 - ns0) / 1e6)
        emit("idle.%s.seconds" % key, wall)
        log("  idle %-8s %.3f %% of a core (utime+stime %d ms, scheduler %.1f ms over %.1f s)"
            % (key, ticks_pct, 1000 * (ticks1 - ticks0) // TICKS, (ns1 - ns0) / 1e6, wall))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--editor", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--probe", required=True, help="path of the first_swap_probe library")
    parser.add_argument("--doc", action="append", default=[], metavar="LABEL=FILE")
    parser.add_argument("--typed-doc", metavar="LABEL", help="the document to type into")
    parser.add_argument("--typed-chars", type=int, default=1000)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--settle", type=float, default=6.0, help="seconds before idle CPU is measured")
    parser.add_argument("--idle-seconds", type=float, default=30.0)
    parser.add_argument("--idle-doc", action="append", default=[], metavar="LABEL",
                        help="also measure idle CPU with this document open")
    parser.add_argument("--floor-only", action="store_true", help="measure the floor window alone")
    parser.add_argument("--large-doc", action="append", default=[], metavar="LABEL=FILE",
                        help="a document measured once, until the editor settles")
    parser.add_argument("--startup-only", action="store_true",
                        help="measure start-up (floor, empty editor, the documents) and nothing else")
    parser.add_argument("--key-prefix", default="", help="put before every case name, e.g. x2_")
    parser.add_argument("--work", required=True)
    args = parser.parse_args(argv)
    args.probe = os.path.abspath(args.probe)
    docs = dict(d.split("=", 1) for d in args.doc)

    # Stopped from outside (bench/run.sh's time limit, Ctrl+C): leave through
    # the cleanup below, which ends the programs this started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    bench = Bench(args)
    try:
        log("start-up and memory at the first frame (%d runs each, after one warm-up run)" % args.runs)
        p = args.key_prefix
        bench.startup(p + "floor", [args.floor])
        if args.floor_only:
            return 0
        bench.startup(p + "empty", [args.editor])
        for label, path in docs.items():
            bench.startup(p + label, [args.editor, path])
        if args.startup_only:
            return 0
        for item in args.large_doc:
            label, path = item.split("=", 1)
            log("large document %s" % label)
            bench.large(label, path)
        if args.typed_doc:
            log("typing")
            bench.typing(args.typed_doc, docs[args.typed_doc], args.typed_chars)
        log("desktop services")
        bench.desktop_services([args.editor, docs[args.typed_doc]] if args.typed_doc else [args.editor])
        log("idle CPU (%.0f s settling, %.0f s measured)" % (args.settle, args.idle_seconds))
        bench.idle_cpu("empty", [args.editor])
        for label in args.idle_doc:
            bench.idle_cpu(label, [args.editor, docs[label]])
    except (BenchError, OSError, subprocess.SubprocessError) as e:
        log("window_bench: %s" % e)
        return 1
    finally:
        bench.stop_all()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
