#!/usr/bin/env python3
"""The soak's driver (scripts/soak.sh prepares the build, the display and the prefix, then runs this).

The real sellvantorium.exe runs beside a stand-in shell of another process (sv_e2e_host taskbar,
a Windows 11 layout: this Wine draws no child window of another process, so only top-level faces
can be seen beside a shell of another process) and is driven by a seeded random schedule of
events, one every 2 to 10 s. After every event every face is checked: the faces are where
`sellvantorium.exe --taskbar-report` says they go, one on each taskbar that has a clock and none on
a taskbar that went or under a fullscreen window, and each shows what `qxskin render` draws for the
skin at that second on the taskbar's colour. Every 10 s the program's resources are recorded
(`sellvantorium.exe --resources FILE`, and /proc beside it). At the end: a summary, a plot, and an
exit code that says whether every check passed and the resources stayed flat.

Only the standard library; the pictures are read here (XWD from xwd, BMP from qxskin), the plot is
drawn by gnuplot.
"""

import argparse
import collections
import datetime
import hashlib
import os
import random
import re
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build", "windows")
HOST_EXE = os.path.join(BUILD, "tests", "sv_e2e_host.exe")
PROGRAM_EXE = os.path.join(BUILD, "src", "platform", "win32", "sellvantorium.exe")
QXSKIN = os.path.join(ROOT, "build", "native", "tools", "qxskin", "qxskin")

# The stand-in's colours (tests/e2e/stand_in_taskbar.*): its fullscreen window, its clocks, and the
# ground of the Windows 11 layouts when no colour is given.
FULLSCREEN_GREEN = (0, 160, 0)
BRIDGE_GROUND = (40, 44, 52)
TASKBAR_COLOURS = [None, (32, 32, 40), (0, 90, 158), (238, 238, 238), (16, 110, 60), (200, 200, 200)]
COLOUR_WORDS = ["immersive", "colorization", "syscolor", "theme"]
THICKNESSES = [32, 40, 48, 56, 64]
MAX_SECONDARIES = 3
# The shell the run starts with and comes back to for the resource marks: a taskbar whose clock
# is a window (no UI Automation search, whose worker thread comes and goes).
CANONICAL_LAYOUT = ("win11-bridge", "bottom", 48)
# Where the mouse rests between events: over no taskbar in any position, so no tooltip comes up.
MOUSE_PARK = (512, 160)
# A face composed when its second changed shows the new second a little later: a screenshot
# taken this soon after a change of second may show the second before.
CHANGE_LAG_S = 0.25
SAMPLE_EVERY_S = 10.0

WINE_ENV_EXTRA = {
    "WINEDEBUG": "-all",
    "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
}


def log(*parts):
    print(time.strftime("%H:%M:%S"), *parts, flush=True)


def win_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def bgr_hex(rgb):
    r, g, b = rgb
    return "0x%02X%02X%02X" % (b, g, r)


# --- Pictures --------------------------------------------------------------------------------


