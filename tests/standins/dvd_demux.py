"""What the two demuxer stand-ins (DVDDecrypter.exe, PgcDemux.exe) share: reading a menu VOB,
splitting it by the VOB id and cell id of its navigation packs, and writing the elementary
streams with ffmpeg. Each stand-in's contract is at the top of its own file.

Switches from the environment, for both stand-ins:
  STANDIN_DEMUX_ARGS  a file that gets one line per run: the arguments, separated by TABs
  STANDIN_DEMUX_FAIL  "nothing": end without writing anything; "empty": write every file the
                      run would write, but empty
Windows paths (X:\\...) are read as wine reads them: drive X is the folder the link
$WINEPREFIX/dosdevices/x: leads to (WINEPREFIX defaults to ~/.wine), and Z: is the root when
that link is missing; names are found whatever their case.
"""
import os
import re
import sys

PACK = 2048


# Paths --------------------------------------------------------------------------------

def wine_prefix():
    return os.environ.get("WINEPREFIX") or os.path.join(os.path.expanduser("~"), ".wine")


def find_ignoring_case(folder, parts):
    """The existing path folder/parts[0]/parts[1]/..., whatever the case of each name; None
    when one of them is missing."""
    path = folder
    for part in parts:
        if part in ("", "."):
            continue
        exact = os.path.join(path, part)
        if os.path.exists(exact):
            path = exact
            continue
        try:
            names = os.listdir(path)
        except OSError:
            return None
        match = [n for n in names if n.lower() == part.lower()]
        if not match:
            return None
        path = os.path.join(path, sorted(match)[0])
    return path


def drive_root(letter):
    link = os.path.join(wine_prefix(), "dosdevices", letter.lower() + ":")
    if os.path.exists(link):
        return os.path.realpath(link)
    if letter.lower() == "z":
        return "/"
    return None


def native_path(path, must_exist=True):
    """The native form of a path the program gave: X:\\a\\b through wine's drive letters, a
    native path as it is. None when a Windows path cannot be placed (or, with must_exist,
    does not exist)."""
    m = re.match(r"^([A-Za-z]):[\\/]?(.*)$", path)
    if not m:
        return path if (not must_exist or os.path.exists(path)) else None
    root = drive_root(m.group(1))
    if root is None:
        return None
    parts = [p for p in re.split(r"[\\/]", m.group(2)) if p]
    found = find_ignoring_case(root, parts)
    if found is not None or must_exist:
        return found
    return os.path.join(root, *parts)


# Reading the VOB ----------------------------------------------------------------------

def read_ts(b):
    return (((b[0] >> 1) & 7) << 30) | (b[1] << 22) | ((b[2] >> 1) << 15) | (b[3] << 7) | (b[4] >> 1)


class Packet:
    """One PES packet of a pack: its stream key and where its payload lies."""

    def __init__(self, stream_id, sub_id, pts, payload_at, payload_end):
        self.stream_id = stream_id
        self.sub_id = sub_id
        self.pts = pts
        self.payload_at = payload_at
        self.payload_end = payload_end

    @property
    def key(self):
        """0xE0.. video, 0xC0.. MPEG audio, 0x80.. AC3, 0x88.. DTS, 0xA0.. LPCM, 0x20..
        sub-picture, "nav" for the navigation data, None for padding and the unknown."""
        if self.stream_id in (0xBB, 0xBF):
            return "nav"
        if self.stream_id == 0xBD:
            return self.sub_id
        if 0xC0 <= self.stream_id <= 0xEF:
            return self.stream_id
        return None


def packets(pack):
    at = 14 + (pack[13] & 7)
    out = []
    while at + 6 <= len(pack) and pack[at:at + 3] == b"\x00\x00\x01":
        sid = pack[at + 3]
        length = (pack[at + 4] << 8) | pack[at + 5]
        end = min(at + 6 + length, len(pack))
        if sid in (0xBB, 0xBE, 0xBF):
            out.append(Packet(sid, None, None, at + 6, end))
        else:
            flags = pack[at + 7]
            header_length = pack[at + 8]
            pts = read_ts(pack[at + 9:at + 14]) if flags & 0x80 else None
            payload = at + 9 + header_length
            sub = pack[payload] if sid == 0xBD and payload < end else None
            out.append(Packet(sid, sub, pts, payload, end))
        at += 6 + length
    return out


def nav_ids(pack):
    """(VOB id, cell id) from the DSI of a navigation pack; None for any other pack."""
    for p in packets(pack):
        if p.stream_id == 0xBF and pack[p.payload_at] == 0x01:
            dsi = p.payload_at + 1
            vob = (pack[dsi + 24] << 8) | pack[dsi + 25]
            cell = pack[dsi + 27]
            return vob, cell
    return None


def read_packs(path):
    with open(path, "rb") as f:
        data = f.read()
    return [data[k:k + PACK] for k in range(0, len(data) - len(data) % PACK, PACK)]


def split(packs, by_cell):
    """The packs of each VOB id (by_cell False) or cell, keyed (vob, 0) or (vob, cell), in the
    order their first navigation pack comes. Packs before the first navigation pack belong to
    nothing."""
    groups = {}
    current = None
    for pack in packs:
        ids = nav_ids(pack)
        if ids is not None:
            current = (ids[0], ids[1] if by_cell else 0)
            groups.setdefault(current, [])
        if current is not None:
            groups[current].append(pack)
    return groups


