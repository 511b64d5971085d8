#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes the program picture and the application icon from frimp.txt.

    python3 resources/makeimages.py

writes, next to this script:
  frimp.bmp  the picture: 32 x 32, 24 bits per pixel, uncompressed, blue background
  frimp.png  the icon for the window and the desktop: 32 x 32 RGBA, background transparent
  frimp.ico  the Windows icon: the picture as a 32 x 32, 256-colour icon, background
             transparent through its mask, and at 16, 24 and 48 pixels (32-bit colour and
             alpha) and 256 pixels (PNG) for the other sizes Windows draws icons at
  frimp-16.png, frimp-24.png, frimp-48.png, frimp-64.png, frimp-128.png, frimp-256.png
             the icon at the desktop's icon theme sizes, the same images as in frimp.ico

The outputs are committed, so building the program never needs Python. The script
uses the standard library only and writes the same bytes for the same source.
"""

import math
import struct
import sys
import zlib
from pathlib import Path

SIZE = 32
KEY = (0, 0, 255)  # pure blue: the about box replaces it with the dialog's colour
THEME_SIZES = (16, 24, 48, 64, 128, 256)  # besides 32, which is frimp.png
ICO_SIZES = (16, 24, 48)  # as 32-bit images; 32 is the 256-colour one, 256 a PNG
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


def rgba(palette, rows, key):
    """The picture as rows of (r, g, b, alpha); the background is the key colour, fully transparent."""
    return [[palette[c] + ((0,) if c == key else (255,)) for c in row] for row in rows]


def rounded(numerator, denominator):
    return (2 * numerator + denominator) // (2 * denominator)  # halves up, in whole numbers


def resample(pixels, size):
    """The SIZE x SIZE picture at size x size, each new pixel the mean of the area it covers.

    Area-averaging is the one rule that serves enlargements and reductions alike, and it is exact
    on the smallest grid both sizes divide: the picture is enlarged pixel for pixel to that grid and
    each new pixel is the mean of its square block of cells. So 64, 128 and 256 are plain
    enlargements (blocks of one cell), 16 averages 2 x 2 pixels, and 48 and 24, which no whole
    factor of 32 reaches, are averaged from 96, 2 x 2 and 4 x 4 cells. Unlike nearest-neighbour,
    no row or column of the picture is dropped or doubled, so its one-pixel outlines stay even.
    Colours are weighted by their alpha, so the transparent blue background does not tint the edges.
    """
    grid = math.lcm(SIZE, size)
    up, block = grid // SIZE, grid // size
    result = []
    for y in range(size):
        line = []
        for x in range(size):
            red = green = blue = alpha = 0
            for gy in range(y * block, (y + 1) * block):
                for gx in range(x * block, (x + 1) * block):
                    r, g, b, a = pixels[gy // up][gx // up]
                    red, green, blue, alpha = red + r * a, green + g * a, blue + b * a, alpha + a
            if alpha == 0:
                line.append(KEY + (0,))
            else:
                line.append((rounded(red, alpha), rounded(green, alpha), rounded(blue, alpha),
                             rounded(alpha, block * block)))
        result.append(line)
    return result


def png_rgba(pixels):
    raw = bytearray()
    for row in pixels:
        raw += b"\x00" + b"".join(bytes(pixel) for pixel in row)  # filter type 0, none

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    ihdr = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def and_mask(transparent, size):
    """The icon's AND mask from rows (top first) of booleans: a set bit shows what lies behind."""
    stride = (size + 31) // 32 * 4  # rows padded to whole 32-bit words
    mask = bytearray()
    for row in reversed(transparent):  # bottom-up
        bits = 0
        for clear in row:
            bits = (bits << 1) | clear
        mask += (bits << (stride * 8 - size)).to_bytes(stride, "big")
    return mask


def ico_256_colours(palette, rows, key):
    """The picture as a 32 x 32, 256-colour icon image: header, colours, pixels, mask."""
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
    mask = and_mask([[c == key for c in row] for row in rows], SIZE)
    # An icon's header gives twice the height: the colour image and then the mask.
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 8, 0, len(xor) + len(mask), 0, 0, 256, 0)
    return info + colours + xor + mask


def ico_32bit(pixels):
    """An icon image in 32-bit BGRA, which Windows blends by its alpha; the mask is for
    whatever draws without alpha, so it clears only pixels with nothing of the picture in them,
    and their colour is black so that its XOR leaves the screen as it was."""
    size = len(pixels)
    xor = bytearray()
    for row in reversed(pixels):
        for r, g, b, a in row:
            xor += bytes((b, g, r, a) if a else (0, 0, 0, 0))
    mask = and_mask([[a == 0 for _, _, _, a in row] for row in pixels], size)
    info = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + xor + mask


def ico(images):
    """An icon file from (size, bits per pixel, image data), in the order given."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries, data = b"", b""
    for size, bits, image in images:
        # A width or height of 0 means 256. The colour count is 0 for 256 colours and more.
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, bits, len(image), offset)
        data += image
        offset += len(image)
    return directory + entries + data


def main():
    try:
        palette, rows = read_source(HERE / "frimp.txt")
    except (OSError, UnicodeDecodeError, SourceError) as error:
        print(f"makeimages: {error}", file=sys.stderr)
        return 1
    key = next(c for c, rgb in palette.items() if rgb == KEY)
    pixels = rgba(palette, rows, key)
    sized = {size: resample(pixels, size) for size in THEME_SIZES}
    outputs = {
        "frimp.bmp": bmp_24(palette, rows),
        "frimp.png": png_rgba(pixels),
    }
    for size in THEME_SIZES:
        outputs[f"frimp-{size}.png"] = png_rgba(sized[size])
    images = [(size, 32, ico_32bit(sized[size])) for size in ICO_SIZES]
    images.append((SIZE, 8, ico_256_colours(palette, rows, key)))
    # Windows Vista and later read a PNG entry; the 256 px image as a bitmap would take 256 kB.
    images.append((256, 32, outputs["frimp-256.png"]))
    outputs["frimp.ico"] = ico(sorted(images))
    for name, data in outputs.items():
        (HERE / name).write_bytes(data)
        print(f"wrote {HERE / name} ({len(data)} bytes)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
