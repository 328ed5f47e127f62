"""A small PNG reader (standard library only): 8-bit greyscale, RGB and
RGBA images, non-interlaced, as a browser writes its screenshots."""

import struct
import zlib


class PngError(Exception):
    pass


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    """Returns (width, height, channels, rows): rows is a list of bytearrays,
    one per image row, `channels` bytes per pixel."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise PngError(path + ": not a PNG file")
    pos = 8
    idat = []
    width = height = None
    channels = 0
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            channels = {0: 1, 2: 3, 6: 4, 4: 2}.get(colour, 0)
            if depth != 8 or channels == 0 or interlace != 0:
                raise PngError(path + ": unsupported PNG form (depth %d, colour %d, interlace %d)"
                               % (depth, colour, interlace))
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if width is None:
        raise PngError(path + ": no IHDR chunk")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + previous[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                upper_left = previous[i - channels] if i >= channels else 0
                line[i] = (line[i] + _paeth(left, previous[i], upper_left)) & 0xFF
        elif kind != 0:
            raise PngError(path + ": bad filter type %d" % kind)
        rows.append(line)
        previous = line
    return width, height, channels, rows


def pixel(image, x, y):
    """(r, g, b) of the pixel at column x, row y."""
    _, _, channels, rows = image
    row = rows[y]
    if channels in (1, 2):
        v = row[x * channels]
        return (v, v, v)
    return tuple(row[x * channels:x * channels + 3])
