#!/usr/bin/env python3
"""inkroad's peak memory on the pictures that need the whole picture by
their nature, and on --join: a 14000 x 14000 interlaced PNG of 16-bit RGBA
(2.4 MB on disk), a progressive JPEG of that size, the same JPEG cut in
half, each with the default --max-pixels and with one that takes them
(the cut one then refused as damaged), and --join --keep of
400 pictures of 1024 x 511 (two planes of 65408 bytes each, a 52 MB PIC).

Makes its pictures in a temporary folder (removed afterwards): the PNG by
hand (zlib), the JPEG with netpbm's pnmtojpeg, the 400 with pnmtopng. Each
run goes through run_measured (the peak resident memory of inkroad alone);
the table gives each run's time and peak, the largest peak of --runs runs.
A measurement, not a test: it never fails for a slow machine.

usage: inkroad_memory.py BUILD_DIR [--runs 3] [--inkroad PROGRAM]
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

SIDE = 14000


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def interlaced_png(path, side):
    """A 16-bit RGBA PNG, Adam7: each pass's rows, each of one colour."""
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
              (0, 1, 1, 2)]
    pixel = struct.pack(">4H", 40000, 30000, 20000, 65535)
    packer = zlib.compressobj(6)
    data = []
    for x0, y0, dx, dy in passes:
        columns = (side - x0 + dx - 1) // dx
        rows = (side - y0 + dy - 1) // dy
        if columns == 0 or rows == 0:
            continue
        row = b"\0" + pixel * columns
        for _ in range(rows):
            data.append(packer.compress(row))
    data.append(packer.flush())
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 16, 6, 0, 0, 1)))
        f.write(chunk(b"IDAT", b"".join(data)))
        f.write(chunk(b"IEND", b""))


def ppm_rows(width, height):
    """A colour picture's rows: a gradient down, a texture across."""
    texture = bytes((x * 7) % 256 for x in range(width * 3))
    for y in range(height):
        yield bytes((b + y) % 256 for b in texture[:48]) * (width * 3 // 48) + texture[: width * 3 % 48]


def progressive_jpeg(path, side):
    with open(path, "wb") as out:
        encoder = subprocess.Popen(["pnmtojpeg", "-progressive", "-quality=85"],
                                   stdin=subprocess.PIPE, stdout=out)
        encoder.stdin.write(b"P6\n%d %d\n255\n" % (side, side))
        for row in ppm_rows(side, side):
            encoder.stdin.write(row)
        encoder.stdin.close()
        if encoder.wait() != 0:
            raise SystemExit("pnmtojpeg failed")


def join_pictures(folder, count):
    source = os.path.join(folder, "tile.ppm")
    with open(source, "wb") as f:
        f.write(b"P6\n1024 511\n255\n")
        f.writelines(ppm_rows(1024, 511))
    tile = os.path.join(folder, "tile.png")
    with open(tile, "wb") as f:
        subprocess.run(["pnmtopng", source], stdout=f, check=True)
    many = os.path.join(folder, "many")
    os.mkdir(many)
    names = []
    for i in range(count):
        names.append(f"p{i:03}.png")
        shutil.copy(tile, os.path.join(many, names[-1]))
    return many, names


def measured(launcher, argv, cwd):
    """(seconds, peak MiB, exit status) of one run."""
    result = subprocess.run([launcher, "-"] + argv, cwd=cwd, capture_output=True, text=True)
    seconds, _cpu, peak_kib = result.stdout.split()
    return float(seconds), int(peak_kib) / 1024, result.returncode


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--inkroad", help="another inkroad to measure (an older build, say)")
    args = parser.parse_args()
    for tool in ("pnmtojpeg", "pnmtopng"):
        if not shutil.which(tool):
            sys.exit(f"inkroad_memory.py needs netpbm ({tool})")
    build = os.path.abspath(args.build)
    inkroad = os.path.abspath(args.inkroad or os.path.join(build, "inkroad"))
    launcher = os.path.join(build, "bench", "run_measured")
    folder = tempfile.mkdtemp(prefix="inkroad_memory.")
    try:
        png = os.path.join(folder, "interlaced.png")
        interlaced_png(png, SIDE)
        jpeg = os.path.join(folder, "progressive.jpg")
        progressive_jpeg(jpeg, SIDE)
        cut = os.path.join(folder, "cut.jpg")
        with open(jpeg, "rb") as f, open(cut, "wb") as g:
            g.write(f.read()[: os.path.getsize(jpeg) // 2])
        many, names = join_pictures(folder, 400)
        taken = ["--max-pixels", "600000000"]
        runs = [
            ("14000 x 14000 interlaced 16-bit RGBA PNG", [png], folder),
            ("the same, -j 8 over 8 copies", None, folder),
            ("14000 x 14000 progressive JPEG", [jpeg], folder),
            ("the JPEG, --max-pixels 600000000", taken + [jpeg], folder),
            ("the JPEG cut in half", [cut], folder),
            ("the cut JPEG, --max-pixels 600000000", taken + [cut], folder),
            ("--join --keep, 400 of 1024 x 511", ["--join", "ALL.PIC", "--keep"] + names, many),
        ]
        copies = []
        for i in range(8):
            copies.append(os.path.join(folder, f"copy{i}.png"))
            shutil.copy(png, copies[-1])
        print(f"{'run':44} {'file MB':>8} {'s':>7} {'peak MiB':>9} {'status':>6}")
        for label, argv, cwd in runs:
            if argv is None:
                argv = ["-j", "8"] + copies
            size = os.path.getsize(argv[-1] if cwd == folder else os.path.join(many, argv[-1]))
            results = [measured(launcher, [inkroad, "-q", "--no-show", "-d", folder] + argv
                                if cwd == folder else [inkroad, "-q", "--no-show"] + argv, cwd)
                       for _ in range(args.runs)]
            seconds = sorted(s for s, _, _ in results)[len(results) // 2]
            print(f"{label:44} {size / 1e6:8.2f} {seconds:7.2f} {max(m for _, m, _ in results):9.1f} "
                  f"{results[0][2]:6}")
        pic = os.path.join(many, "ALL.PIC")
        if os.path.exists(pic):
            print(f"ALL.PIC: {os.path.getsize(pic) / 1e6:.1f} MB")
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
