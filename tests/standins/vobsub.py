"""What the sub-picture stand-ins (vsrip.exe, vsconv.exe, vobsub2scc.exe) share: the files
that pass between them (the VobSub index and its .sub packs, the caption data), the
sub-picture units they decode, and time texts. Each stand-in's contract is at the top of its
own file; dvd_demux.py reads the packs and the Windows paths.

The index (PGC_<k>.idx) as the ripper stand-in writes it, lines ending in CR LF:
  # VobSub index file, v7 (do not modify this line!)
  size: 720x576                        the frame: 720 wide, 576 (PAL) or 480 (NTSC) high
  org: 0, 0
  ...                                  the other header lines of the format
  id: --, index: 0                     one section per sub-picture stream of the chain
  # Vob/Cell ID: 1, 1 (PTS: 0)         before the first event of each VOB id and cell
  timestamp: 00:00:01:000, PTS:0002bf20, filepos: 000000000
                                       one per sub-picture unit: its time on the chain's
                                       time line (hours, minutes, seconds, milliseconds),
                                       its presentation time stamp (90 kHz, hexadecimal,
                                       8 digits) and where its first pack lies in the .sub
The chain's time line runs through the VOBUs of its cells in order: a unit's time is the
length of the VOBUs before its own plus its time stamp less its VOBU's start.

The .sub beside it holds the packs that carry sub-picture packets, as they stand in the VOB.

Caption data (PGC_<k>.cc.raw, later PGC_<k>.sub.cc.raw): records of six bytes, the time on
the chain's time line in 90 kHz units (4 bytes, big-endian) and one caption byte pair.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
import dvd_demux  # noqa: E402

SPU_FIRST, SPU_LAST = 0x20, 0x3F


def crlf(lines):
    return "".join(line + "\r\n" for line in lines).encode("cp1252")


def read_lines(path):
    with open(path, "rb") as f:
        text = f.read().decode("cp1252")
    return [line[:-1] if line.endswith("\r") else line for line in text.split("\n")]


def note(variable, args):
    path = os.environ.get(variable)
    if path:
        with open(path, "a", encoding="utf-8") as f:
            f.write("\t".join(args) + "\n")


# Time ----------------------------------------------------------------------------------

def index_time(ticks):
    """The index's time text of a time in 90 kHz units: HH:MM:SS:mmm."""
    ms = int(round(ticks / 90.0))
    return "%02d:%02d:%02d:%03d" % (ms // 3600000, ms // 60000 % 60, ms // 1000 % 60, ms % 1000)


def read_index_time(text):
    h, m, s, ms = (int(x) for x in text.strip().split(":"))
    return ((h * 60 + m) * 60 + s) * 90000 + ms * 90


def frames(ticks, pal):
    """Whole frames of a time: at 25 a second, or 30000/1001."""
    return int(round(ticks * 25 / 90000.0)) if pal else int(round(ticks * 30000 / 1001 / 90000.0))


def frame_label(count, pal):
    """A frame count as HH:MM:SS?FF at the nominal rate, ";" before the frames of PAL."""
    rate = 25 if pal else 30
    return "%02d:%02d:%02d%s%02d" % (count // (rate * 3600), count // (rate * 60) % 60,
                                     count // rate % 60, ";" if pal else ":", count % rate)


def drop_frame_label(count):
    """The drop-frame timecode of a count at 29.97: frames 0 and 1 of every minute but each
    tenth are skipped."""
    tens, rest = divmod(count, 17982)
    if rest < 2:
        rest = 2
    count += 18 * tens + 2 * ((rest - 2) // 1798)
    return "%02d:%02d:%02d;%02d" % (count // 108000, count // 1800 % 60, count // 30 % 60,
                                    count % 30)


# Sub-picture units ---------------------------------------------------------------------

class Unit:
    """A decoded sub-picture unit."""

    def __init__(self):
        self.forced = False
        self.start = 0          # display start after the unit's time stamp, 90 kHz
        self.stop = None        # display stop, or None: shown until replaced
        self.colours = (0, 0, 0, 0)    # e2, e1, p, bg palette indexes
        self.contrasts = (0, 0, 0, 0)  # e2, e1, p, bg
        self.area = (0, 0, 0, 0)       # x1, y1, x2, y2
        self.fields = (0, 0)
        self.rows = []          # the area's pixels, one list of values 0-3 per row


def decode_unit(data):
    """Decodes a whole sub-picture unit; raises ValueError when it is damaged."""
    if len(data) < 4:
        raise ValueError("unit too short")
    size, control = struct.unpack(">HH", data[:4])
    if size > len(data) or control >= size:
        raise ValueError("unit size or control offset outside the unit")
    unit = Unit()
    seen = set()
    at = control
    while at not in seen and at + 4 <= size:
        seen.add(at)
        delay, following = struct.unpack(">HH", data[at:at + 4])
        ticks = delay * 1024
        k = at + 4
        while k < size:
            command = data[k]
            k += 1
            if command == 0x00:
                unit.forced = True
                unit.start = ticks
            elif command == 0x01:
                unit.start = ticks
            elif command == 0x02:
                unit.stop = ticks
            elif command == 0x03:
                unit.colours = (data[k] >> 4, data[k] & 15, data[k + 1] >> 4, data[k + 1] & 15)
                k += 2
            elif command == 0x04:
                unit.contrasts = (data[k] >> 4, data[k] & 15, data[k + 1] >> 4, data[k + 1] & 15)
                k += 2
            elif command == 0x05:
                b = data[k:k + 6]
                unit.area = ((b[0] << 4) | (b[1] >> 4), (b[3] << 4) | (b[4] >> 4),
                             ((b[1] & 15) << 8) | b[2], ((b[4] & 15) << 8) | b[5])
                k += 6
            elif command == 0x06:
                unit.fields = struct.unpack(">HH", data[k:k + 4])
                k += 4
            elif command == 0x07:
                k += struct.unpack(">H", data[k:k + 2])[0]
            elif command == 0xFF:
                break
            else:
                raise ValueError("unknown control command %02X" % command)
        if following == at:
            break
        at = following
    x1, y1, x2, y2 = unit.area
    width, height = x2 - x1 + 1, y2 - y1 + 1
    if width <= 0 or height <= 0:
        raise ValueError("empty display area")
    rows = [None] * height
    for field, offset in enumerate(unit.fields):
        lines = list(range(field, height, 2))
        decoded = decode_rle(data, offset, width, len(lines), control)
        for row, pixels in zip(lines, decoded):
            rows[row] = pixels
    unit.rows = [r if r is not None else [0] * width for r in rows]
    return unit


def decode_rle(data, offset, width, count, end):
    """count lines of width pixels of run-length data from byte offset."""
    nibble = offset * 2
    limit = end * 2

    def take():
        nonlocal nibble
        if nibble >= limit:
            raise ValueError("run-length data runs past its end")
        byte = data[nibble // 2]
        value = byte >> 4 if nibble % 2 == 0 else byte & 15
        nibble += 1
        return value

    lines = []
    for _ in range(count):
        line = []
        while len(line) < width:
            v = take()
            if v < 0x4:
                v = (v << 4) | take()
                if v < 0x10:
                    v = (v << 4) | take()
                    if v < 0x40:
                        v = (v << 4) | take()
            run, value = v >> 2, v & 3
            if run == 0:
                run = width - len(line)
            line.extend([value] * min(run, width - len(line)))
        nibble += nibble % 2
        lines.append(line)
    return lines


# The packs ------------------------------------------------------------------------------

def subpicture_packets(pack):
    """(stream index, pts, payload bytes) of every sub-picture packet of a pack."""
    out = []
    for p in dvd_demux.packets(pack):
        key = p.key
        if isinstance(key, int) and SPU_FIRST <= key <= SPU_LAST:
            out.append((key - SPU_FIRST, p.pts, pack[p.payload_at + 1:p.payload_end]))
    return out


def unit_at(sub, filepos, stream):
    """The bytes of the unit of stream whose first packet lies in the pack at filepos."""
    data = b""
    size = None
    for at in range(filepos, len(sub) - dvd_demux.PACK + 1, dvd_demux.PACK):
        for s, _, payload in subpicture_packets(sub[at:at + dvd_demux.PACK]):
            if s != stream:
                continue
            data += payload
            if size is None and len(data) >= 2:
                size = struct.unpack(">H", data[:2])[0]
            if size is not None and len(data) >= size:
                return data[:size]
    raise ValueError("unit at %d of stream %d runs past the end of the .sub" % (filepos, stream))
