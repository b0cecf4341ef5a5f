#!/usr/bin/env python3
"""Finds places of a colour in a screenshot, the way a journey finds a rack
cell on screen: rack cells are solid blocks of their state's colour (a
bottle of the wizard's wine #A2A2A2, an empty location #A0A0A0).

  pixels.py block FILE COLOUR [N]   the centre "x y" of the N-th (1 the
                                     first) solid block of at least 8 x 8
                                     pixels of COLOUR (#RRGGBB), scanning
                                     rows from the top; blocks closer than
                                     30 pixels to one found before count
                                     once. Exits 1 when there is none.

FILE is any picture ImageMagick reads; it is turned into a PPM to read.
"""
import subprocess
import sys

SIZE = 8
APART = 30


def read_ppm(path):
    data = subprocess.run(["convert", path, "ppm:-"], check=True, capture_output=True).stdout
    # P6, width, height, maxval, then the pixels; no comments in ImageMagick's output.
    fields = data.split(maxsplit=4)
    width, height = int(fields[1]), int(fields[2])
    return width, height, fields[4]


def blocks(path, colour):
    width, height, pixels = read_ppm(path)
    target = bytes.fromhex(colour.lstrip("#"))
    row_run = target * SIZE

    def solid(x, y):
        if x + SIZE > width or y + SIZE > height:
            return False
        for dy in range(SIZE):
            start = ((y + dy) * width + x) * 3
            if pixels[start:start + 3 * SIZE] != row_run:
                return False
        return True

    found = []
    for y in range(0, height - SIZE):
        line = pixels[y * width * 3:(y + 1) * width * 3]
        at = line.find(row_run)
        while at >= 0:
            if at % 3 == 0:
                x = at // 3
                centre = (x + SIZE // 2, y + SIZE // 2)
                near = any(abs(centre[0] - c[0]) < APART and abs(centre[1] - c[1]) < APART
                           for c in found)
                if not near and solid(x, y):
                    found.append(centre)
                    yield centre
            at = line.find(row_run, at + 3)


def main():
    if sys.argv[1] != "block":
        sys.exit("usage: pixels.py block FILE COLOUR [N]")
    path, colour = sys.argv[2], sys.argv[3]
    wanted = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    for n, (x, y) in enumerate(blocks(path, colour), 1):
        if n == wanted:
            print(x, y)
            return
    sys.exit(1)


if __name__ == "__main__":
    main()
