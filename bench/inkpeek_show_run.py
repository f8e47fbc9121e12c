#!/usr/bin/env python3
"""Peak memory, time and bytes written of `inkpeek --show` on large drawings.

Makes its PIC files in a temporary folder (removed afterwards): the road's
480 x 160 picture, a 4000 x 4000 one and a 65535 x 64 one, and a file of
65535 one-pixel pictures. Each runs without a terminal (standard output a
pipe) with --width 80, 4000 and 24000, and on a pseudo-terminal of 200 x 60
cells (and of 2000 x 1000) with TERM=xterm-256color and TERM=xterm-kitty.
Peak memory is inkpeek's maximum resident set as GNU time (/usr/bin/time)
reports it: it starts inkpeek from a small process of its own, where a
child of this one would count Python's memory too. A measurement, not a
test: it never fails for a slow machine.

usage: inkpeek_show_run.py BUILD_DIR
"""
import argparse
import binascii
import fcntl
import os
import pty
import struct
import sys
import tempfile
import termios


def packed_rows(width, height, black):
    """A bitmap's rows as a PIC file holds them: bit 0 first, set is black."""
    row_bytes = (width + 15) // 16 * 2
    out = bytearray()
    for y in range(height):
        row = bytearray(row_bytes)
        for x in range(width):
            if black(x, y):
                row[x >> 3] |= 1 << (x & 7)
        out += row
    return bytes(out)


def striped(width, height):
    """A picture of vertical stripes, made fast from one row."""
    row_bytes = (width + 15) // 16 * 2
    row = bytes(0x0F if i % 4 else 0xFF for i in range(row_bytes))
    return row * height


def write_pic(path, bitmaps):
    count = len(bitmaps)
    table = bytearray()
    offset = 0
    for k, (width, height, data) in enumerate(bitmaps):
        table += struct.pack("<HHHHi", binascii.crc_hqx(data, 0), width, height,
                             len(data) & 0xFFFF, 12 * (count - k - 1) + offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(b"PIC\xdc00" + struct.pack("<H", count) + table)
        for _, _, data in bitmaps:
            f.write(data)


def make_inputs(folder):
    paths = {}
    one = packed_rows(1, 1, lambda x, y: True)
    pictures = {
        "480 x 160": [(480, 160, packed_rows(480, 160, lambda x, y: x < y * 3))],
        "4000 x 4000": [(4000, 4000, striped(4000, 4000))],
        "65535 x 64": [(65535, 64, striped(65535, 64))],
        "65535 one-pixel pictures": [(1, 1, one)] * 65535,
    }
    for name, bitmaps in pictures.items():
        paths[name] = os.path.join(folder, name.replace(" ", "_") + ".pic")
        write_pic(paths[name], bitmaps)
    return paths


def drain(fd):
    written = 0
    while True:
        try:
            chunk = os.read(fd, 1 << 16)
        except OSError:  # a pseudo-terminal's end reads as EIO
            break
        if not chunk:
            break
        written += len(chunk)
    return written


def run_piped(argv, environment):
    read_end, write_end = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.dup2(write_end, 1)
        os.close(read_end)
        os.execve(argv[0], argv, environment)
    os.close(write_end)
    written = drain(read_end)
    os.close(read_end)
    return pid, written


def run_on_pty(argv, environment, columns, rows):
    pid, master = pty.fork()
    if pid == 0:
        size = struct.pack("HHHH", rows, columns, columns * 10, rows * 20)
        fcntl.ioctl(1, termios.TIOCSWINSZ, size)
        os.execve(argv[0], argv, environment)
    written = drain(master)
    os.close(master)
    return pid, written


def measure(inkpeek, path, width, terminal, folder):
    environment = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"}
    report = os.path.join(folder, "time.txt")
    argv = ["/usr/bin/time", "-o", report, "-f", "%e %M", inkpeek, "--pairs", "none", "-s",
            "-w", str(width), path]
    if terminal:
        term, columns, rows = terminal
        environment["TERM"] = term
        pid, written = run_on_pty(argv, environment, columns, rows)
    else:
        pid, written = run_piped(argv, environment)
    _, status, _ = os.wait4(pid, 0)
    with open(report) as f:
        seconds, peak_kib = f.read().split()[-2:]
    return os.waitstatus_to_exitcode(status), float(seconds), int(peak_kib) / 1024, written


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    args, _ = parser.parse_known_args()  # scripts/bench passes other scripts' options too
    inkpeek = os.path.join(os.path.abspath(args.build), "inkpeek")
    terminals = [None, ("xterm-256color", 200, 60), ("xterm-256color", 2000, 1000),
                 ("xterm-kitty", 200, 60), ("xterm-kitty", 2000, 1000)]
    with tempfile.TemporaryDirectory(prefix="psion-bench-") as folder:
        paths = make_inputs(folder)
        print(f"{'picture':<25} {'terminal':<26} {'--width':>7} {'status':>6} {'s':>7}"
              f" {'peak MiB':>9} {'MB written':>11}")
        for name, path in paths.items():
            for terminal in terminals:
                shown = "none (a pipe)" if terminal is None else \
                    f"{terminal[0]} {terminal[1]} x {terminal[2]}"
                for width in (80, 4000, 24000):
                    status, seconds, peak, written = measure(inkpeek, path, width, terminal, folder)
                    print(f"{name:<25} {shown:<26} {width:>7} {status:>6} {seconds:7.2f}"
                          f" {peak:9.1f} {written / 1e6:11.2f}")
                    sys.stdout.flush()


if __name__ == "__main__":
    main()
