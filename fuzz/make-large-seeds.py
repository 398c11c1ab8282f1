#!/usr/bin/env python3
"""Large seeds for the fuzz targets whose readers' faults may only show at size.

The committed corpora keep to a few KB an input; this script writes bigger inputs (up to about
1 MB) into a scratch folder, one subfolder per target, built by repeating the records of the
committed corpus inputs or by writing the format's own layout at length. Pass the folder as an
extra corpus folder when running a target, with the target's -max_len from fuzz/README.md:

    python3 fuzz/make-large-seeds.py /tmp/fuzz/large
    build-fuzz/fuzz/images/fuzz_emf -max_len=1048576 ... /tmp/fuzz/emf fuzz/images/corpus/emf \
        /tmp/fuzz/large/emf

The seeds are generated, never committed.
"""

import os
import struct
import sys

FUZZ = os.path.dirname(os.path.abspath(__file__))
MB = 1 << 20


def corpus(*parts):
    return os.path.join(FUZZ, *parts)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def repeat_to(body, limit):
    """`body` repeated as often as fits into `limit` bytes (at least once)."""
    return body * max(1, limit // max(1, len(body)))


def bmp(width, height, bits, top_down=False):
    """An uncompressed BMP file; 8-bit images carry a grey palette."""
    palette = b"".join(bytes((i, i, i, 0)) for i in range(256)) if bits == 8 else b""
    stride = (width * bits + 31) // 32 * 4
    row = bytes((x * 7) & 0xFF for x in range(stride))
    pixels = row * height
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, bits, 0,
                       len(pixels), 2835, 2835, 256 if bits == 8 else 0, 0)
    return header + info + palette + pixels


def emf_records(data):
    """The header, the drawing records and the end-of-file record of an EMF."""
    records = []
    at = 0
    while at + 8 <= len(data):
        kind, size = struct.unpack_from("<II", data, at)
        if size < 8 or at + size > len(data):
            break
        records.append((kind, data[at:at + size]))
        at += size
    return records


def big_emf(data, limit):
    records = emf_records(data)
    header = bytearray(records[0][1])
    body = b"".join(r for kind, r in records[1:] if kind != 14)  # 14: end of file
    tail = b"".join(r for kind, r in records[1:] if kind == 14)
    body = repeat_to(body, limit - len(header) - len(tail))
    count = len(emf_records(bytes(header) + body + tail))
    struct.pack_into("<II", header, 48, len(header) + len(body) + len(tail), count)
    return bytes(header) + body + tail


def glyph_outline(flags, descent, contours):
    """A text-outline input: flags byte, descent, then the contour records."""
    out = bytearray(struct.pack("<Bi", flags, descent))
    for start, curves in contours:
        body = bytearray()
        for kind, points in curves:
            body += struct.pack("<HH", kind, len(points))
            for x, y in points:
                body += struct.pack("<ii", x << 16, y << 16)
        out += struct.pack("<IIii", 16 + len(body), 24, start[0] << 16, start[1] << 16)
        out += body
    return bytes(out)


def hatch_pattern(name, families):
    lines = ["[%s]" % name, "PatternCount=%d" % families]
    for i in range(1, families + 1):
        lines += ["Blank%d=%s" % (i, "-1" if i % 2 else "3"), "Solid%d=5" % i,
                  "Angle%d=%d" % (i, (i * 7) % 360), "OffsetX%d=%d" % (i, i % 11),
                  "OffsetY%d=0" % i, "PitchX%d=1" % i, "PitchY%d=%d" % (i, 40 + i % 50)]
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "/tmp/fuzz/large"

    # Element records: the records of each corpus input repeated under its version byte, to
    # 256 KB (each record read is also drawn, copied and written: 1 MB takes over 10 s).
    model = corpus("model", "corpus")
    for name in ("line", "polyline", "hatch", "string", "part"):
        data = read(os.path.join(model, name))
        write(os.path.join(out, "element"), name + "_256k",
              data[:1] + repeat_to(data[1:], MB // 4))

    # Clipboard blocks: flags, base point, the records repeated, the end byte.
    data = read(corpus("clipboard", "corpus", "shapes"))
    write(os.path.join(out, "clipboard"), "shapes_1mb",
          data[:17] + repeat_to(data[17:-1], MB) + data[-1:])

    # Bitmaps about 1 MB: 24-bit bottom-up and 8-bit top-down.
    write(os.path.join(out, "bmp"), "bmp_24_600", bmp(600, 580, 24))
    write(os.path.join(out, "bmp"), "bmp_8_1000_topdown", bmp(1024, 1000, 8, top_down=True))

    # Metafiles: the drawing records of each corpus input repeated up to 1 MB.
    for name in ("emf_line", "emf_rich"):
        write(os.path.join(out, "emf"), name + "_1mb",
              big_emf(read(corpus("images", "corpus", "emf", name)), MB))

    # Glyph outlines: many small contours (each becomes a polyline, about a millisecond under the
    # sanitizers, so 64 KB), and one contour with a line record of 65535 points.
    square = ((0, 0), [(1, [(10, 0), (10, 10), (0, 10)]), (2, [(5, 15), (0, 12)]),
                       (3, [(0, 8), (-3, 5), (0, 0)])])
    write(os.path.join(out, "text_outline"), "contours_64k",
          glyph_outline(0, 40, [square] * (64 * 1024 // 100)))
    long_line = ((0, 0), [(1, [(i % 200, (i * 3) % 200) for i in range(65535)])])
    write(os.path.join(out, "text_outline"), "long_line", glyph_outline(3, 40, [long_line]))

    # Hatch patterns at and just above the family budget, under the fixed name and first.
    write(os.path.join(out, "hatch"), "families_1000", hatch_pattern("Fuzz", 1000))
    write(os.path.join(out, "hatch"), "families_1001", hatch_pattern("Big", 1001))

    # Profile files up to 64 KB: many sections, and a line beyond the longest line read.
    sections = "".join("[S%d]\r\nKey=%d\r\n" % (i, i) for i in range(3000))
    write(os.path.join(out, "ini"), "sections", sections.encode("ascii"))
    write(os.path.join(out, "ini"), "long_lines",
          b"[A]\r\nK=" + b"x" * 32770 + b"\r\n[B]\r\nL=" + b"\x82\xa0" * 15000 + b"\r\n")

    # Member masters: 32,767 empty lines (as many masters without items, 64 KB) and as many
    # different names in descending order (each read sorts them all).
    write(os.path.join(out, "takeoff_master"), "empty_masters", b"\r\n" * 32767)
    write(os.path.join(out, "takeoff_master"), "descending_names",
          "".join("%d\r\n" % (1000000 - i) for i in range(32767)).encode("ascii"))

    # CP932 text: double-byte runs with stray lead bytes, 64 KB.
    write(os.path.join(out, "cp932"), "mixed_64k", repeat_to(b"\x82\xa0A\x93\xfa\x81", 1 << 16))
    print("seeds written to", out)


if __name__ == "__main__":
    main()
