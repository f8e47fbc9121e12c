#!/usr/bin/env python3
"""inkroad's whole runs: time and peak memory for a 640 x 480 PNG, a 480 x 160
PNG and a 4000 x 3000 JPEG, each beside the stand-alone decoder of its kind
(netpbm's pngtopnm, jpegtopnm) doing only the decoding in one process; then
each picture's PIC road beside its MBM roads (--for series5, with --dither,
and --for series7, in colour, with --dither on its own screen) in ms, on the PIC's screen and on their own; then 100
pictures with -j 4, in pictures a second.

Makes its pictures in a temporary folder (removed afterwards) with netpbm
from a pattern of its own, a gradient with texture, as a photograph has.
The table quotes medians of alternate runs. A measurement, not a test: it
never fails for a slow machine.

--large times the 100-megapixel PNG and the 50-megapixel JPEG beside
vipsthumbnail on one thread instead (inkroad_memory.py's large runs,
medians of --runs alternate runs).

usage: inkroad_run.py BUILD_DIR [--runs 7] [--large]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile


def ppm(path, width, height):
    """A colour picture: gradients across and down, with a fine texture."""
    rows = []
    for y in range(height):
        row = bytearray(width * 3)
        for x in range(width):
            t = (x * 7 + y * 13) % 23
            row[3 * x] = (x * 255 // width + t) % 256
            row[3 * x + 1] = (y * 255 // height + t) % 256
            row[3 * x + 2] = ((x + y) * 255 // (width + height) + 2 * t) % 256
        rows.append(bytes(row))
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.writelines(rows)


def make(folder, name, width, height, encoder):
    source = os.path.join(folder, f"{name}.ppm")
    ppm(source, width, height)
    out = os.path.join(folder, name)
    with open(out, "wb") as f:
        subprocess.run(encoder + [source], stdout=f, check=True)
    os.remove(source)
    return out


def timed(launcher, argv, cwd):
    """Runs a command to its end; returns (milliseconds, peak MiB)."""
    os.sync()
    result = subprocess.run([launcher, "-"] + argv, cwd=cwd, capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit(f"failed ({result.returncode}): {argv}")
    seconds, _cpu, peak_kib = result.stdout.split()
    return float(seconds) * 1000, int(peak_kib) / 1024


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--large", action="store_true")
    args = parser.parse_args()
    if args.large:
        import inkroad_memory  # beside this script
        build = os.path.abspath(args.build)
        folder = tempfile.mkdtemp(prefix="inkroad_bench.")
        try:
            inkroad_memory.large_runs(os.path.join(build, "bench", "run_measured"),
                                      os.path.join(build, "inkroad"), folder, args.runs)
        finally:
            shutil.rmtree(folder)
        return
    for tool in ("pnmtopng", "pnmtojpeg", "pngtopnm", "jpegtopnm"):
        if not shutil.which(tool):
            sys.exit(f"inkroad_run.py needs netpbm ({tool})")
    build = os.path.abspath(args.build)
    inkroad = os.path.join(build, "inkroad")
    launcher = os.path.join(build, "bench", "run_measured")
    folder = tempfile.mkdtemp(prefix="inkroad_bench.")
    try:
        pictures = [
            ("640 x 480 PNG", make(folder, "photo.png", 640, 480, ["pnmtopng"]), "pngtopnm"),
            ("480 x 160 PNG", make(folder, "strip.png", 480, 160, ["pnmtopng"]), "pngtopnm"),
            ("4000 x 3000 JPEG", make(folder, "camera.jpg", 4000, 3000, ["pnmtojpeg", "-quality=90"]),
             "jpegtopnm"),
        ]
        print(f"{'picture':18} {'inkroad ms':>10} {'peak MiB':>9} {'decoder ms':>11} {'peak MiB':>9} {'ratio':>6}")
        for label, path, decoder in pictures:
            road, alone = [], []
            for _ in range(args.runs):
                road.append(timed(launcher, [inkroad, "-q", "--no-show", path], folder))
                alone.append(timed(launcher, ["/bin/sh", "-c", f"{decoder} {path} > /dev/null"], folder))
            r_ms = statistics.median(t for t, _ in road)
            a_ms = statistics.median(t for t, _ in alone)
            print(f"{label:18} {r_ms:10.1f} {max(m for _, m in road):9.1f} {a_ms:11.1f} "
                  f"{max(m for _, m in alone):9.1f} {r_ms / a_ms:6.2f}")
        print()
        # The MBM roads first on the PIC's screen, 480 x 160, then on their own.
        same = ["--size", "480x160"]
        roads = [("PIC", []), ("series5", ["--for", "series5"] + same),
                 ("series5 --dither", ["--for", "series5", "--dither"] + same),
                 ("series7", ["--for", "series7"] + same),
                 ("series5 640x240", ["--for", "series5"]),
                 ("series7 640x480", ["--for", "series7"]),
                 ("series7 --dither 640x480", ["--for", "series7", "--dither"])]
        print(f"{'picture':18} " + " ".join(f"{label:>17}" for label, _ in roads))
        for label, path, _decoder in pictures:
            times = [[] for _ in roads]
            for _ in range(args.runs):  # alternately, as the load comes and goes
                for i, (_name, options) in enumerate(roads):
                    argv = [inkroad, "-q", "--no-show"] + options + [path]
                    times[i].append(timed(launcher, argv, folder)[0])
            medians = [statistics.median(t) for t in times]
            print(f"{label:18} " + " ".join(f"{ms:17.1f}" for ms in medians))
        many = os.path.join(folder, "many")
        os.mkdir(many)
        names = []
        for i in range(100):
            name = f"p{i:03}.png"
            shutil.copy(pictures[0][1], os.path.join(many, name))
            names.append(name)
        runs = [timed(launcher, [inkroad, "-q", "-j", "4"] + names, many) for _ in range(max(3, args.runs // 2))]
        ms = statistics.median(t for t, _ in runs)
        print(f"100 x 640 x 480 PNG, -j 4: {ms:.0f} ms, {100000 / ms:.0f} pictures a second, "
              f"peak {max(m for _, m in runs):.1f} MiB")
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
