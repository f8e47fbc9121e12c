#!/usr/bin/env python3
"""inkpeek's check and listing of large Series 5 MBM files, beside `cat FILE > /dev/null`.

Makes three MBM files in a temporary folder (removed afterwards), each of
many 256 x 256 bitmaps: "byte-rle", 8-bit gray in byte RLE of short runs and
literals mixed (each code makes a few bytes, the decoder's worst case short
of noise); "rle24", 24-bit colour in 24-bit RLE of the same kind; "plain",
8-bit gray uncompressed; "car", the real car.mbm's bitmap (100 x 40, 2
bits, byte RLE, from fuzz/corpus/mbm_reader/) 65535 times over, a file as
the palmtop writes them but of many bitmaps. inkpeek checks every bitmap's header and walks
every compressed bitmap to its last row, a large file on several threads. Each command runs alternately,
several times, with the file in the page cache; the table quotes medians and
the ratio to cat. A measurement, not a test: it never fails for a slow
machine.

usage: inkpeek_mbm_run.py BUILD_DIR [--runs 5]
"""
import argparse
import os
import random
import resource
import statistics
import struct
import subprocess
import tempfile
import time

SIDE = 256


def uid_checksum(uids):
    def crc(data):
        c = 0
        for b in data:
            c ^= b << 8
            for _ in range(8):
                c = ((c << 1) ^ 0x1021 if c & 0x8000 else c << 1) & 0xFFFF
        return c
    raw = struct.pack("<3I", *uids)
    return crc(raw[0::2]) | crc(raw[1::2]) << 16


def byte_rle(data, unit):
    """Runs of 2 to 5 units and literals of 2 to 5 units, in turn."""
    rng = random.Random(7)
    out = bytearray()
    at = 0
    literal = False
    while at < len(data):
        count = min(rng.randint(2, 5), (len(data) - at) // unit)
        if literal:
            out.append(0x100 - count)
            out += data[at:at + count * unit]
        else:
            out.append(count - 1)
            out += data[at:at + unit]
        at += count * unit
        literal = not literal
    return bytes(out)


def bitmap(bits, color, compression, data):
    return struct.pack("<10I", 40 + len(data), 40, SIDE, SIDE, 0, 0, bits, color, 0,
                       compression) + data


def write_mbm(path, one, count):
    uids = (0x10000037, 0x10000042, 0)
    with open(path, "wb") as f:
        f.write(struct.pack("<4I", *uids, uid_checksum(uids)))
        f.write(struct.pack("<I", 20 + len(one) * count))
        for _ in range(count):
            f.write(one)
        f.write(struct.pack("<I", count))
        f.write(b"".join(struct.pack("<I", 20 + i * len(one)) for i in range(count)))


def make_inputs(folder):
    rng = random.Random(1)
    gray = bytes(rng.choice((0, 0x55, 0xAA, 0xFF)) for _ in range(SIDE * SIDE))
    rgb = bytes(rng.choice((0, 0x80, 0xFF)) for _ in range(SIDE * SIDE * 3))
    # 24-bit rows of 256 pixels are 768 bytes: no padding, runs of whole pixels.
    files = {
        "byte-rle": (bitmap(8, 0, 1, byte_rle(gray, 1)), 2048),
        "rle24": (bitmap(24, 1, 4, byte_rle(rgb, 3)), 512),
        "plain": (bitmap(8, 0, 0, gray), 2048),
    }
    car = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus",
                       "mbm_reader", "car.mbm")
    with open(car, "rb") as f:
        data = f.read()
    length = struct.unpack_from("<I", data, 20)[0]
    files["car"] = (data[20:20 + length], 65535)
    paths = {}
    for kind, (one, count) in files.items():
        paths[kind] = os.path.join(folder, kind + ".mbm")
        write_mbm(paths[kind], one, count)
    return paths


def timed(argv):
    with open(argv[-1], "rb") as f:
        while f.read(1 << 20):
            pass
    start = time.perf_counter()
    result = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    if result.returncode != 0:
        raise SystemExit(f"failed ({result.returncode}): {argv} {result.stderr!r}")
    return seconds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    args, _ = parser.parse_known_args()
    inkpeek = os.path.join(os.path.abspath(args.build), "inkpeek", "inkpeek")
    if not os.path.exists(inkpeek):
        inkpeek = os.path.join(os.path.abspath(args.build), "inkpeek")
    with tempfile.TemporaryDirectory(prefix="psion-bench-") as folder:
        paths = make_inputs(folder)
        print(f"{'file':>8} {'MB':>6} {'cat s':>7} {'inkpeek s':>10} {'ratio':>7}")
        for kind, path in paths.items():
            runs = {"cat": ["cat", path], "inkpeek": [inkpeek, path]}
            samples = {name: [] for name in runs}
            for repeat in range(args.runs):
                order = list(runs.items())
                if repeat % 2:
                    order.reverse()
                for name, argv in order:
                    samples[name].append(timed(argv))
            cat = statistics.median(samples["cat"])
            ink = statistics.median(samples["inkpeek"])
            size = os.path.getsize(path) / 1e6
            print(f"{kind:>8} {size:6.0f} {cat:7.3f} {ink:10.3f} {ink / cat:6.2f}x")
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
    print(f"\nratio: inkpeek's check and listing over cat's; peak resident memory of any run:"
          f" {peak:.1f} MiB")


if __name__ == "__main__":
    main()
