#!/usr/bin/env python3
"""Writes samples/photo.raw: a gray-scale RAW picture of 480 x 160 pixels,
the size of the Psion Series 3c screen: a shaded ball before a soft gradient,
with a dark frame, so that all three tones show after slicing."""
import math
import pathlib

WIDTH, HEIGHT = 480, 160


def pixel(x: int, y: int) -> int:
    if x < 4 or y < 4 or x >= WIDTH - 4 or y >= HEIGHT - 4:
        return 10  # frame
    dx, dy = (x - 240) / 70.0, (y - 80) / 70.0
    r2 = dx * dx + dy * dy
    if r2 <= 1.0:
        # Lit from the upper left.
        z = math.sqrt(1.0 - r2)
        light = max(0.0, (-dx * 0.5 - dy * 0.5 + z * 0.7))
        return min(255, int(30 + 225 * light))
    return int(120 + 100 * x / WIDTH)  # background


def main() -> None:
    data = bytes(pixel(x, y) for y in range(HEIGHT) for x in range(WIDTH))
    out = pathlib.Path(__file__).with_name("photo.raw")
    out.write_bytes(data)


if __name__ == "__main__":
    main()
