"""24-bit BMP pictures as the program writes them, PNG pictures as the browser captures them,
and how far two differ."""
import struct
import zlib


def read_bmp(data):
    """(width, height, RGB bytes with the top row first) of a 24-bit BMP file's bytes."""
    if data[:2] != b'BM' or struct.unpack('<H', data[28:30])[0] != 24:
        raise ValueError('not a 24-bit BMP picture')
    offset = struct.unpack('<I', data[10:14])[0]
    width, height = struct.unpack('<ii', data[18:26])
    stride = (width * 3 + 3) & ~3
    rgb = bytearray()
    for y in range(abs(height)):
        row = y if height < 0 else abs(height) - 1 - y
        bgr = data[offset + row * stride:offset + row * stride + width * 3]
        line = bytearray(width * 3)
        line[0::3], line[1::3], line[2::3] = bgr[2::3], bgr[1::3], bgr[0::3]
        rgb += line
    return width, abs(height), bytes(rgb)


def read_png(data):
    """(width, height, RGB bytes with the top row first) of an 8-bit RGB or RGBA PNG file's
    bytes, as the browser's screenshots are."""
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG picture')
    chunks, at = {}, 8
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        chunks[kind] = chunks.get(kind, b'') + data[at + 8:at + 8 + length]
        at += 12 + length
    width, height, depth, colour = struct.unpack('>IIBB', chunks[b'IHDR'][:10])
    if depth != 8 or colour not in (2, 6) or chunks[b'IHDR'][12] != 0:
        raise ValueError('not an 8-bit, not interlaced RGB or RGBA PNG picture')
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(chunks[b'IDAT'])
    previous = bytearray(stride)
    rgb = bytearray()
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 2:
            row = bytearray((r + p) & 255 for r, p in zip(row, previous))
        elif kind != 0:
            for i in range(stride):
                left = row[i - channels] if i >= channels else 0
                up = previous[i]
                if kind == 1:
                    row[i] = (row[i] + left) & 255
                elif kind == 3:
                    row[i] = (row[i] + (left + up) // 2) & 255
                else:
                    corner = previous[i - channels] if i >= channels else 0
                    estimate = left + up - corner
                    pa, pb, pc = abs(estimate - left), abs(estimate - up), abs(estimate - corner)
                    row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        previous = row
        if channels == 4:
            del row[3::4]
        rgb += row
    return width, height, bytes(rgb)


def difference(a, b):
    """(largest channel difference, mean channel difference, share of pixels with a channel
    more than 8/255 off) of two pictures of one size."""
    largest = total = beyond = 0
    for i in range(0, len(a), 3):
        d0, d1, d2 = abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2])
        worst = max(d0, d1, d2)
        total += d0 + d1 + d2
        largest = max(largest, worst)
        beyond += worst > 8
    return largest, total / len(a), beyond / (len(a) // 3)


def share_beyond(a, b, level):
    """The share of pixels of two pictures of one size with a channel more than level/255 apart."""
    beyond = sum(max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2])) > level
                 for i in range(0, len(a), 3))
    return beyond / (len(a) // 3)
