#!/usr/bin/env python3
"""Each tool's start-up: `inkpeek --version`, `inkroad --version`, `inkpack
--help` and `tonesift --help` beside `cat /dev/null`, through run_measured
(posix_spawn and wait, no shell), in rounds: each round runs every command
once in turn, so that a machine loaded by others weighs on all alike. Prints
each command's median wall time and its ratio to cat's, and the shared
libraries that the dynamic loader maps for it at the start (LD_DEBUG).

With --other BUILD_DIR, the same tools of another build (an older one, say)
run in the same rounds, beside this build's.

A measurement, not a test: it never fails for a slow machine.

usage: startup_run.py BUILD_DIR [--rounds 300] [--other BUILD_DIR]
"""
import argparse
import os
import shutil
import statistics
import subprocess


def commands(build):
    return [
        ("inkpeek --version", [os.path.join(build, "inkpeek"), "--version"]),
        ("inkroad --version", [os.path.join(build, "inkroad"), "--version"]),
        ("inkpack --help", [os.path.join(build, "inkpack"), "--help"]),
        ("tonesift --help", [os.path.join(build, "tonesift"), "--help"]),
    ]


def libraries(argv):
    """How many shared objects the loader maps for the command's start."""
    env = dict(os.environ, LD_DEBUG="files")
    result = subprocess.run(argv, env=env, capture_output=True, text=True)
    return sum(1 for line in result.stderr.splitlines() if "generating link map" in line)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=300)
    parser.add_argument("--other")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    launcher = os.path.join(build, "bench", "run_measured")
    runs = [("cat /dev/null", [shutil.which("cat"), "/dev/null"])]
    runs += commands(build)
    if args.other:
        runs += [(f"{label} (other)", argv) for label, argv in commands(os.path.abspath(args.other))]
    times = {label: [] for label, _ in runs}
    for _ in range(args.rounds):
        for label, argv in runs:
            result = subprocess.run([launcher, "-"] + argv, capture_output=True, text=True)
            times[label].append(float(result.stdout.split()[0]) * 1000)
    cat = statistics.median(times["cat /dev/null"])
    print(f"{'command':28} {'median ms':>9} {'ratio':>6} {'libraries':>9}")
    for label, argv in runs:
        median = statistics.median(times[label])
        print(f"{label:28} {median:9.3f} {median / cat:6.2f} {libraries(argv):9}")


if __name__ == "__main__":
    main()
