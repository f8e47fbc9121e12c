#!/usr/bin/env python3
"""inkpack beside reading its input and writing its PIC file once.

Makes a black-and-white RAW of each size in a temporary folder (removed
afterwards), 256 x 256 bitmaps, and runs, alternately and each with its
input in the page cache and no dirty pages of the runs before:
  - inkpack on it, the dialogue answered from a file;
  - read_write_once (bench/read_write_once.cc): one process that reads the
    input through in 256 KiB blocks and writes as many bytes as the PIC
    file holds, and computes nothing: the floor;
  - read_write_once_paged, the same with its block on a page boundary and
    the C++ runtime linked in, as the tools have them: the floor at its
    best;
  - the same with standard tools: head -c PIC IN > OUT; tail -c +PIC+1 IN
    (three processes, each byte of the input read once);
  - what inkpack's I/O was when it staged its data in a scratch file:
    cat IN > /dev/null; head -c DATA IN > S; cat S > OUT; rm S.
The ratio is a run's median over the floor's. A measurement, not a test.

With --before PROGRAM, another inkpack (an older build, say) runs beside
them on the same input, its PIC file checked against this one's.

usage: inkpack_once_run.py BUILD_DIR [--sizes 32,256] [--runs 9] [--before PROGRAM]
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile

from whole_run import BITMAP, MIB, program, timed

HEADER = 8
DESCRIPTOR = 12


def make_input(folder, size):
    path = os.path.join(folder, f"bw{size // MIB}.raw")
    two_tone = bytes(0 if i < 128 else 255 for i in range(256))
    with open(path, "wb") as out:
        left = size
        while left:
            chunk = os.urandom(min(left, 16 * MIB))
            out.write(chunk.translate(two_tone))
            left -= len(chunk)
    return path


def runs_for(build, folder, size, before):
    raw = make_input(folder, size)
    count = size // BITMAP
    data = size // 8
    pic = HEADER + DESCRIPTOR * count + data
    answers = os.path.join(folder, "inkpack.answers")
    with open(answers, "w") as f:
        f.write(f"{count}\nn\n256\n")
    once = os.path.join(build, "bench", "read_write_once")
    runs = {
        "inkpack": ([program(build, "inkpack"), raw], answers, False),
        "  floor: read_write_once": ([once, raw, "OUT", str(pic)], None, False),
        "  floor at its best: read_write_once_paged": (
            [once + "_paged", raw, "OUT", str(pic)], None, False),
        "  head -c PIC IN >OUT; tail -c +PIC+1 IN": (
            f"head -c {pic} {raw} > OUT; tail -c +{pic + 1} {raw} > /dev/null", None, True),
        "  through a scratch file (before)": (
            f"cat {raw} > /dev/null; head -c {data} {raw} > S; cat S > OUT; rm S", None, True),
    }
    if before:
        # The input linked into a folder of its own, where the PIC file goes
        # beside it, not over this one's.
        os.makedirs(os.path.join(folder, "before"), exist_ok=True)
        os.link(raw, os.path.join(folder, "before", os.path.basename(raw)))
        runs["  --before"] = ([before, os.path.basename(raw)], answers, False)
    return pic, raw, runs


def measure(build, folder, size, repeats, before):
    launcher = os.path.join(build, "bench", "run_measured")
    pic, raw, runs = runs_for(build, folder, size, before)
    samples = {name: [] for name in runs}
    for repeat in range(repeats):
        order = list(runs.items())
        if repeat % 2:
            order.reverse()
        for name, (argv, answers, shell) in order:
            cwd = os.path.join(folder, "before") if name == "  --before" else folder
            samples[name].append(timed(launcher, argv, cwd, answers, shell, raw))
    pic_name = os.path.basename(raw)[:-4].upper() + ".PIC"
    with open(os.path.join(folder, pic_name), "rb") as f:
        written = f.read()
    if len(written) != pic:
        raise SystemExit(f"the PIC file holds {len(written)} bytes, not {pic}")
    if before:
        with open(os.path.join(folder, "before", pic_name), "rb") as f:
            if f.read() != written:
                raise SystemExit("the --before PIC file differs")
    shutil.rmtree(folder)
    os.makedirs(folder)
    return {name: (statistics.median(s for s, _, _ in values),
                   min(s for s, _, _ in values), max(s for s, _, _ in values),
                   statistics.median(c for _, c, _ in values), max(m for _, _, m in values))
            for name, values in samples.items()}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--sizes", default="32,256", help="input sizes in MiB")
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--before", help="another inkpack to run beside")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    print(f"{'input':>8}  {'run':<42} {'median s':>9} {'min s':>7} {'max s':>7} {'CPU s':>7}"
          f" {'peak MiB':>8} {'ratio':>7} {'to best':>7}")
    with tempfile.TemporaryDirectory(prefix="psion-bench-") as folder:
        for size_mib in (int(s) for s in args.sizes.split(",")):
            results = measure(build, folder, size_mib * MIB, args.runs, args.before)
            floor = results["  floor: read_write_once"][0]
            best = results["  floor at its best: read_write_once_paged"][0]
            for name, (median, low, high, cpu, peak) in results.items():
                print(f"{size_mib:>5} MiB  {name:<42} {median:9.4f} {low:7.4f} {high:7.4f}"
                      f" {cpu:7.4f} {peak:8.1f} {median / floor:6.2f}x {median / best:6.2f}x")
            sys.stdout.flush()


if __name__ == "__main__":
    main()