def stream_keys(packs):
    keys = []
    for pack in packs:
        for p in packets(pack):
            if p.key not in (None, "nav") and p.key not in keys:
                keys.append(p.key)
    return keys


def first_pts(packs, key):
    for pack in packs:
        for p in packets(pack):
            if p.key == key and p.pts is not None:
                return p.pts
    return None


def delay_ms(packs, audio_key):
    """The audio's start against the video's, in whole milliseconds."""
    audio = first_pts(packs, audio_key)
    video = first_pts(packs, 0xE0)
    if audio is None or video is None:
        return 0
    return int(round((audio - video) / 90.0))


def kind_of(key):
    if key == "nav":
        return "nav"
    if isinstance(key, int):
        if 0xE0 <= key <= 0xEF:
            return "video"
        if 0xC0 <= key <= 0xDF:
            return "mpa"
        if 0x80 <= key <= 0x87:
            return "ac3"
        if 0x88 <= key <= 0x8F:
            return "dts"
        if 0xA0 <= key <= 0xAF:
            return "lpcm"
        if 0x20 <= key <= 0x3F:
            return "spu"
    return None


def pack_kind(pack):
    kinds = [kind_of(p.key) for p in packets(pack)]
    kinds = [k for k in kinds if k is not None]
    return kinds[0] if kinds else None


# Writing ------------------------------------------------------------------------------

# How ffmpeg names each stream of a program stream (of its input number `source`), and what
# it writes it as.
def ffmpeg_output(key, path, source=0):
    kind = kind_of(key)
    stream = "%d:i:0x%x?" % (source, 0x100 + key if kind in ("video", "mpa") else key)
    if kind == "video":
        return ["-map", stream, "-c", "copy", "-f", "mpeg2video", path]
    if kind == "ac3":
        return ["-map", stream, "-c", "copy", "-f", "ac3", path]
    if kind == "mpa":
        return ["-map", stream, "-c", "copy", "-f", "mp2", path]
    if kind == "lpcm":
        return ["-map", stream, "-c:a", "pcm_s16le", "-f", "wav", path]
    if kind == "dts":
        return ["-map", stream, "-c", "copy", "-f", "dts", path]
    return None


class Writer:
    """Writes a run's files into a folder, or, as STANDIN_DEMUX_FAIL asks, writes them empty
    or not at all."""

    def __init__(self, folder):
        self.folder = folder
        self.fail = os.environ.get("STANDIN_DEMUX_FAIL", "")

    def path(self, name):
        return os.path.join(self.folder, name)

    def raw(self, name, data):
        if self.fail == "nothing":
            return
        with open(self.path(name), "wb") as f:
            f.write(b"" if self.fail == "empty" else data)

    def streams(self, packs, outputs):
        """outputs: (stream key, file name) pairs taken from these packs by ffmpeg."""
        if self.fail == "nothing" or not outputs:
            return
        if self.fail == "empty":
            for _, name in outputs:
                open(self.path(name), "wb").close()
            return
        result = self._ffmpeg([(packs, outputs)])
        if result is not None:
            sys.stderr.write(result)
            raise SystemExit(1)

    def streams_together(self, parts):
        """parts: (packs, outputs) pairs as streams() takes them, written by one ffmpeg run
        that reads each part as an input of its own, where streams() would start ffmpeg once
        a part. True when that run wrote them all; False, with nothing written, when it
        failed or would gain nothing (one part, STANDIN_DEMUX_FAIL): streams(), part by part,
        then does what it always did, a failing part leaving the parts before it written."""
        parts = [(packs, outputs) for packs, outputs in parts if outputs]
        if self.fail or len(parts) < 2:
            return False
        return self._ffmpeg(parts) is None

    def _ffmpeg(self, parts):
        """One ffmpeg run over the parts; moves what it made into the folder. None when it
        succeeded, else its error output (and nothing moved)."""
        # Imported here: most users of this module (the stream tester, revpulldown, the
        # indexers, the encoders and the audio tools, which take only its paths) need neither.
        import shutil
        import subprocess
        import tempfile
        with tempfile.TemporaryDirectory() as tmp:
            args = ["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"]
            for k, (packs, _) in enumerate(parts):
                part = os.path.join(tmp, "part%s.vob" % (k if k else ""))
                with open(part, "wb") as f:
                    f.write(b"".join(packs))
                args += ["-probesize", "100M", "-analyzeduration", "100M", "-f", "mpeg", "-i",
                         part]
            made = []
            for k, (_, outputs) in enumerate(parts):
                for key, name in outputs:
                    target = os.path.join(tmp, "%d.out" % len(made))
                    args += ffmpeg_output(key, target, k)
                    made.append((target, name))
            result = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            if result.returncode != 0:
                return result.stderr.decode(errors="replace")
            for target, name in made:
                if os.path.exists(target):
                    # The temporary folder may be on another file system than the output.
                    shutil.move(target, self.path(name))
        return None


def note_arguments(args):
    log = os.environ.get("STANDIN_DEMUX_ARGS")
    if log:
        with open(log, "a", encoding="utf-8") as f:
            f.write("\t".join(args) + "\n")


def refuse(program, message):
    sys.stderr.write("%s: %s\n" % (program, message))
    return 2
