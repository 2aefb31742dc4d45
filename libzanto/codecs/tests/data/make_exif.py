"""Fixture surgery: an Exif block with a thumbnail, a huge frame size, GIF defects."""
import struct
import sys


def segments(data):
    """(offset, marker, length) of the marker segments after SOI up to SOS."""
    p = 2
    while p < len(data):
        marker = data[p + 1]
        length = struct.unpack(">H", data[p + 2:p + 4])[0]
        yield p, marker, length
        if marker == 0xDA:
            return
        p += 2 + length


def exif_block(thumbnail):
    # TIFF header, IFD0 with one entry (Orientation), IFD1 pointing at the thumbnail.
    le = b"II*\x00" + struct.pack("<I", 8)
    ifd0 = struct.pack("<H", 1) + struct.pack("<HHII", 0x0112, 3, 1, 1)
    ifd1_offset = 8 + len(ifd0) + 4
    ifd0 += struct.pack("<I", ifd1_offset)
    ifd1_len = 2 + 2 * 12 + 4
    thumb_offset = ifd1_offset + ifd1_len
    ifd1 = struct.pack("<H", 2)
    ifd1 += struct.pack("<HHII", 0x0201, 4, 1, thumb_offset)
    ifd1 += struct.pack("<HHII", 0x0202, 4, 1, len(thumbnail))
    ifd1 += struct.pack("<I", 0)
    return b"Exif\x00\x00" + le + ifd0 + ifd1 + thumbnail


def main():
    args = sys.argv[1:]
    if args[0] == "--gif-defects":
        data = bytearray(open(args[1], "rb").read())
        p = data.index(b"\x2c\x00\x00\x00\x00")  # image descriptor at (0, 0)
        beyond = bytearray(data)
        beyond[p + 5] += 1  # one column wider than the screen
        open("beyond_screen.gif", "wb").write(beyond)
        bad = bytearray(data)
        start = p + 10 + 1 + 1  # descriptor, LZW code size, first block length
        for i in range(start + 2, start + 12):
            bad[i] = 0xFF  # codes past the table
        open("bad_lzw.gif", "wb").write(bad)
        return
    huge = args[0] == "--huge"
    if huge:
        args = args[1:]
    src, dst = args
    data = open(src, "rb").read()
    if huge:
        out = bytearray(data)
        for p, marker, length in segments(data):
            if marker == 0xC0:
                out[p + 5:p + 9] = struct.pack(">HH", 60000, 60000)
        open(dst, "wb").write(out)
        return
    # A tiny JPEG as the thumbnail: the first bytes of the source itself do not
    # decode, but a reader must step over the whole block by its length.
    thumbnail = data
    block = exif_block(thumbnail)
    app1 = b"\xff\xe1" + struct.pack(">H", len(block) + 2) + block
    body = bytearray()
    for p, marker, length in segments(data):
        if marker == 0xE0:
            continue  # JFIF goes: Exif files carry APP1 first
        body += data[p:p + 2 + length]
        if marker == 0xDA:
            body += data[p + 2 + length:]
    open(dst, "wb").write(b"\xff\xd8" + app1 + bytes(body))


main()
