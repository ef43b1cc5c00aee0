#!/usr/bin/env python3
"""qxskin unpack of a package against cp -r of the same files, timed as a user would time them.

Makes a folder of 300 files of 2 MiB together (sizes spread around the mean, like the frames of
animations), packs it with qxskin pack, and then, round by round, unpacks the package into a new
folder with each qxskin given and copies the folder with cp -r, each command once a round in the
same order, the folder removed before each (outside the timing). Prints each command's best and
median wall time and their ratios to cp -r's.

A measurement, not a test: it fails only on an error.

    scripts/measure-unpack.py [--rounds N] [QXSKIN ...]

QXSKIN defaults to build/native/tools/qxskin/qxskin; give several (a build of another commit)
to compare them in the same run. Pin it to a quiet CPU with taskset; the commands inherit it.
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MEMBERS = 300
TOTAL_BYTES = 2 << 20


def make_folder(folder):
    rng = random.Random(7)
    left = TOTAL_BYTES
    for i in range(MEMBERS):
        mean = left // (MEMBERS - i)
        size = left if i == MEMBERS - 1 else mean // 2 + rng.randrange(mean)
        left -= size
        with open(os.path.join(folder, f"frame{i}.bmp"), "wb") as f:
            f.write(rng.randbytes(size))


def timed(command, target):
    shutil.rmtree(target, ignore_errors=True)
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=30)
    parser.add_argument("qxskin", nargs="*",
                        default=[os.path.join(root, "build/native/tools/qxskin/qxskin")])
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="sv-measure-unpack-") as work:
        source = os.path.join(work, "src")
        os.mkdir(source)
        make_folder(source)
        package = os.path.join(work, "bench.qxs")
        subprocess.run([args.qxskin[0], "pack", source, "-o", package], check=True,
                       stdout=subprocess.DEVNULL)
        target = os.path.join(work, "out")
        commands = {f"unpack ({q})": [q, "unpack", package, target] for q in args.qxskin}
        commands["cp -r"] = ["cp", "-r", source, target]
        times = {name: [] for name in commands}
        for _ in range(args.rounds):
            for name, command in commands.items():
                times[name].append(timed(command, target))

    best_cp = min(times["cp -r"])
    median_cp = statistics.median(times["cp -r"])
    print(f"{MEMBERS} members, {TOTAL_BYTES >> 20} MiB, {args.rounds} rounds "
          f"(load {os.getloadavg()[0]:.2f})")
    for name, t in times.items():
        best, median = min(t), statistics.median(t)
        print(f"  {name}: best {best * 1e3:.2f} ms, median {median * 1e3:.2f} ms; "
              f"to cp -r {best / best_cp:.2f} (best), {median / median_cp:.2f} (median)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