class Picture:
    """RGB pixels, rows top to bottom, three bytes a pixel."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def crop(self, rect):
        left, top, right, bottom = rect
        left, top = max(left, 0), max(top, 0)
        right, bottom = min(right, self.width), min(bottom, self.height)
        rows = [self.rows[y][3 * left:3 * right] for y in range(top, bottom)]
        return Picture(max(right - left, 0), max(bottom - top, 0), rows)

    def differing(self, other):
        """Pixels that differ; every pixel when the sizes differ."""
        if (self.width, self.height) != (other.width, other.height):
            return max(self.width * self.height, other.width * other.height, 1)
        n = 0
        for a, b in zip(self.rows, other.rows):
            if a != b:
                n += sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])
        return n

    def count(self, rgb):
        pixel = bytes(rgb)
        return sum(sum(1 for i in range(0, len(r), 3) if r[i:i + 3] == pixel) for r in self.rows)


def read_xwd_rows(data, rect):
    """The pixels of RECT of a screenshot of xwd -root (a ZPixmap: rows of bytes_per_line bytes,
    pixels of bits_per_pixel bits in the header's byte order, the colours where its masks say)."""
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits, bytes_per_line = fields[7], fields[11], fields[12]
    masks, ncolors = fields[14:17], fields[19]
    offset = header_size + 12 * ncolors
    size = bits // 8
    if bits not in (24, 32):
        raise ValueError("xwd with %d bits a pixel" % bits)
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    left, top, right, bottom = rect
    left, top, right, bottom = max(left, 0), max(top, 0), min(right, width), min(bottom, height)
    plain = byte_order == 0 and masks == (0xFF0000, 0xFF00, 0xFF)
    rows = []
    for y in range(top, bottom):
        start = offset + y * bytes_per_line
        raw = data[start + size * left:start + size * right]
        row = bytearray(3 * (right - left))
        if plain:
            # Little-endian 0x00RRGGBB: the bytes of each pixel are blue, green, red.
            row[0::3], row[1::3], row[2::3] = raw[2::size], raw[1::size], raw[0::size]
        else:
            for x in range(right - left):
                v = int.from_bytes(raw[size * x:size * x + size],
                                   "little" if byte_order == 0 else "big")
                for c in range(3):
                    row[3 * x + c] = (v & masks[c]) >> shifts[c]
        rows.append(bytes(row))
    return Picture(max(right - left, 0), max(bottom - top, 0), rows)


def read_bmp(path):
    """A 24-bit BMP as qxskin writes it (bottom-up unless the height is negative)."""
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    if bits != 24:
        raise ValueError("%s: %d bits a pixel" % (path, bits))
    stride = (3 * width + 3) & ~3
    rows = []
    for i in range(abs(height)):
        y = abs(height) - 1 - i if height > 0 else i
        raw = data[offset + y * stride: offset + y * stride + 3 * width]
        row = bytearray(3 * width)
        row[0::3], row[1::3], row[2::3] = raw[2::3], raw[1::3], raw[0::3]
        rows.append(bytes(row))
    return Picture(width, abs(height), rows)


# --- Processes ---------------------------------------------------------------------------------


class Soak:
    def __init__(self, args):
        self.args = args
        self.work = args.work
        self.rng = random.Random(args.seed)
        self.env = dict(os.environ)
        self.env.update(WINE_ENV_EXTRA)
        self.app = os.path.join(self.work, "app")
        self.packages = os.path.join(self.work, "packages")
        self.shots = os.path.join(self.work, "failures")
        self.tmp = os.path.join(self.work, "tmp")
        for d in (self.app, self.packages, self.shots, self.tmp):
            os.makedirs(d, exist_ok=True)
        # The run's own copies of the host and of qxskin: a build meanwhile (the test command's)
        # does not pull them from under it.
        bin_dir = os.path.join(self.work, "bin")
        os.makedirs(bin_dir, exist_ok=True)
        self.host_exe = shutil.copy(HOST_EXE, bin_dir)
        self.qxskin = shutil.copy(QXSKIN, bin_dir)
        self.standin = None  # Popen of the stand-in host
        self.standin_dir = None
        self.standin_number = 0
        self.program = None  # Popen of sellvantorium.exe
        self.program_starts = 0
        self.layouts_first = []  # the layouts of the next new shells, before any of chance
        self.first_choices = {"skin-menu": [], "skin-try": []}  # likewise, skins and tried ones
        self.button_face = None
        self.menu_offsets = {}  # (menu, item text) -> rect relative to its menu window
        self.face_sizes = {}
        self.render_cache = collections.OrderedDict()
        self.package_digest = {}
        self.counter = 0
        # What the soak has made the world into: the model every check holds the program to.
        self.layout, self.edge, self.thickness = CANONICAL_LAYOUT
        self.colour = None
        self.secondaries = 0
        self.fullscreen = False
        self.skin = None  # the skin qx.ini names, a file of skins\
        self.tried = None  # the package of --try shown now, or None
        self.install_round = 0
        # Records.
        self.events = []  # dicts: n, t, kind, what, check, latency, problems, shot
        self.samples = []  # dicts: t, gdi, user, handles, threads, private, rss_anon, threads_proc
        self.marks = {}
        self.failures = []
        self.faces_checked = 0
        self.faces_earlier_second = 0
        self.program_unanswered = 0
        self.fresh_starts = 0
        self.start_time = time.time() - args.already
        self.last_shot = None

    # --- Wine ----------------------------------------------------------------------------------

    def wine(self, args, timeout, cwd=None):
        """A Windows program in the foreground, bounded; its exit code (124 when it was ended)."""
        try:
            p = subprocess.Popen(["wine"] + args, env=self.env, cwd=cwd, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, start_new_session=True)
        except OSError:
            return 127
        try:
            return p.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()
            return 124

    def new_file(self, stem, ext):
        self.counter += 1
        return os.path.join(self.tmp, "%s-%06d.%s" % (stem, self.counter, ext))

    # --- The stand-in shell --------------------------------------------------------------------

    def start_standin(self):
        self.standin_number += 1
        d = os.path.join(self.work, "standin-%03d" % self.standin_number)
        os.makedirs(d, exist_ok=True)
        self.standin_dir = d
        args = ["wine", self.host_exe, "taskbar", "--report", win_path(os.path.join(d, "report.txt")),
                "--commands", win_path(os.path.join(d, "commands.txt")), "--shell", self.layout,
                "--edge", self.edge, "--thickness", str(self.thickness)]
        if self.colour:
            args += ["--taskbar-colour", "%d,%d,%d" % self.colour]
        log_file = open(os.path.join(d, "host.log"), "wb")
        self.standin = subprocess.Popen(args, env=self.env, stdout=log_file, stderr=log_file,
                                        start_new_session=True)
        log_file.close()
        until = time.time() + 30
        while time.time() < until:
            rep = self.report()
            if rep and any(w["class"] == "Shell_TrayWnd" and w["visible"] for w in rep["windows"]):
                return True
            if self.standin.poll() is not None:
                break
            time.sleep(0.1)
        return False

    def standin_alive(self):
        if not self.standin or self.standin.poll() is not None:
            return False
        try:
            age = time.time() - os.stat(os.path.join(self.standin_dir, "report.txt")).st_mtime
        except OSError:
            return False
        return age < 3.0

    def stop_standin(self, politely=True):
        if not self.standin:
            return
        if politely and self.standin.poll() is None:
            self.command("quit")
            try:
                self.standin.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass
        if self.standin.poll() is None:
            try:
                os.killpg(self.standin.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.standin.wait()
        self.standin = None

    def command(self, *lines):
        with open(os.path.join(self.standin_dir, "commands.txt"), "a") as f:
            for line in lines:
                f.write(line + "\n")

    def commands_taken(self, timeout=3.0):
        """The stand-in has read every command given (it reads them ten times a second)."""
        path = os.path.join(self.standin_dir, "commands.txt")
        until = time.time() + timeout
        while os.path.exists(path) and time.time() < until:
            time.sleep(0.05)
        # The report of the tick that ran them comes next.
        time.sleep(0.15)
        return not os.path.exists(path)

    def report(self):
        """The stand-in's window report: windows (with the program's) and its presence line."""
        try:
            with open(os.path.join(self.standin_dir, "report.txt"), encoding="utf-8",
                      errors="replace") as f:
                text = f.read()
        except OSError:
            return None
        if not text.endswith("end\n"):
            return None
        windows, presence, foreground = [], None, ""
        for line in text.splitlines():
            f = line.split("\t")
            if f[0] == "window" and len(f) >= 10:
                windows.append({"hwnd": f[1], "class": f[2], "text": f[3],
                                "rect": tuple(int(v) for v in f[4:8]), "visible": f[8] == "1"})
            elif f[0] == "presence":
                presence = f[1:]
            elif f[0] == "foreground" and len(f) >= 3:
                foreground = f[2]
        return {"windows": windows, "presence": presence, "foreground": foreground}

    def visible(self, rep, cls):
        return [w for w in rep["windows"] if w["class"] == cls and w["visible"]]

    # --- The program ---------------------------------------------------------------------------

    def start_program(self):
        self.program_starts += 1
        log_file = open(os.path.join(self.work, "program-%02d.log" % self.program_starts), "wb")
        self.program = subprocess.Popen(["wine", os.path.join(self.app, "sellvantorium.exe")],
                                        env=self.env, cwd=self.app, stdout=log_file,
                                        stderr=log_file, start_new_session=True)
        log_file.close()
        until = time.time() + 40
        while time.time() < until:
            rep = self.report()
            if rep and self.visible(rep, "SellvantoriumView"):
                return True
            if self.program.poll() is not None:
                return False
            time.sleep(0.2)
        return False

    def program_alive(self):
        return self.program is not None and self.program.poll() is None

    def stop_program(self):
        if not self.program:
            return
        if self.program.poll() is None:
            try:
                os.killpg(self.program.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.program.wait()
        self.program = None

    def hand_over(self, args, timeout=20):
        """A later start of the program with ARGS: it hands them to the running one and ends."""
        return self.wine([os.path.join(self.app, "sellvantorium.exe")] + args, timeout, cwd=self.app)

    def taskbar_report(self, face):
        path = self.new_file("taskbars", "txt")
        for _ in range(2):
            rc = self.wine([os.path.join(self.app, "sellvantorium.exe"), "--taskbar-report",
                            win_path(path), "--face", "%dx%d" % face], 20)
            if os.path.exists(path):
                break
        decisions = []
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
        except OSError:
            return None
        os.remove(path)
        for line in lines:
            f = line.split()
            if not f or f[0] != "decision":
                continue
            d = {"taskbar": f[1], "kind": f[2], "edge": f[3], "method": f[4], "rect": None,
                 "bar": None, "topmost": "topmost" in f}
            for key, name in (("rect", "rect"), ("taskbar", "bar")):
                if key in f[5:]:
                    i = f.index(key, 5)
                    d[name] = tuple(int(v) for v in f[i + 1:i + 5])
            decisions.append(d)
        return decisions

    def resources(self):
        """The program's own counts (--resources), and the Linux side's view of its process."""
        path = self.new_file("resources", "txt")
        rc = self.hand_over(["--resources", win_path(path)], timeout=15)
        until = time.time() + 3
        while rc == 0 and not os.path.exists(path) and time.time() < until:
            time.sleep(0.05)
        time.sleep(0.05)
        fields = {}
        try:
            with open(path) as f:
                for line in f:
                    name, _, value = line.rstrip("\n").partition(" ")
                    fields[name] = value
            os.remove(path)
        except OSError:
            return None
        if fields.get("sellvantorium-resources") != "1":
            return None
        sample = {"t": time.time() - self.start_time}
        for key, name in (("gdi-objects", "gdi"), ("user-objects", "user"), ("handles", "handles"),
                          ("threads", "threads"), ("private-bytes", "private")):
            try:
                sample[name] = int(fields.get(key, "-1"))
            except ValueError:
                sample[name] = -1
        sample["methods"] = {k: v for k, v in fields.items() if k.endswith("-method")}
        sample["gdi_types"] = fields.get("gdi-types", "")
        sample["handle_types"] = fields.get("handle-types", "")
        sample["rss_anon"], sample["threads_proc"] = -1, -1
        try:
            with open("/proc/%d/status" % self.program.pid) as f:
                for line in f:
                    if line.startswith("RssAnon:"):
                        sample["rss_anon"] = int(line.split()[1]) * 1024
                    elif line.startswith("Threads:"):
                        sample["threads_proc"] = int(line.split()[1])
        except (OSError, AttributeError):
            pass
        return sample

    # --- Pictures of the screen and of the skins ----------------------------------------------

    def grab(self):
        """A screenshot as xwd gives it, and the times before and after it."""
        for _ in range(5):
            before = time.time()
            p = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, timeout=20)
            after = time.time()
            if p.returncode == 0 and len(p.stdout) > 100:
                self.last_shot = p.stdout
                return p.stdout, before, after
            time.sleep(0.05)
        return None, 0, 0

    def save_shot(self, data, name):
        path = os.path.join(self.shots, name + ".png")
        xwd = os.path.join(self.tmp, "shot.xwd")
        with open(xwd, "wb") as f:
            f.write(data)
        subprocess.run(["convert", "xwd:" + xwd, path], timeout=60, capture_output=True)
        return path

    def digest(self, package):
        st = os.stat(package)
        key = (package, st.st_mtime_ns, st.st_size)
        if key not in self.package_digest:
            with open(package, "rb") as f:
                self.package_digest[key] = hashlib.sha1(f.read()).hexdigest()
        return self.package_digest[key]

    def face_size(self, package):
        d = self.digest(package)
        if d not in self.face_sizes:
            out = self.new_file("face", "bmp")
            subprocess.run([self.qxskin, "render", package, "--time", "12:00:00", "--animation", "off",
                            "-o", out], capture_output=True, timeout=60)
            pic = read_bmp(out)
            os.remove(out)
            self.face_sizes[d] = (pic.width, pic.height)
        return self.face_sizes[d]

    def render(self, package, moment, size, backdrop):
        key = (self.digest(package), moment.strftime("%Y-%m-%d %H:%M:%S"), size, backdrop)
        if key in self.render_cache:
            self.render_cache.move_to_end(key)
            return self.render_cache[key]
        out = self.new_file("render", "bmp")
        subprocess.run([self.qxskin, "render", package, "--time", moment.strftime("%H:%M:%S"), "--date",
                        moment.strftime("%Y-%m-%d"), "--animation", "off", "--clock",
                        "%dx%d" % size, "--backdrop", bgr_hex(backdrop), "--button-face",
                        bgr_hex(self.button_face), "-o", out], capture_output=True, timeout=60)
        try:
            pic = read_bmp(out)
            os.remove(out)
        except (OSError, ValueError, struct.error):
            pic = None
        self.render_cache[key] = pic
        while len(self.render_cache) > 400:
            self.render_cache.popitem(last=False)
        return pic

    # --- The model's view ---------------------------------------------------------------------

    def face_package(self):
        return self.tried if self.tried else os.path.join(self.app, "skins", self.skin)

    def ground(self):
        return self.colour if self.colour else BRIDGE_GROUND

    def ini_lines(self):
        try:
            with open(os.path.join(self.app, "qx.ini"), encoding="cp1251") as f:
                return [l.rstrip("\r\n") for l in f]
        except OSError:
            return []

    # --- The check ------------------------------------------------------------------------------

    def check_once(self):
        """What differs from the model now: a list of problems, empty when every face is right."""
        if not self.standin_alive():
            return ["the stand-in shell does not answer (its report is not renewed)"], "standin"
        if not self.program_alive():
            return ["the program is not running"], "program"
        package = self.face_package()
        face = self.face_size(package)
        decisions = self.taskbar_report(face)
        if decisions is None:
            return ["--taskbar-report wrote no report"], None
        rep = self.report()
        if rep is None:
            return ["no window report"], None
        problems = []
        taskbars = 1 + self.secondaries
        with_face = [d for d in decisions if d["method"] != "none" and d["rect"]]
        if len(decisions) != taskbars or len(with_face) != taskbars:
            problems.append("the taskbar report has %d taskbars (%d with a face), the shell %d" %
                            (len(decisions), len(with_face), taskbars))
        expected = []  # (rect, shown)
        for d in with_face:
            hidden = self.fullscreen and d["kind"] == "primary"
            expected.append((d["rect"], not hidden))
        want = sorted(r for r, shown in expected if shown)
        have = sorted(w["rect"] for w in self.visible(rep, "SellvantoriumView"))
        if have != want:
            problems.append("faces at %s, where the report puts %s" % (have, want))
        # A face never holds the activation: hiding, it would hand it to the taskbar below.
        if rep["foreground"] in ("SellvantoriumView", "SellvantoriumPicTime"):
            problems.append("a face is the foreground window")
        for cls, what in (("SellvantoriumMain", "the splash"), ("SellvantoriumSetup", "the chooser"),
                          ("SellvantoriumAbout", "the about box"), ("#32768", "a menu"),
                          ("#32770", "a message box"), ("tooltips_class32", "a tooltip")):
            if self.visible(rep, cls):
                problems.append("%s is open" % what)
        # qx.ini names the skin chosen or installed last, never a package tried, and keeps the
        # animation switch.
        ini = self.ini_lines()
        if len(ini) < 6 or ini[3] != self.skin or ini[5] != "false":
            problems.append("qx.ini names %s, animation %s (the skin chosen last: %s)" % (
                ini[3] if len(ini) > 3 else "nothing", ini[5] if len(ini) > 5 else "-", self.skin))
        if problems:
            return problems, None
        data, before, after = self.grab()
        if data is None:
            return ["no screenshot"], None
        seconds = []
        t = int(before - CHANGE_LAG_S)
        while t <= int(after):
            seconds.append(t)
            t += 1
        for rect, shown in expected:
            area = read_xwd_rows(data, rect)
            if not shown:
                green = area.count(FULLSCREEN_GREEN)
                if green != area.width * area.height:
                    problems.append("the fullscreen window is not in front at %s (%d of %d px)" %
                                    (rect, green, area.width * area.height))
                continue
            size = (rect[2] - rect[0], rect[3] - rect[1])
            best = None
            for s in reversed(seconds):
                moment = datetime.datetime.fromtimestamp(s)
                pic = self.render(package, moment, size, self.ground())
                if pic is None:
                    best = (-1, moment)
                    break
                d = area.differing(pic)
                if d == 0:
                    best = (0, moment)
                    self.faces_checked += 1
                    if s != seconds[-1] and s < int(before):
                        self.faces_earlier_second += 1
                    break
                if best is None or d < best[0]:
                    best = (d, moment)
            if best[0] != 0:
                problems.append("the face at %s: %s px differ from the render of %s at %s on %s" %
                                (rect, best[0] if best[0] >= 0 else "no render: all",
                                 os.path.basename(package), best[1].strftime("%H:%M:%S"),
                                 "%d,%d,%d" % self.ground()))
        return problems, None

    def check(self, kind, limit):
        """Checks until every face is right or LIMIT seconds have passed since the event's end."""
        start = time.time()
        time.sleep(0.3)
        attempts = 0
        while True:
            attempts += 1
            problems, who = self.check_once()
            if not problems:
                return True, time.time() - start, [], None
            if who or time.time() - start > limit:
                return False, time.time() - start, problems, who
            time.sleep(0.3)

    # --- Clicks ---------------------------------------------------------------------------------

    def park_mouse(self):
        self.xdotool("mousemove", *map(str, MOUSE_PARK))

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + list(args), timeout=10, capture_output=True)

    def click(self, rect, button="1"):
        x, y = (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2
        self.xdotool("mousemove", str(x), str(y))
        time.sleep(0.15)
        self.xdotool("click", button)

    def wait_for(self, predicate, timeout):
        until = time.time() + timeout
        while time.time() < until:
            rep = self.report()
            if rep:
                got = predicate(rep)
                if got:
                    return got
            time.sleep(0.1)
        return None

    def a_face(self):
        rep = self.report()
        faces = self.visible(rep, "SellvantoriumView") if rep else []
        return faces[0]["rect"] if faces else None

    def open_menu(self):
        """A right click on a face; the rectangle of the menu that came, or None."""
        face = self.a_face()
        if not face:
            return None
        self.click(face, "3")
        menus = self.wait_for(lambda r: self.visible(r, "#32768"), 5)
        return menus[0]["rect"] if menus else None

    def item_rect(self, menu_rect, menu, text):
        off = self.menu_offsets.get((menu, text))
        if not off:
            return None
        return (menu_rect[0] + off[0], menu_rect[1] + off[1], menu_rect[0] + off[2],
                menu_rect[1] + off[3])

    def choose_in_menu(self, text):
        """A command of the menu by real clicks: a right click on a face, a left one on the item."""
        menu = self.open_menu()
        if not menu:
            return "no menu came"
        item = self.item_rect(menu, "main", text)
        if not item:
            return "no item %s" % text
        self.click(item)
        return None

    def choose_skin_in_menu(self, skin):
        menu = self.open_menu()
        if not menu:
            return "no menu came"
        self.click(self.item_rect(menu, "main", "Оболочка"))
        sub = self.wait_for(lambda r: [m for m in self.visible(r, "#32768") if m["rect"] != menu], 5)
        if not sub:
            self.xdotool("key", "Escape")
            self.xdotool("key", "Escape")
            return "no skin submenu came"
        item = self.item_rect(sub[0]["rect"], "skins", skin)
        if not item:
            self.xdotool("key", "Escape")
            self.xdotool("key", "Escape")
            return "no item %s in the skin submenu" % skin
        self.click(item)
        return None

    def click_button(self, owner_class, texts, timeout=5):
        """A real click on a button of a window of the program (by its caption)."""
        def find(rep):
            inside = None
            for w in rep["windows"]:
                if w["class"] == owner_class and w["visible"]:
                    inside = w["rect"]
                elif inside and w["class"] == "Button" and w["visible"] and w["text"] in texts:
                    r = w["rect"]
                    if r[0] >= inside[0] and r[2] <= inside[2] and r[1] >= inside[1] and \
                            r[3] <= inside[3]:
                        return r
            return None
        button = self.wait_for(find, timeout)
        if not button:
            return False
        self.click(button)
        return True

    # --- Events ---------------------------------------------------------------------------------

    def eligible(self, kind):
        menu = kind in ("skin-menu", "chooser", "about")
        if menu and not self.a_face():
            return False
        # This Wine stacks the windows of different processes on the screen in the order they
        # were last raised there, not by their z-order: a fullscreen window of the stand-in, which
        # covers the whole of the one screen, would hide the top-most faces of the secondary
        # taskbars that stand for other monitors. A fullscreen window comes over a shell with no
        # secondary taskbar, and none comes while it is up.
        if kind == "taskbar-add":
            return self.secondaries < MAX_SECONDARIES and not self.fullscreen
        if kind == "taskbar-remove":
            return self.secondaries > 0
        if kind == "fullscreen-on":
            return not self.fullscreen and self.secondaries == 0
        if kind == "fullscreen-off":
            return self.fullscreen
        return True

    def skins(self):
        return sorted(f for f in os.listdir(os.path.join(self.app, "skins")) if f.endswith(".qxs"))

    def run_event(self, kind):
        """Does one event. Returns what it did, how long its check may wait for the faces, and
        what went wrong on the way (None when the event happened as meant)."""
        r = self.rng
        if kind == "taskbar-add":
            self.command("add-secondary")
            self.secondaries += 1
            return "a secondary taskbar comes (%d now)" % self.secondaries, 6, None
        if kind == "taskbar-remove":
            self.command("remove-secondary")
            self.secondaries -= 1
            return "a secondary taskbar goes (%d left)" % self.secondaries, 6, None
        if kind == "taskbar-move":
            self.edge = "top" if self.edge == "bottom" else "bottom"
            self.command("move-taskbar " + self.edge)
            return "the taskbar to the %s edge" % self.edge, 6, None
        if kind == "taskbar-resize":
            self.thickness = r.choice([t for t in THICKNESSES if t != self.thickness])
            self.command("resize-taskbar %d" % self.thickness)
            return "the taskbar %d px thick" % self.thickness, 6, None
        if kind == "shell-restart":
            self.command("restart-shell")
            return "the shell starts again: its taskbars go and come, TaskbarCreated", 20, None
        if kind == "shell-process":
            return self.shell_process_restart()
        if kind == "fullscreen-on":
            self.command("fullscreen-on")
            self.fullscreen = True
            return "a fullscreen window over the primary taskbar", 6, None
        if kind == "fullscreen-off":
            self.command("fullscreen-off")
            self.fullscreen = False
            return "the fullscreen window goes", 6, None
        if kind in ("colour-message", "colour-quiet"):
            self.colour = r.choice([c for c in TASKBAR_COLOURS if c != self.colour])
            word = r.choice(COLOUR_WORDS) if kind == "colour-message" else "quiet"
            name = "%d,%d,%d" % self.colour if self.colour else "classic"
            self.command("taskbar-colour %s %s" % (name, word))
            # Without a word the faces see it at their next slow look, every five seconds.
            return "the taskbars drawn in %s (%s)" % (name, word), 5 if word != "quiet" else 12, None
        if kind in ("display", "session", "sleep"):
            off, on = {"display": ("display-off", "display-on"),
                       "session": ("session-lock", "session-unlock"),
                       "sleep": ("suspend", "resume")}[kind]
            hold = r.uniform(1.0, 3.0)
            trouble = [self.system_report(off)]
            time.sleep(hold)
            trouble.append(self.system_report(on))
            trouble = [t for t in trouble if t]
            return "%s, %.1f s, %s" % (off, hold, on), 5, "; ".join(trouble) or None
        if kind in ("time-change", "formats-change"):
            return kind, 5, self.system_report(kind)
        if kind == "skin-menu":
            skin = self.first_choices["skin-menu"].pop(0) if self.first_choices["skin-menu"] \
                else r.choice(self.skins())
            why = self.choose_skin_in_menu(skin)
            self.park_mouse()
            if not why:
                self.skin, self.tried = skin, None
            return "skin %s chosen in the menu" % skin, 20, why
        if kind == "skin-install":
            return self.install_package()
        if kind == "skin-try":
            tries = sorted(os.listdir(os.path.join(self.packages, "try")))
            first = self.first_choices["skin-try"]
            package = os.path.join(self.packages, "try", first.pop(0) if first else r.choice(tries))
            rc = self.hand_over(["--try", win_path(package)])
            self.tried = package
            return ("--try %s" % os.path.basename(package), 20,
                    None if rc == 0 else "the start with --try ended with %d" % rc)
        if kind == "chooser":
            why = self.choose_in_menu("Настройка оболочки")
            if not why and not self.click_button("SellvantoriumSetup", ("Отмена",)):
                why = "no Cancel button of the chooser to click"
            self.park_mouse()
            return "the chooser opened and cancelled", 8, why
        if kind == "about":
            why = self.choose_in_menu("О программе")
            time.sleep(r.uniform(0.2, 1.5))
            if not why and not self.click_button("SellvantoriumAbout", ("Ok", "OK")):
                why = "no Ok button of the about box to click"
            self.park_mouse()
            return "the about box opened and closed", 8, why
        raise ValueError(kind)

    def system_report(self, command):
        """One of the system's reports, sent by the stand-in to the program's owner window; what
        went wrong, or None when the program took it."""
        self.command(command)
        self.commands_taken()
        rep = self.report()
        presence = rep["presence"] if rep else None
        if not presence or presence[0] != command:
            return "%s: the stand-in did not send it" % command
        if presence[1] != "1":
            return "%s: the program's owner window did not take it" % command
        return None

    def install_package(self):
        """sellvantorium.exe PATH.qxs of a package whose name is installed: the question, Yes."""
        self.install_round += 1
        sources = sorted(os.listdir(os.path.join(self.packages, "install-sources")))
        source = sources[self.install_round % len(sources)]
        staged = os.path.join(self.packages, "install", "soak-install.qxs")
        shutil.copyfile(os.path.join(self.packages, "install-sources", source), staged)
        rc = self.hand_over([win_path(staged)])
        answered = self.click_button("#32770", ("&Yes", "Yes", "&Да", "Да"), timeout=8)
        self.park_mouse()
        self.skin, self.tried = "soak-install.qxs", None
        trouble = None
        if rc != 0:
            trouble = "the start with the package ended with %d" % rc
        elif not answered:
            trouble = "no question to replace the installed package came"
        return "sellvantorium.exe soak-install.qxs (the bytes of %s)" % source, 20, trouble

    def shell_process_restart(self):
        """The shell's process ends (its taskbars with it) and a new one starts, maybe of the other
        Windows 11 layout, and says TaskbarCreated once its taskbars stand."""
        self.stop_standin()
        gone = time.time()
        # The faces of taskbars that went go too, at the program's next look.
        lingering = None
        until = time.time() + 4
        while time.time() < until:
            lingering = self.visible_faces_without_standin()
            if not lingering:
                break
            time.sleep(0.2)
        faces_gone = time.time() - gone
        if self.layouts_first:
            self.layout = self.layouts_first.pop(0)
        else:
            self.layout = self.rng.choice(["win11-bridge", "win11"])
        self.fullscreen = False
        trouble = None
        if lingering:
            trouble = "faces stayed %.1f s after their taskbars went: %s" % (faces_gone, lingering)
        if not self.start_standin():
            trouble = "the new shell did not start"
        else:
            self.command(*(["add-secondary"] * self.secondaries))
            self.command("taskbar-created")
        return ("the shell's process ends (its faces gone within %.1f s), a new one (%s) starts"
                % (faces_gone, self.layout), 20, trouble)

    def visible_faces_without_standin(self):
        """The program's visible faces while no stand-in runs to report them, found through the X
        server: Wine names a top-level window's X window by its text, which for a face is the time
        it shows, and maps it only while the window is visible."""
        tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True,
                              timeout=10).stdout
        rects = []
        for line in tree.splitlines():
            m = re.match(r'\s*(0x[0-9a-f]+) "([0-9]{1,2}:[0-9]{2}[^"]*)": \("sellvantorium\.exe"'
                         r'.*\)\s+([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)', line)
            if not m:
                continue
            info = subprocess.run(["xwininfo", "-id", m.group(1)], capture_output=True, text=True,
                                  timeout=10).stdout
            if "IsViewable" not in info:
                continue
            w, h, x, y = (int(m.group(i)) for i in range(3, 7))
            rects.append((x, y, x + w, y + h))
        return rects

    # --- Setup ------------------------------------------------------------------------------------

    def prepare(self):
        """The program's folder, the packages it installs and tries, the menu's geometry and the
        button-face colour of this prefix."""
        skins = os.path.join(self.app, "skins")
        os.makedirs(skins, exist_ok=True)
        shutil.copy(PROGRAM_EXE, self.app)
        fixtures = os.path.join(self.work, "fixtures")
        self.wine([self.host_exe, "make-skins", win_path(os.path.join(fixtures, "skins"))], 60)
        bundled = sorted(f for f in os.listdir(os.path.join(BUILD, "skins")) if f.endswith(".qxs"))
        for f in bundled:
            shutil.copy(os.path.join(BUILD, "skins", f), skins)
        for f in sorted(os.listdir(os.path.join(fixtures, "skins"))):
            if f.endswith(".qxs"):
                shutil.copy(os.path.join(fixtures, "skins", f), skins)
        # The installed name exists from the start, so the menu never changes and every install
        # asks before it replaces: alternately with the bytes of two skins.
        for d in ("install-sources", "install", "try"):
            os.makedirs(os.path.join(self.packages, d), exist_ok=True)
        for f in ("night.qxs", "alpha.qxs", "lcd.qxs"):
            shutil.copy(os.path.join(skins, f), os.path.join(self.packages, "install-sources", f))
        shutil.copy(os.path.join(skins, "alpha.qxs"), os.path.join(skins, "soak-install.qxs"))
        for f in ("example.qxs", "orbit.qxs", "beta.qxs", "ink.qxs"):
            shutil.copy(os.path.join(skins, f), os.path.join(self.packages, "try", "try-" + f))
        self.skin = self.rng.choice(self.skins())
        self.canonical_skin = self.skin
        self.write_ini(self.skin)
        self.probe_menu()

    def write_ini(self, skin):
        lines = ["SELLVANTORIUM FOR WIN9x/ME/NT/XP VERSION 3.x",
                 "============================================", "[skin]", skin, "[animation]",
                 # Animation off: every face is then a function of the time alone, which qxskin
                 # render draws alike (--animation off).
                 "false", "[end]", "============================================",
                 "Skins go into the skins folder beside the program.",
                 "============================================"]
        with open(os.path.join(self.app, "qx.ini"), "w", encoding="cp1251", newline="") as f:
            f.write("".join(l + "\r\n" for l in lines))

    def probe_menu(self):
        """Where each item of the menu lies within its menu window, measured on the program run
        in the host's own process with the same skins (a menu of another process cannot be read
        here): the real program's menus are the same, at another place."""
        probe = os.path.join(self.work, "menu-probe")
        app = os.path.join(probe, "app")
        shutil.copytree(os.path.join(self.app, "skins"), os.path.join(app, "skins"))
        shutil.copy(os.path.join(self.app, "qx.ini"), app)
        rep_path, cmd_path = os.path.join(probe, "report.txt"), os.path.join(probe, "commands.txt")
        log_file = open(os.path.join(probe, "host.log"), "wb")
        host = subprocess.Popen(["wine", self.host_exe, "run", "--app", win_path(app), "--clock",
                                 "88x40", "--report", win_path(rep_path), "--commands",
                                 win_path(cmd_path), "--shell", "classic", "--thickness", "48"],
                                env=self.env, stdout=log_file, stderr=log_file,
                                start_new_session=True)
        log_file.close()

        def read():
            try:
                with open(rep_path, encoding="utf-8") as f:
                    text = f.read()
            except OSError:
                return None
            if not text.endswith("end\n"):
                return None
            return [l.split("\t") for l in text.splitlines()]

        def wait(pred, timeout):
            until = time.time() + timeout
            while time.time() < until:
                lines = read()
                if lines:
                    got = pred(lines)
                    if got:
                        return got
                time.sleep(0.1)
            return None

        try:
            face = wait(lambda ls: [tuple(map(int, l[4:8])) for l in ls
                                    if l[0] == "window" and l[2] == "SellvantoriumView" and
                                    l[8] == "1"], 40)
            if not face:
                raise RuntimeError("the menu probe's program showed no face")
            bar = wait(lambda ls: [tuple(map(int, l[4:8])) for l in ls
                                   if l[0] == "window" and l[2] == "Shell_TrayWnd"], 5)[0]
            time.sleep(1.0)
            data, _, _ = self.grab()
            pixel = read_xwd_rows(data, (bar[0] + 2, bar[1] + 2, bar[0] + 3, bar[1] + 3))
            self.button_face = tuple(pixel.rows[0][0:3])
            self.click(face[0], "3")
            menus = wait(lambda ls: [l for l in ls if l[0] == "menuitem"], 5)
            if not menus:
                raise RuntimeError("the menu probe's menu did not open")
            windows = {l[1]: tuple(map(int, l[4:8])) for l in read()
                       if l[0] == "window" and l[2] == "#32768" and l[8] == "1"}
            main_window = menus[0][1]
            skins_item = [l for l in menus if l[3] == "Оболочка"][0]
            self.click(tuple(map(int, skins_item[4:8])))
            sub = wait(lambda ls: [l for l in ls if l[0] == "menuitem" and l[1] != main_window], 5)
            if not sub:
                raise RuntimeError("the menu probe's skin submenu did not open")
            lines = read()
            windows = {l[1]: tuple(map(int, l[4:8])) for l in lines
                       if l[0] == "window" and l[2] == "#32768" and l[8] == "1"}
            for l in lines:
                if l[0] != "menuitem" or l[1] not in windows:
                    continue
                w = windows[l[1]]
                r = tuple(map(int, l[4:8]))
                which = "main" if l[1] == main_window else "skins"
                self.menu_offsets[(which, l[3])] = (r[0] - w[0], r[1] - w[1], r[2] - w[0],
                                                    r[3] - w[1])
            self.xdotool("key", "Escape")
            self.xdotool("key", "Escape")
        finally:
            with open(cmd_path, "a") as f:
                f.write("quit\n")
            try:
                host.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(host.pid, signal.SIGKILL)
                host.wait()
        skins = self.skins()
        missing = [s for s in skins if ("skins", s) not in self.menu_offsets]
        if missing or ("main", "Оболочка") not in self.menu_offsets:
            raise RuntimeError("the menu probe missed items: %s" % missing)
        log("menu probe: %d main items, %d skin items; button face %d,%d,%d" % (
            sum(1 for k in self.menu_offsets if k[0] == "main"),
            sum(1 for k in self.menu_offsets if k[0] == "skins"), *self.button_face))

    def fresh_start(self, why):
        """Everything again from a known state: a new stand-in and a new program."""
        self.fresh_starts += 1
        log("fresh start:", why)
        self.stop_program()
        self.stop_standin(politely=False)
        self.fullscreen = False
        if self.tried:
            self.tried = None
        if not self.start_standin():
            return False
        self.command(*(["add-secondary"] * self.secondaries))
        time.sleep(0.5)
        return self.start_program()

    # --- Resources ------------------------------------------------------------------------------

    def sample(self, mark=None):
        s = self.resources()
        if s is None:
            # Once more: a start of Wine may fail before it did anything.
            s = self.resources()
        if s is None:
            return None
        s["mark"] = mark or ""
        s["state"] = self.state_text()
        s["program"] = self.program_starts
        self.samples.append(s)
        with open(os.path.join(self.work, "resources.tsv"), "a") as f:
            f.write("%.1f\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%s\t%s\t%s\t%s\n" % (
                s["t"], s["gdi"], s["user"], s["handles"], s["threads"], s["private"],
                s["rss_anon"], s["threads_proc"], s["mark"], s["state"], s["gdi_types"],
                s["handle_types"]))
        return s

    def state_text(self):
        return "%s %s %d px, %d secondary, %s%s%s" % (
            self.layout, self.edge, self.thickness, self.secondaries, self.skin,
            ", tried " + os.path.basename(self.tried) if self.tried else "",
            ", fullscreen" if self.fullscreen else "")

    def canonical(self, label):
        """The same windows as at the other mark: the first shell, no secondary taskbar, no
        fullscreen window, the first skin chosen in the menu; then a check and a sample."""
        what = []
        if self.fullscreen:
            self.command("fullscreen-off")
            self.fullscreen = False
        while self.secondaries > 0:
            self.command("remove-secondary")
            self.secondaries -= 1
        layout, edge, thickness = CANONICAL_LAYOUT
        if self.layout != layout:
            self.stop_standin()
            self.layout = layout
            self.start_standin()
            self.command("taskbar-created")
            what.append("a shell of the first layout")
        if self.edge != edge:
            self.edge = edge
            self.command("move-taskbar " + edge)
        if self.thickness != thickness:
            self.thickness = thickness
            self.command("resize-taskbar %d" % thickness)
        self.commands_taken()
        time.sleep(1.0)
        why = None
        if self.skin != self.canonical_skin or self.tried:
            why = self.choose_skin_in_menu(self.canonical_skin)
            self.park_mouse()
            if not why:
                self.skin, self.tried = self.canonical_skin, None
            what.append("%s in the menu" % self.canonical_skin)
        self.record_event("baseline", "%s: back to the first shell and skin%s" % (
            label, " (" + ", ".join(what) + ")" if what else ""), 20, trouble=why)
        # Let whatever the last changes started settle.
        time.sleep(5.0)
        samples = [self.sample(label) for _ in range(2)]
        return samples[-1]

    # --- The run ----------------------------------------------------------------------------------

    def record_event(self, kind, what, limit, started=None, trouble=None):
        """The check after an event, and its record."""
        n = len(self.events) + 1
        t = (started or time.time()) - self.start_time
        ok, latency, problems, who = self.check(kind, limit)
        if trouble:
            problems = ["the event did not happen as meant: " + trouble] + problems
            ok = False
        event = {"n": n, "t": t, "kind": kind, "what": what, "ok": ok, "latency": latency,
                 "problems": problems, "shot": None}
        if not ok:
            data = self.last_shot or self.grab()[0]
            if data:
                event["shot"] = self.save_shot(data, "%03d-%s" % (n, kind))
            self.failures.append((event, self.events[-1] if self.events else None))
            log("FAIL #%d %s: %s -- %s" % (n, kind, what, "; ".join(problems)))
        else:
            log("ok   #%d %-15s %5.1f s  %s" % (n, kind, latency, what))
        self.events.append(event)
        with open(os.path.join(self.work, "events.tsv"), "a") as f:
            f.write("%d\t%.1f\t%s\t%s\t%s\t%.2f\t%s\t%s\n" % (
                n, t, kind, what, "ok" if ok else "FAIL", latency, " | ".join(problems),
                event["shot"] or ""))
        if not ok:
            self.fresh_start(who or "after a failed check")
        return ok

    def unanswered(self):
        """The program did not answer a request for its counts: a failed check, and a fresh start."""
        self.program_unanswered += 1
        n = len(self.events) + 1
        data = self.grab()[0]
        event = {"n": n, "t": time.time() - self.start_time, "kind": "resources",
                 "what": "sellvantorium.exe --resources", "ok": False, "latency": 0,
                 "problems": ["the program does not answer: no counts came"],
                 "shot": self.save_shot(data, "%03d-resources" % n) if data else None}
        self.failures.append((event, self.events[-1] if self.events else None))
        self.events.append(event)
        log("FAIL #%d the program does not answer --resources" % n)
        self.fresh_start("the program does not answer")

    def run(self):
        args = self.args
        events_end = self.start_time + args.minutes * 60 - args.reserve
        self.prepare()
        if not self.start_standin():
            raise RuntimeError("the stand-in shell did not start")
        if not self.start_program():
            raise RuntimeError("the program did not start")
        self.park_mouse()
        kinds = ["taskbar-add", "taskbar-remove", "taskbar-move", "taskbar-resize",
                 "shell-restart", "shell-process", "fullscreen-on", "fullscreen-off",
                 "colour-message", "colour-quiet", "display", "session", "sleep", "time-change",
                 "formats-change", "skin-menu", "skin-install", "skin-try", "chooser", "about"]
        # Every kind once first, in an order of the seed, then the program's own windows once more:
        # whatever the program and the system make on first use (the first message box, the
        # about box's frames, what the chooser makes after those) is made before the first mark.
        # The shell's process is replaced twice, once by each layout: the one whose clock no
        # window gives makes the program ask UI Automation, whose first use starts a thread and
        # loads its libraries for good.
        # Then, with every secondary taskbar up, each skin of the menu and each package to try
        # once, and the program's windows twice: this Wine keeps the device contexts it made for
        # windows (each with its region and bitmap, three GDI objects) and makes more while
        # more are held at once, which more faces make (a chooser with one secondary taskbar
        # up added two for good); and its heap keeps what the largest skin needed.
        warm_up = kinds[:]
        self.rng.shuffle(warm_up)
        self.layouts_first = [l for l in ("win11", "win11-bridge") if l != self.layout] + [self.layout]
        warm_up += ["fullscreen-off"] + ["taskbar-add"] * MAX_SECONDARIES
        self.first_choices["skin-menu"] = self.skins()
        self.first_choices["skin-try"] = sorted(os.listdir(os.path.join(self.packages, "try")))
        again = (["skin-menu"] * len(self.first_choices["skin-menu"]) +
                 ["skin-try"] * len(self.first_choices["skin-try"]) +
                 ["skin-install", "shell-process"] + ["chooser", "about", "skin-install"] * 2)
        self.rng.shuffle(again)
        warm_up += again
        self.record_event("start", "the program started beside the shell", 20)
        self.mark_due = self.start_time + 0.1 * args.minutes * 60
        next_event = time.time()
        next_sample = time.time()
        self.sample("start")
        stalls = []
        for part in filter(None, args.stall.split(",")):
            who, _, at = part.partition("@")
            stalls.append((float(at), who))
        stalls.sort()
        while time.time() < events_end:
            if stalls and time.time() - self.start_time >= stalls[0][0]:
                who = stalls.pop(0)[1]
                victim = self.program if who == "program" else self.standin
                if victim and victim.poll() is None:
                    log("stalling the %s on purpose (SIGSTOP to %d)" % (who, victim.pid))
                    os.kill(victim.pid, signal.SIGSTOP)
            if time.time() >= next_sample:
                next_sample = time.time() + SAMPLE_EVERY_S
                if self.sample() is None:
                    self.unanswered()
                    continue
            if "10%" not in self.marks and not warm_up and time.time() >= self.mark_due:
                self.marks["10%"] = self.canonical("10%")
                continue
            wait = next_event - time.time()
            if wait > 0:
                time.sleep(min(wait, max(next_sample - time.time(), 0.05)))
                continue
            started = time.time()
            next_event = started + self.rng.uniform(2.0, 10.0)
            # A fullscreen window left up goes before the secondary taskbars come; when none is up,
            # or every secondary taskbar is, there is nothing to do.
            while warm_up and (
                    (warm_up[0] == "fullscreen-off" and not self.fullscreen) or
                    (warm_up[0] == "taskbar-add" and self.secondaries >= MAX_SECONDARIES)):
                warm_up.pop(0)
            if warm_up:
                kind = next((k for k in warm_up if self.eligible(k)), None)
                if kind:
                    warm_up.remove(kind)
            else:
                kind = None
            if not kind:
                kind = self.rng.choice([k for k in kinds if self.eligible(k)])
            what, limit, trouble = self.run_event(kind)
            self.commands_taken()
            self.record_event(kind, what, limit, started, trouble)
        if "10%" not in self.marks:
            self.marks["10%"] = self.canonical("10%")
        self.marks["end"] = self.canonical("end")

    def finish(self):
        self.stop_standin()
        self.stop_program()


# --- Summary and plot ------------------------------------------------------------------------


def summarise(soak, args, elapsed):
    lines = []
    events = [e for e in soak.events if e["kind"] != "baseline"]
    checks = soak.events
    passed = sum(1 for e in checks if e["ok"])
    failed = len(soak.failures)
    lines.append("soak: %d min asked, %.1f min run, seed %d" % (args.minutes, elapsed / 60, args.seed))
    lines.append("checks: %d passed, %d failed (after %d events and %d baselines; %d faces matched "
                 "their render, %d of them the second before)" % (
                     passed, failed, len(events), len(checks) - len(events), soak.faces_checked,
                     soak.faces_earlier_second))
    by_kind = collections.Counter(e["kind"] for e in events)
    latency = collections.defaultdict(list)
    for e in checks:
        if e["ok"]:
            latency[e["kind"]].append(e["latency"])
    lines.append("events by kind (count, and the seconds from the event's end to its passing "
                 "check: median / longest):")
    for kind in sorted(by_kind):
        ls = latency.get(kind, [])
        lines.append("  %-15s %4d   %s" % (kind, by_kind[kind], "%.1f / %.1f" % (
            statistics.median(ls), max(ls)) if ls else "-"))
    scheduled = [e for e in events if e["kind"] not in ("start", "resources")]
    gaps = [b["t"] - a["t"] for a, b in zip(scheduled, scheduled[1:])]
    if gaps:
        lines.append("from one event's start to the next: median %.1f s, shortest %.1f s, "
                     "longest %.1f s" % (statistics.median(gaps), min(gaps), max(gaps)))
    lines.append("fresh starts: %d; the program's starts: %d; shells started: %d" % (
        soak.fresh_starts, soak.program_starts, soak.standin_number))
    flat, table = resources_flat(soak)
    lines.extend(table)
    if soak.failures:
        lines.append("failures:")
        for e, prev in soak.failures:
            lines.append("  #%s at %s, %s: %s" % (e["n"], clock_text(e["t"]), e["kind"], e["what"]))
            for p in e["problems"]:
                lines.append("      %s" % p)
            lines.append("      the event before: %s" % (
                "#%d %s: %s" % (prev["n"], prev["kind"], prev["what"]) if prev else "none"))
            lines.append("      screenshot: %s" % e["shot"])
    ok = failed == 0 and flat
    lines.append("verdict: %s (every check passed: %s; the resources flat: %s)" % (
        "PASS" if ok else "FAIL", "yes" if failed == 0 else "no", "yes" if flat else "no"))
    return ok, lines


def clock_text(t):
    return "%d:%02d" % (int(t) // 60, int(t) % 60)


def resources_flat(soak):
    a, b = soak.marks.get("10%"), soak.marks.get("end")
    if not a or not b:
        return False, ["resources: no sample at one of the marks"]
    table = ["resources at the 10 %% mark (%s) and at the end (%s), the same windows open (%s):" % (
        clock_text(a["t"]), clock_text(b["t"]), b["state"])]
    flat = True
    if a["t"] > 0.2 * soak.args.minutes * 60:
        table.append("  (the first mark came late: every kind of event runs once, then with every "
                     "secondary taskbar up each skin and each tried package, the program's windows "
                     "twice, before it; in a run this short the two marks say little)")
    if a["program"] != b["program"]:
        table.append("  NOT COMPARABLE: the program was started afresh between the marks")
        flat = False
    for name, key, rule in (("GDI objects", "gdi", "equal"), ("USER objects", "user", "equal"),
                            ("handles", "handles", "2%"), ("threads", "threads", "2%"),
                            ("private bytes", "private", "1MiB")):
        x, y = a[key], b[key]
        if x < 0 or y < 0:
            ok = False
        elif rule == "equal":
            ok = x == y
        elif rule == "2%":
            ok = abs(y - x) <= 0.02 * x
        else:
            ok = abs(y - x) <= 1024 * 1024
        flat = flat and ok
        if key == "private":
            text = "%.2f MiB -> %.2f MiB (%+.3f MiB, within 1 MiB)" % (
                x / 1048576, y / 1048576, (y - x) / 1048576)
        elif rule == "equal":
            text = "%d -> %d (exactly equal)" % (x, y)
        else:
            text = "%d -> %d (%+.1f %%, within 2 %%)" % (x, y, 100.0 * (y - x) / x if x else 0)
        table.append("  %-14s %-44s %s" % (name, text, "ok" if ok else "NOT FLAT"))
        types = {"gdi": "gdi_types", "handles": "handle_types"}.get(key)
        if types and not ok and a.get(types) and b.get(types):
            table.append("    by type: %s -> %s" % (a[types], b[types]))
    ra, rb = a.get("rss_anon", -1), b.get("rss_anon", -1)
    if ra > 0 and rb > 0:
        table.append("  (Linux side, not judged: RssAnon %.2f MiB -> %.2f MiB, threads %d -> %d)" % (
            ra / 1048576, rb / 1048576, a["threads_proc"], b["threads_proc"]))
    methods = b.get("methods", {})
    if methods:
        table.append("  counted by: " + "; ".join("%s: %s" % (k[:-7], v) for k, v in
                                                  sorted(methods.items())))
    return flat, table


def plot(soak, path):
    data = os.path.join(soak.work, "plot.dat")
    with open(data, "w") as f:
        for s in soak.samples:
            f.write("%.3f %d %d %d %d %.4f %.4f\n" % (
                s["t"] / 60, s["gdi"], s["user"], s["handles"], s["threads"],
                s["private"] / 1048576, s["rss_anon"] / 1048576 if s["rss_anon"] > 0 else 0))
    a, b = soak.marks.get("10%"), soak.marks.get("end")
    labels = []
    for m, where in ((a, "10 %"), (b, "end")):
        if m:
            labels.append((m["t"] / 60, where, m))
    script = ["set terminal pngcairo size 1200,900 font 'DejaVu Sans,10'",
              "set output '%s'" % path, "set multiplot layout 3,1 title 'sellvantorium.exe "
              "under the soak: %g min, seed %d, %d checks, %d failed'" % (
                  soak.args.minutes, soak.args.seed, len(soak.events), len(soak.failures)),
              "set grid", "set key outside right top", "set xlabel 'minutes'",
              "set lmargin at screen 0.07", "set rmargin at screen 0.76",
              "set xrange [0:%f]" % max(soak.args.minutes, soak.samples[-1]["t"] / 60 if
                                        soak.samples else 1)]
    marks = []
    for x, where, m in labels:
        marks.append("set arrow from %f, graph 0 to %f, graph 1 nohead dt 2 lc rgb '#888888'" % (x, x))
    def panel(title, ylabel, series, mark_text):
        out = ["unset label", "unset arrow"] + marks
        for x, where, m in labels:
            out.append("set label '%s: %s' at %f, graph 0.92 %s" % (
                where, mark_text(m), x, "right offset -1,0" if where == "end" else "left offset 1,0"))
        out += ["set title '%s'" % title, "set ylabel '%s'" % ylabel,
                "plot " + ", ".join(series)]
        return out
    script += panel("GDI and USER objects", "objects",
                    ["'%s' using 1:2 with steps lw 2 title 'GDI objects'" % data,
                     "'%s' using 1:3 with steps lw 2 title 'USER objects'" % data],
                    lambda m: "GDI %d, USER %d" % (m["gdi"], m["user"]))
    script += panel("kernel handles and threads", "count",
                    ["'%s' using 1:4 with steps lw 2 title 'handles'" % data,
                     "'%s' using 1:5 with steps lw 2 title 'threads'" % data],
                    lambda m: "%d handles, %d threads" % (m["handles"], m["threads"]))
    script += panel("private bytes", "MiB",
                    ["'%s' using 1:6 with steps lw 2 title 'private bytes (the program)'" % data,
                     "'%s' using 1:7 with steps lw 1 title 'RssAnon (/proc, not judged)'" % data],
                    lambda m: "%.2f MiB" % (m["private"] / 1048576))
    script.append("unset multiplot")
    gp = os.path.join(soak.work, "plot.gp")
    with open(gp, "w") as f:
        f.write("\n".join(script) + "\n")
    subprocess.run(["gnuplot", gp], timeout=60)


class Deadline(Exception):
    """The run's time is up, whatever it was waiting for."""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--minutes", type=float, default=30)
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--reserve", type=float, default=45,
                        help="seconds before the end that the events stop, for the last mark")
    parser.add_argument("--already", type=float, default=0,
                        help="seconds of the run spent before the driver started")
    parser.add_argument("--stall", default="",
                        help="WHO@SECONDS,...: stop the program or the shell (SIGSTOP) then, to "
                             "see the soak take it as a failed check and go on with a fresh start")
    args = parser.parse_args()
    soak = Soak(args)
    code = 1

    def time_is_up(signum, frame):
        raise Deadline()

    # Whatever hangs, the driver stops here and still writes its summary, well before scripts/soak.sh
    # ends it: the run ends within its minutes and one more.
    signal.signal(signal.SIGALRM, time_is_up)
    signal.alarm(max(int(soak.start_time + args.minutes * 60 + 30 - time.time()), 1))
    try:
        soak.run()
    except Deadline:
        log("the soak's time is up before its last mark")
        soak.failures.append(({"n": len(soak.events), "t": time.time() - soak.start_time,
                               "kind": "soak", "what": "the time was up before the last mark",
                               "ok": False, "problems": [], "shot": None},
                              soak.events[-1] if soak.events else None))
    except Exception as e:  # the summary says what happened, whatever it was
        log("the soak stopped: %r" % e)
        soak.failures.append(({"n": len(soak.events), "t": time.time() - soak.start_time,
                               "kind": "soak", "what": "the soak stopped: %r" % e, "ok": False,
                               "problems": [], "shot": None}, soak.events[-1] if soak.events else None))
    finally:
        signal.alarm(0)
        try:
            soak.finish()
        except Exception as e:
            log("ending the stand-in and the program: %r" % e)
    elapsed = time.time() - soak.start_time
    ok, lines = summarise(soak, args, elapsed)
    png = os.path.join(args.work, "resources.png")
    try:
        plot(soak, png)
        lines.append("plot: %s" % png)
    except Exception as e:
        lines.append("plot: not drawn (%r)" % e)
    text = "\n".join(lines) + "\n"
    with open(os.path.join(args.work, "summary.txt"), "w") as f:
        f.write(text)
    print("\n" + text, end="")
    code = 0 if ok else 1
    return code


if __name__ == "__main__":
    sys.exit(main())
