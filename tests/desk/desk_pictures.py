#!/usr/bin/env python3
"""Looks at the F12 pictures of a desk run (24-bit BMPs of the desktop, the window's picture at
its place) within the window's client rectangle, with the standard library alone.

  desk_pictures.py lit A.bmp left top width height
      the fraction of the rectangle's pixels that are not black
  desk_pictures.py difference A.bmp B.bmp left top width height
      the fraction of its pixels that differ between A and B, and the fraction that B shows
      brighter, as "changed brighter"
"""
import struct
import sys

def rows(path, left, top, width, height):
    with open(path, "rb") as f:
        data = f.read()
    kind, _, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
    _, full_width, full_height, _, bits = struct.unpack_from("<IiiHH", data, 14)
    assert kind == b"BM" and bits == 24, path
    assert 0 <= left and left + width <= full_width and 0 <= top and top + height <= full_height
    row_size = (full_width * 3 + 3) // 4 * 4
    for y in range(top, top + height):
        at = offset + (full_height - 1 - y) * row_size + 3 * left
        yield data[at:at + 3 * width]

def lit(path, rect):
    count = sum(1 for row in rows(path, *rect) for i in range(0, len(row), 3)
                if max(row[i:i + 3]) > 16)
    return count / (rect[2] * rect[3])

def difference(first, second, rect):
    changed = brighter = 0
    for a, b in zip(rows(first, *rect), rows(second, *rect)):
        for i in range(0, len(a), 3):
            pa, pb = a[i:i + 3], b[i:i + 3]
            if max(abs(x - y) for x, y in zip(pa, pb)) > 32:
                changed += 1
                if sum(pb) > sum(pa) + 48:
                    brighter += 1
    area = rect[2] * rect[3]
    return changed / area, brighter / area

if sys.argv[1] == "lit":
    print(f"{lit(sys.argv[2], [int(v) for v in sys.argv[3:7]]):.4f}")
else:
    changed, brighter = difference(sys.argv[2], sys.argv[3], [int(v) for v in sys.argv[4:8]])
    print(f"{changed:.4f} {brighter:.4f}")
