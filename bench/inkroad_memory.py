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

Then the pictures whose rows flow through the road: a 100-megapixel PNG
(10000 x 10000 RGB) and a 50-megapixel JPEG (8660 x 5773, baseline), each
made into the default 480 x 160 PIC, beside vipsthumbnail (Debian's
libvips-tools) making a 480 x 160 thumbnail on one thread
(VIPS_CONCURRENCY=1): their times (medians) and peaks (the largest).
--large alone runs only those.

usage: inkroad_memory.py BUILD_DIR [--runs 3] [--inkroad PROGRAM] [--large]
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


def large_png(path, width, height):
    """An RGB PNG of shading with a grain of noise, as a photograph has: it
    packs to about two thirds of its pixels' bytes, as photographs do."""
    base = bytes((x * 255 // (width * 3) + (x % 3) * 40) % 256 for x in range(width * 3 + 256))
    grain = bytes(range(16)) * 16  # a byte's low four bits
    packer = zlib.compressobj(3)
    data = []
    n = width * 3
    for y in range(height):
        shift = (y * 255 // height) % 256
        row = int.from_bytes(base[shift:shift + n], "big") ^ int.from_bytes(
            os.urandom(n).translate(grain), "big")
        data.append(packer.compress(b"\0" + row.to_bytes(n, "big")))
    data.append(packer.flush())
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", b"".join(data)))
        f.write(chunk(b"IEND", b""))


def baseline_jpeg(path, width, height):
    with open(path, "wb") as out:
        encoder = subprocess.Popen(["pnmtojpeg", "-quality=85"], stdin=subprocess.PIPE, stdout=out)
        encoder.stdin.write(b"P6\n%d %d\n255\n" % (width, height))
        for row in ppm_rows(width, height):
            encoder.stdin.write(row)
        encoder.stdin.close()
        if encoder.wait() != 0:
            raise SystemExit("pnmtojpeg failed")


def large_runs(launcher, inkroad, folder, runs):
    """The 100-megapixel PNG and the 50-megapixel JPEG, inkroad beside
    vipsthumbnail on one thread, alternately."""
    png = os.path.join(folder, "large.png")
    large_png(png, 10000, 10000)
    jpeg = os.path.join(folder, "large.jpg")
    baseline_jpeg(jpeg, 8660, 5773)
    vips = shutil.which("vipsthumbnail")
    os.environ["VIPS_CONCURRENCY"] = "1"
    print(f"{'picture':40} {'file MB':>8} {'run':>14} {'s':>7} {'peak MiB':>9} {'status':>6}")
    for label, path in (("10000 x 10000 PNG (100 megapixels)", png),
                        ("8660 x 5773 JPEG (50 megapixels)", jpeg)):
        tools = [("inkroad", [inkroad, "-q", "--no-show", "-d", folder, path])]
        if vips:
            tools.append(("vipsthumbnail", [vips, "--size", "480x160", "-o",
                                            os.path.join(folder, "tn_%s.jpg"), path]))
        results = {name: [] for name, _ in tools}
        for _ in range(runs):
            for name, argv in tools:
                results[name].append(measured(launcher, argv, folder))
        for name, _ in tools:
            got = results[name]
            seconds = sorted(s for s, _, _ in got)[len(got) // 2]
            print(f"{label:40} {os.path.getsize(path) / 1e6:8.1f} {name:>14} {seconds:7.2f} "
                  f"{max(m for _, m, _ in got):9.1f} {got[0][2]:6}")
    if not vips:
        print("(vipsthumbnail is not installed: Debian's libvips-tools)")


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
    parser.add_argument("--large", action="store_true", help="the large pictures alone")
    args = parser.parse_args()
    for tool in ("pnmtojpeg", "pnmtopng"):
        if not shutil.which(tool):
            sys.exit(f"inkroad_memory.py needs netpbm ({tool})")
    build = os.path.abspath(args.build)
    inkroad = os.path.abspath(args.inkroad or os.path.join(build, "inkroad"))
    launcher = os.path.join(build, "bench", "run_measured")
    folder = tempfile.mkdtemp(prefix="inkroad_memory.")
    try:
        if args.large:
            large_runs(launcher, inkroad, folder, args.runs)
            return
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
        print()
        large_runs(launcher, inkroad, folder, args.runs)
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
