#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes the program picture and the application icon from frimp.txt.

    python3 resources/makeimages.py

writes, next to this script:
  frimp.bmp  the picture: 32 x 32, 24 bits per pixel, uncompressed, blue background
  frimp.png  the icon for the window and the desktop: 32 x 32 RGBA, background transparent
  frimp.ico  the Windows icon: 32 x 32, 256 colours, background transparent through its mask
  frimp-64.png, frimp-128.png, frimp-256.png
             the icon enlarged pixel for pixel (no smoothing) for the desktop's icon theme

The outputs are committed, so building the program never needs Python. The script
uses the standard library only and writes the same bytes for the same source.
"""

import struct
import sys
import zlib
from pathlib import Path

SIZE = 32
KEY = (0, 0, 255)  # pure blue: the about box replaces it with the dialog's colour
HERE = Path(__file__).resolve().parent


class SourceError(Exception):
    pass


def read_source(path):
    """Returns (palette, rows): palette maps a character to (r, g, b); rows are 32 strings."""
    palette, rows, in_pixels = {}, [], False
    for number, line in enumerate(path.read_text(encoding="ascii").splitlines(), 1):
        where = f"{path.name}:{number}"
        if not in_pixels:
            stripped = line.strip()
            if not stripped or stripped.startswith("#") or stripped == "palette":
                continue
            if stripped == "pixels":
                in_pixels = True
                continue
            fields = stripped.split()
            if len(fields) < 4 or len(fields[0]) != 1:
                raise SourceError(f"{where}: expected '<char> <red> <green> <blue> [name]'")
            char = fields[0]
            try:
                rgb = tuple(int(v) for v in fields[1:4])
            except ValueError:
                raise SourceError(f"{where}: colour values must be integers") from None
            if any(not 0 <= v <= 255 for v in rgb):
                raise SourceError(f"{where}: colour values must lie in 0..255")
            if char in palette:
                raise SourceError(f"{where}: '{char}' is listed twice")
            palette[char] = rgb
        elif line.strip():
            rows.append(line.rstrip())
    if not in_pixels:
        raise SourceError(f"{path.name}: no 'pixels' line")
    if len(rows) != SIZE:
        raise SourceError(f"{path.name}: {len(rows)} pixel rows, expected {SIZE}")
    for y, row in enumerate(rows):
        if len(row) != SIZE:
            raise SourceError(f"{path.name}: pixel row {y} has {len(row)} characters, expected {SIZE}")
        for x, char in enumerate(row):
            if char not in palette:
                raise SourceError(f"{path.name}: pixel ({x}, {y}) uses '{char}', which is not in the palette")
    keys = [c for c, rgb in palette.items() if rgb == KEY]
    if len(keys) != 1:
        raise SourceError(f"{path.name}: exactly one palette entry must be pure blue {KEY}, found {len(keys)}")
    if len(palette) > 256:
        raise SourceError(f"{path.name}: {len(palette)} colours do not fit a 256-colour icon")
    return palette, rows


def bmp_24(palette, rows):
    stride = SIZE * 3  # already a multiple of 4, so no row padding
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up
        for char in row:
            r, g, b = palette[char]
            pixels += bytes((b, g, r))
    header_size = 14 + 40
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, stride * SIZE, 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(pixels), 0, 0, header_size)
    return file_header + info + pixels


def png_rgba(palette, rows, key, scale=1):
    raw = bytearray()
    for row in rows:
        line = bytearray()
        for char in row:
            line += (bytes(palette[char]) + (b"\x00" if char == key else b"\xff")) * scale
        raw += (b"\x00" + line) * scale  # each row starts with filter type 0, none

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    ihdr = struct.pack(">IIBBBBB", SIZE * scale, SIZE * scale, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def ico_256(palette, rows, key):
    chars = list(palette)  # palette order gives the colour indices
    index = {c: i for i, c in enumerate(chars)}
    # Where the mask is set the screen is XORed with the image's colour, so the
    # key colour's entry is black there: the background then shows unchanged.
    colours = bytearray()
    for i in range(256):
        r, g, b = palette[chars[i]] if i < len(chars) and chars[i] != key else (0, 0, 0)
        colours += bytes((b, g, r, 0))
    xor = bytearray()
    for row in reversed(rows):
        xor += bytes(index[c] for c in row)
    mask_stride = 4  # 32 one-bit pixels per row
    mask = bytearray()
    for row in reversed(rows):
        bits = 0
        for char in row:
            bits = (bits << 1) | (char == key)  # a set bit shows what lies behind the icon
        mask += bits.to_bytes(mask_stride, "big")
    # An icon's header gives twice the height: the colour image and then the mask.
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 8, 0, len(xor) + len(mask), 0, 0, 256, 0)
    image = info + colours + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 8, len(image), 6 + 16)
    return directory + entry + image


def main():
    try:
        palette, rows = read_source(HERE / "frimp.txt")
    except (OSError, UnicodeDecodeError, SourceError) as error:
        print(f"makeimages: {error}", file=sys.stderr)
        return 1
    key = next(c for c, rgb in palette.items() if rgb == KEY)
    outputs = {
        "frimp.bmp": bmp_24(palette, rows),
        "frimp.png": png_rgba(palette, rows, key),
        "frimp.ico": ico_256(palette, rows, key),
    }
    for scale in (2, 4, 8):
        outputs[f"frimp-{SIZE * scale}.png"] = png_rgba(palette, rows, key, scale)
    for name, data in outputs.items():
        (HERE / name).write_bytes(data)
        print(f"wrote {HERE / name} ({len(data)} bytes)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
