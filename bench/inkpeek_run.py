#!/usr/bin/env python3
"""Whole runs of inkpeek on a large PIC file, beside `cat FILE > /dev/null`.

Makes two PIC files of 4096 bitmaps of 256 x 256 (32 MiB) in a temporary
folder (removed afterwards): "scenes", black and gray planes sliced from
shaded gray pictures as tonesift slices them (the road's kind of file), and
"noise", planes of random bits, the worst case for PNG compression. A third,
"shared", is sparse: 65535 descriptors of 65535 x 65535 that each cover the
same 512 MiB of zeros, only checked and listed (its pictures would be 32 TB);
each byte is read once, so it costs what reading it does. Each
command runs alternately, several times, with the file in the page cache;
the table quotes medians, throughput in MB of PIC data per second and the
peak resident memory. A measurement, not a test: it never fails for a slow
machine.

usage: inkpeek_run.py BUILD_DIR [--runs 5]
"""
import argparse
import binascii
import math
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import pic_layout  # noqa: E402  (the PIC layout, from the format library's numbers)

SIDE = 256
BITMAPS = 4096
ROW_BYTES = SIDE // 8
SCENES = 16  # distinct pictures, repeated through the file
LOWER, UPPER = 85, 170  # the slicing thresholds of the sample's road


def scene(seed):
    """A gray picture like the sample: a shaded ball before a gradient."""
    rng = random.Random(seed)
    cx, cy, radius = rng.uniform(60, 196), rng.uniform(60, 196), rng.uniform(30, 90)
    tilt = rng.uniform(0.2, 0.9)
    pixels = bytearray(SIDE * SIDE)
    for y in range(SIDE):
        for x in range(SIDE):
            dx, dy = (x - cx) / radius, (y - cy) / radius
            r2 = dx * dx + dy * dy
            if r2 <= 1.0:
                light = max(0.0, -dx * 0.5 - dy * 0.5 + math.sqrt(1.0 - r2) * 0.7)
                value = min(255, int(30 + 225 * light))
            else:
                value = int(60 + 180 * tilt * (x + y) / (2 * SIDE))
            pixels[y * SIDE + x] = value
    return pixels


def pack(marked):
    """A plane (one flag per pixel) as PIC rows: bit 0 first, set is black."""
    out = bytearray(len(marked) // 8)
    for i, flag in enumerate(marked):
        if flag:
            out[i >> 3] |= 1 << (i & 7)
    return bytes(out)


def scene_planes(seed):
    pixels = scene(seed)
    black = pack([p <= LOWER for p in pixels])
    gray = pack([LOWER < p <= UPPER for p in pixels])
    return black, gray


def write_pic(path, bitmaps):
    size = ROW_BYTES * SIDE
    count = len(bitmaps)
    table = b"".join(
        struct.pack("<HHHHi", binascii.crc_hqx(data, 0), SIDE, SIDE, size,
                    pic_layout.offset_field(count, k, k * size))
        for k, data in enumerate(bitmaps))
    with open(path, "wb") as f:
        f.write(b"PIC\xdc00" + struct.pack("<H", count) + table)
        for data in bitmaps:
            f.write(data)


def write_shared(path):
    """65535 descriptors over one sparse stretch of 512 MiB of zeros."""
    count = 65535
    table_end = 8 + 12 * count
    data = 8192 * 65535
    table = b"".join(
        struct.pack("<HHHHi", 0, 65535, 65535, data & 0xFFFF, table_end - (8 + 12 * (k + 1)))
        for k in range(count))
    with open(path, "wb") as f:
        f.write(b"PIC\xdc00" + struct.pack("<H", count) + table)
        f.truncate(table_end + data)


def make_inputs(folder):
    planes = [scene_planes(seed) for seed in range(SCENES)]
    scenes = [planes[(k // 2) % SCENES][k % 2] for k in range(BITMAPS)]
    noise = [os.urandom(ROW_BYTES * SIDE) for _ in range(BITMAPS)]
    paths = {"scenes": os.path.join(folder, "scenes.pic"),
             "noise": os.path.join(folder, "noise.pic")}
    write_pic(paths["scenes"], scenes)
    write_pic(paths["noise"], noise)
    paths["shared"] = os.path.join(folder, "shared.pic")
    write_shared(paths["shared"])
    return paths


def warm(path):
    with open(path, "rb") as f:
        while f.read(1 << 20):
            pass


def timed(launcher, argv, input_path, out_folder):
    if out_folder:
        shutil.rmtree(out_folder, ignore_errors=True)
        os.mkdir(out_folder)
    warm(input_path)
    os.sync()
    result = subprocess.run([launcher, "-"] + argv, capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit(f"failed ({result.returncode}): {argv}")
    seconds, cpu, peak_kib = result.stdout.split()
    return float(seconds), float(cpu), int(peak_kib) / 1024


def commands(build, folder, path):
    inkpeek = os.path.join(build, "inkpeek")
    out = os.path.join(folder, "out")
    if path.endswith("shared.pic"):
        return {"cat FILE > /dev/null": (["cat", path], None),
                "inkpeek FILE (check and list)": ([inkpeek, "-p", "none", path], None)}
    return {
        # The launcher sends standard output to /dev/null itself.
        "cat FILE > /dev/null": (["cat", path], None),
        "inkpeek FILE (check and list)": ([inkpeek, path], None),
        "inkpeek FILE out/x.png (2048 PNGs)": ([inkpeek, path, os.path.join(out, "x.png")], out),
        "inkpeek FILE - (netpbm stream)": ([inkpeek, path, "-"], None),
    }


def measure(build, folder, path, repeats):
    launcher = os.path.join(build, "bench", "run_measured")
    runs = commands(build, folder, path)
    samples = {name: [] for name in runs}
    for repeat in range(repeats):
        order = list(runs.items())
        if repeat % 2:
            order.reverse()
        for name, (argv, out) in order:
            samples[name].append(timed(launcher, argv, path, out))
    return {name: (statistics.median(s for s, _, _ in v), statistics.median(c for _, c, _ in v),
                   max(m for _, _, m in v)) for name, v in samples.items()}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    args, _ = parser.parse_known_args()  # scripts/bench passes whole_run.py's options too
    build = os.path.abspath(args.build)
    with tempfile.TemporaryDirectory(prefix="psion-bench-") as folder:
        paths = make_inputs(folder)
        print(f"{'file':>7}  {'run':<36} {'median s':>9} {'CPU s':>7} {'MB/s':>7} {'peak MiB':>9}"
              f" {'ratio':>7}")
        for kind, path in paths.items():
            size = os.path.getsize(path)
            results = measure(build, folder, path, args.runs)
            cat = results["cat FILE > /dev/null"][0]
            for name, (seconds, cpu, peak) in results.items():
                ratio = f"{seconds / cat:6.2f}x" if "list" in name or "stream" in name else ""
                print(f"{kind:>7}  {name:<36} {seconds:9.3f} {cpu:7.3f}"
                      f" {size / seconds / 1e6:7.0f} {peak:9.1f} {ratio:>7}")
    print("\nratio: the check and listing's or the stream's time over cat's;"
          " MB/s: MB of the PIC file a second.")


if __name__ == "__main__":
    main()
