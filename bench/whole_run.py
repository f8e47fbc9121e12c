#!/usr/bin/env python3
"""Whole-run throughput and peak memory of inkpack and tonesift, beside the
same I/O done by standard tools on the same machine.

Makes its own inputs in a temporary folder (removed afterwards): a gray-scale
and a black-and-white RAW of each size; the converter's input is 256 x 256
bitmaps. Each tool and each reference runs alternately, several times, each
run with its input in the page cache and no dirty pages left by the runs
before it; the table quotes medians. A measurement, not a test: it never fails for a slow
machine.

usage: whole_run.py BUILD_DIR [--sizes 64,256,1024] [--runs 5]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

MIB = 1 << 20
BITMAP = 256 * 256


def make_inputs(folder, size):
    gray = os.path.join(folder, f"gray{size // MIB}.raw")
    bw = os.path.join(folder, f"bw{size // MIB}.raw")
    two_tone = bytes(0 if i < 128 else 255 for i in range(256))
    with open(gray, "wb") as g, open(bw, "wb") as b:
        left = size
        while left:
            chunk = os.urandom(min(left, 16 * MIB))
            g.write(chunk)
            b.write(chunk.translate(two_tone))
            left -= len(chunk)
    return gray, bw


def warm(path):
    """Reads a file through, so that a run finds it in the page cache."""
    with open(path, "rb") as f:
        while f.read(MIB):
            pass


def timed(launcher, argv, cwd, stdin_path=None, shell=False, input_path=None):
    """Runs a command to its end; returns (seconds, processor seconds, peak MiB)."""
    if shell:
        argv = ["/bin/sh", "-c", argv]
    # Each run starts alike: its input cached (the runs between may have
    # pushed it out), no dirty pages of earlier runs left to write back.
    if input_path:
        warm(input_path)
    os.sync()
    result = subprocess.run([launcher, stdin_path or "-"] + argv, cwd=cwd,
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit(f"failed ({result.returncode}): {argv}")
    seconds, cpu, peak_kib = result.stdout.split()
    return float(seconds), float(cpu), int(peak_kib) / 1024


def program(build, name):
    """A tool of the build: in its folder's own subfolder, or at the top."""
    nested = os.path.join(build, name, name)
    return nested if os.path.isfile(nested) else os.path.join(build, name)


def commands(build, folder, size):
    gray, bw = make_inputs(folder, size)
    ink_answers = os.path.join(folder, "inkpack.answers")
    tone_answers = os.path.join(folder, "tonesift.answers")
    with open(ink_answers, "w") as f:
        f.write(f"{size // BITMAP}\nn\n256\n")
    with open(tone_answers, "w") as f:
        f.write("85\n170\n")
    same_io = (f"cat {bw} > /dev/null; head -c {size // 8} {bw} > S; cat S > OUT; rm S")
    runs = {
        "inkpack": ([program(build, "inkpack"), bw], ink_answers, False, bw),
        "  same I/O (cat, head, cat)": (same_io, None, True, bw),
        "  cat IN > /dev/null": (f"cat {bw} > /dev/null", None, True, bw),
        "tonesift": ([program(build, "tonesift"), gray], tone_answers, False, gray),
        "  tee BLACK < IN > GRAY": (f"tee BLACK < {gray} > GRAY", None, True, gray),
    }
    if shutil.which("rawtopgm") and shutil.which("pgmtopbm"):
        runs["  netpbm rawtopgm | pgmtopbm"] = (
            f"rawtopgm 256 {size // 256} {bw} | pgmtopbm -threshold > OUT.pbm", None, True, bw)
    return runs


def measure(build, folder, size, repeats):
    launcher = os.path.join(build, "bench", "run_measured")
    runs = commands(build, folder, size)
    samples = {name: [] for name in runs}
    for repeat in range(repeats):
        # Every other round runs backwards, so that no command is always the
        # one that follows the others' page-cache churn.
        order = list(runs.items())
        if repeat % 2:
            order.reverse()
        for name, (argv, answers, shell, input_path) in order:
            samples[name].append(timed(launcher, argv, folder, answers, shell, input_path))
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))
    return {name: (statistics.median(s for s, _, _ in values),
                   statistics.median(c for _, c, _ in values), max(m for _, _, m in values))
            for name, values in samples.items()}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--sizes", default="64,256,1024", help="input sizes in MiB")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    build = os.path.abspath(args.build)

    print(f"{'input':>8}  {'run':<30} {'median s':>9} {'CPU s':>7} {'MB/s':>7} {'peak MiB':>9}"
          f" {'ratio':>7}")
    per_byte = {"inkpack": [], "tonesift": []}
    cpu_per_byte = {"inkpack": [], "tonesift": []}
    with tempfile.TemporaryDirectory(prefix="psion-bench-") as folder:
        for size_mib in (int(s) for s in args.sizes.split(",")):
            size = size_mib * MIB
            results = measure(build, folder, size, args.runs)
            reference = {"inkpack": results["  same I/O (cat, head, cat)"][0],
                         "tonesift": results["  tee BLACK < IN > GRAY"][0]}
            tool = None
            for name, (seconds, cpu, peak) in results.items():
                if not name.startswith(" "):
                    tool = name
                    per_byte[tool].append(seconds / size * 1e9)
                    cpu_per_byte[tool].append(cpu / size * 1e9)
                ratio = f"{results[tool][0] / seconds:6.2f}x" if name.startswith(" ") else ""
                if not name.startswith(" "):
                    ratio = f"{seconds / reference[tool]:6.2f}x"
                print(f"{size_mib:>5} MiB  {name:<30} {seconds:9.3f} {cpu:7.3f}"
                      f" {size / seconds / 1e6:7.0f} {peak:9.1f} {ratio:>7}")
            sys.stdout.flush()
    print("\nratio: a tool's time over its reference (same I/O for inkpack, tee for tonesift);")
    print("on reference rows, the tool's time over that reference's.")
    for label, table in (("wall", per_byte), ("CPU", cpu_per_byte)):
        for tool, values in table.items():
            spread = (max(values) - min(values)) / min(values) * 100 if values else 0
            print(f"{tool}: {label} ns per input byte " + ", ".join(f"{v:.3f}" for v in values)
                  + f" (spread {spread:.0f} %)")


if __name__ == "__main__":
    main()
