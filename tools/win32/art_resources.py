#!/usr/bin/env python3
"""Turns a module's art into Windows bitmap resources.

    art_resources.py --module NAME --art DIR --out DIR BITMAPS_FILE...

For every id in the module's .bitmaps files (first column; an id named by
several gauges counts once) it writes OUT/<id>.bmp, a 24-bit Windows bitmap
of the picture ART/<id>.png that the native build drew, and OUT/<NAME>.rc
naming them (`1000 BITMAP "/abs/path/1000.bmp"`), for windres to compile into
the .gau under the same ids. An id without a picture gets a plain grey
placeholder of its .bitmaps size, written as OUT/placeholder_<id>.bmp and
named on stderr, so that the module still finds every bitmap it asks for.

Pictures are flattened onto black: what the art leaves clear becomes the
transparent colour (pure black) of the simulator's bitmaps.
"""
import argparse
import re
import struct
import sys
import zlib
from pathlib import Path

BITMAP_LINE = re.compile(r"^\s*(\d+)\s+(\d+)\s*x\s*(\d+)\b")
PLACEHOLDER_GREY = (128, 128, 128)


def read_bitmap_ids(files):
    """(id, width, height) in order of first appearance."""
    seen = {}
    for name in files:
        for number, line in enumerate(Path(name).read_text(encoding="latin-1").splitlines(), 1):
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            match = BITMAP_LINE.match(line)
            if not match:
                sys.exit(f"{name}:{number}: expected 'ID WIDTHxHEIGHT what it shows', got: {line.strip()}")
            bitmap_id, width, height = (int(g) for g in match.groups())
            if bitmap_id not in seen:
                seen[bitmap_id] = (width, height)
    return [(bitmap_id, w, h) for bitmap_id, (w, h) in seen.items()]


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(data, width, height, bpp):
    stride = width * bpp
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = data[at]
        row = bytearray(data[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = row[i - bpp] if i >= bpp else 0
            up = previous[i]
            corner = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                row[i] = (row[i] + paeth(left, up, corner)) & 0xFF
            elif kind != 0:
                raise ValueError(f"unknown PNG row filter {kind}")
        rows.append(row)
        previous = row
    return rows


def read_png(path):
    """Width, height and rows of (r, g, b) flattened onto black."""
    blob = Path(path).read_bytes()
    if blob[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    at, idat, palette, header = 8, bytearray(), None, None
    while at < len(blob):
        length, kind = struct.unpack(">I4s", blob[at:at + 8])
        body = blob[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        raise ValueError(f"unsupported PNG (depth {depth}, colour type {colour}, interlace {interlace})")
    rows = unfilter(zlib.decompress(bytes(idat)), width, height, channels)
    pixels = []
    for row in rows:
        out = []
        for x in range(width):
            p = row[x * channels:(x + 1) * channels]
            if colour == 0:
                r = g = b = p[0]; a = 255
            elif colour == 2:
                (r, g, b), a = p, 255
            elif colour == 3:
                (r, g, b), a = palette[p[0]], 255
            elif colour == 4:
                r = g = b = p[0]; a = p[1]
            else:
                r, g, b, a = p
            out.append((r * a // 255, g * a // 255, b * a // 255))
        pixels.append(out)
    return width, height, pixels


def write_bmp(path, width, height, pixels):
    """24-bit bottom-up BMP, rows padded to four bytes."""
    pad = (4 - (width * 3) % 4) % 4
    image = bytearray()
    for row in reversed(pixels):
        for r, g, b in row:
            image += bytes((b, g, r))
        image += bytes(pad)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(image), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(image), 0, 0, 14 + len(info))
    Path(path).write_bytes(head + info + image)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--module", required=True)
    parser.add_argument("--art", required=True, help="the native build's bin/art/<module> folder")
    parser.add_argument("--out", required=True)
    parser.add_argument("bitmaps", nargs="+")
    args = parser.parse_args()

    art, out = Path(args.art), Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    lines = [f"// Bitmaps of {args.module}, made from {art} by tools/win32/art_resources.py."]
    for bitmap_id, width, height in read_bitmap_ids(args.bitmaps):
        picture = art / f"{bitmap_id}.png"
        if picture.exists():
            w, h, pixels = read_png(picture)
            if (w, h) != (width, height):
                print(f"{picture}: {w}x{h}, but the module's .bitmaps says {width}x{height}", file=sys.stderr)
            target = out / f"{bitmap_id}.bmp"
            write_bmp(target, w, h, pixels)
        else:
            print(f"{args.module}: no picture {picture}; bitmap {bitmap_id} is a grey placeholder", file=sys.stderr)
            target = out / f"placeholder_{bitmap_id}.bmp"
            write_bmp(target, width, height, [[PLACEHOLDER_GREY] * width for _ in range(height)])
        lines.append(f'{bitmap_id} BITMAP "{target.resolve().as_posix()}"')
    rc = out / f"{args.module}.rc"
    rc.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
