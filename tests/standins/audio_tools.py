"""What the audio stand-ins (BeSweet.exe, delaycut.exe, and SoftEncode's worker
soft_encode.py) share: paths as the Windows tools get them, ffmpeg and ffprobe runs, the
notes of their arguments, and the AC3 frame layout. Each stand-in's contract is at the top of
its own file.

Switches from the environment, for all three:
  STANDIN_AUDIO_ARGS  a file that gets one line per run: the program's name and its
                      arguments, separated by TABs
  STANDIN_AUDIO_FAIL  a program name (BeSweet, delaycut, SoftEncode): that program ends with
                      exit code 1 and writes nothing
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
from dvd_demux import native_path  # noqa: E402,F401

# Nominal kbit/s of the AC3 frame-size codes 0..37 (two codes a rate).
AC3_RATES = [32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512,
             576, 640]
SAMPLES_PER_FRAME = 1536


def note_and_check_failure(program, args):
    notes = os.environ.get("STANDIN_AUDIO_ARGS")
    if notes:
        with open(notes, "a", encoding="utf-8") as f:
            f.write("\t".join([program] + args) + "\n")
    if os.environ.get("STANDIN_AUDIO_FAIL") == program:
        sys.exit(1)


def refuse(program, message):
    sys.stderr.write(program + ": " + message + "\n")
    sys.exit(2)


def run(args):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        sys.stderr.write(result.stderr.decode(errors="replace"))
        sys.exit(1)
    return result.stdout


def ffmpeg(args):
    return run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"] + args)


def probe(path):
    """sample_rate, channels, channel_layout and bit_rate of the first audio stream."""
    out = run(["ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
               "stream=sample_rate,channels,channel_layout,bit_rate", "-of",
               "default=noprint_wrappers=1", path]).decode()
    values = {}
    for line in out.splitlines():
        key, _, value = line.partition("=")
        values[key] = value
    return values


def ac3_frames(data):
    """The AC3 sync frames of a 48 or 32 kHz stream, as byte strings; stops at the first
    place that is no sync frame."""
    frames = []
    at = 0
    while at + 5 <= len(data) and data[at] == 0x0B and data[at + 1] == 0x77:
        fscod = data[at + 4] >> 6
        code = data[at + 4] & 0x3F
        if code > 37 or fscod not in (0, 2):
            break
        rate = AC3_RATES[code // 2]
        size = rate * 4 if fscod == 0 else rate * 6  # bytes: 2 x words
        frames.append(data[at:at + size])
        at += size
    return frames


def write_atomically(path, data):
    temp = path + ".part"
    with open(temp, "wb") as f:
        f.write(data)
    os.replace(temp, path)
