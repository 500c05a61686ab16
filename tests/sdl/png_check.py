#!/usr/bin/env python3
"""Checks a PNG strictly: signature, chunk order, every chunk's CRC-32, the zlib stream with its
Adler-32, and the size of the image data. Prints "WIDTH HEIGHT COLOURTYPE" and exits 0 when it is sound."""
import struct
import sys
import zlib

data = open(sys.argv[1], "rb").read()
if data[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit("bad signature")
pos, chunks, idat = 8, [], b""
while pos < len(data):
    if pos + 12 > len(data):
        sys.exit("truncated chunk")
    (length,) = struct.unpack(">I", data[pos:pos + 4])
    kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
    (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
    if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
        sys.exit("bad CRC in " + kind.decode("latin-1"))
    chunks.append(kind)
    if kind == b"IHDR":
        width, height, depth, colour = struct.unpack(">IIBB", body[:10])
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
if chunks[0] != b"IHDR" or chunks[-1] != b"IEND" or pos != len(data):
    sys.exit("bad chunk order or trailing bytes")
raw = zlib.decompress(idat)  # raises on a bad Adler-32
bytes_per_pixel = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour] * depth // 8
if len(raw) != height * (1 + width * bytes_per_pixel):
    sys.exit("image data of the wrong size")
print(width, height, colour)
