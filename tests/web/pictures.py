"""24-bit BMP pictures as the program writes them, and how far two differ."""
import struct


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
