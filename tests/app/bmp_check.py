#!/usr/bin/env python3
# Reads a 24-bit bottom-up BMP with the standard library alone and prints its size and the
# pixels asked for: bmp_check.py FILE x,y ... -> "width height" then "b g r" per point
# (y counted from the top row).
import struct
import sys

with open(sys.argv[1], "rb") as f:
    data = f.read()
kind, file_size, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
header_size, width, height, planes, bits, compression, image_size = struct.unpack_from(
    "<IiiHHII", data, 14)
assert kind == b"BM" and header_size == 40 and planes == 1 and bits == 24 and compression == 0
row_size = (width * 3 + 3) // 4 * 4
assert image_size == row_size * height and file_size == offset + image_size == len(data)
print(width, height)
for point in sys.argv[2:]:
    x, y = (int(v) for v in point.split(","))
    at = offset + (height - 1 - y) * row_size + 3 * x
    print(*data[at:at + 3])
