"""What the encoder stand-ins (CCE.exe, EclCCE.exe, ProCoder.exe, QuEnc.exe, HCenc.exe,
Rejig.exe) share: finding the frames an encoder would read and writing an MPEG-2 elementary
stream of that many frames with ffmpeg. Each stand-in's contract is at the top of its file.

The frames of a frame-server script: the range of its Trim(first,last) line when it has one,
else the frames of the MPEG-2 streams it reads: a quoted .m2v, or a quoted .d2v whose file
list (line 2: the count, then one path a line) names them, counted with ffprobe. The picture
size and rate follow the first such stream (720x576 at 25 when there is none).

Switches from the environment, for every encoder stand-in:
  STANDIN_ENCODE_ARGS  a file that gets one line per run: the program's name and its
                       arguments, separated by TABs
  STANDIN_ENCODE_SKIP  names of outputs (file names, case ignored, separated by commas)
                       that are not written: that item fails, the others are encoded
  STANDIN_ENCODE_SKIP_ONCE  a file of output names, one a line (case ignored): each line
                       makes one encode of that output write nothing, and is struck from
                       the file (a name on n lines fails n times, then succeeds)
  STANDIN_ENCODE_FAIL  "all": write nothing and end with code 1
Windows paths are read as wine reads them (see dvd_demux.py).
"""
import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
from dvd_demux import native_path  # noqa: E402,F401


def note_arguments(program, args):
    path = os.environ.get("STANDIN_ENCODE_ARGS")
    if path:
        with open(path, "a", encoding="utf-8") as f:
            f.write("\t".join([program] + list(args)) + "\n")


def failing_all():
    return os.environ.get("STANDIN_ENCODE_FAIL", "") == "all"


def skipped_once(output):
    path = os.environ.get("STANDIN_ENCODE_SKIP_ONCE")
    if not path or not os.path.exists(path):
        return False
    with open(path, encoding="utf-8") as f:
        names = [n.strip() for n in f.read().split("\n") if n.strip()]
    name = os.path.basename(output).lower()
    if name not in [n.lower() for n in names]:
        return False
    names.pop([n.lower() for n in names].index(name))
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join(n + "\n" for n in names))
    return True


def skipped(output):
    names = [n.strip().lower() for n in os.environ.get("STANDIN_ENCODE_SKIP", "").split(",")]
    return os.path.basename(output).lower() in names or skipped_once(output)


def native(path, must_exist=True):
    found = native_path(path, must_exist)
    if found is None:
        raise ValueError("no such path: " + path)
    return found


def probe(stream):
    """(frames, width, height, rate) of an MPEG-2 stream."""
    out = subprocess.run(
        ["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
         "stream=nb_read_frames,width,height,r_frame_rate", "-of", "json", stream],
        check=True, capture_output=True, text=True).stdout
    s = json.loads(out)["streams"][0]
    return int(s["nb_read_frames"]), int(s["width"]), int(s["height"]), s["r_frame_rate"]


def read_lines(path):
    with open(path, "rb") as f:
        return f.read().decode("cp1252").replace("\r\n", "\n").split("\n")


def script_sources(script):
    streams = []
    for line in read_lines(script):
        for quoted in re.findall(r'"([^"]+)"', line):
            if quoted.lower().endswith(".d2v"):
                d2v = read_lines(native(quoted))
                count = int(d2v[1].strip())
                streams += [native(p.strip()) for p in d2v[2:2 + count]]
            elif quoted.lower().endswith(".m2v"):
                streams.append(native(quoted))
    return streams


def script_frames(script):
    """(frames, width, height, rate) that an encoder reading the script gets."""
    streams = script_sources(script)
    size = (720, 576, "25/1")
    frames = 0
    for k, stream in enumerate(streams):
        n, w, h, r = probe(stream)
        frames += n
        if k == 0:
            size = (w, h, r)
    for line in read_lines(script):
        m = re.match(r"^\s*Trim\((\d+),(\d+)\)\s*$", line)
        if m:
            frames = int(m.group(2)) - int(m.group(1)) + 1
    if frames < 1:
        raise ValueError("no frames in " + script)
    return (frames,) + size


def write_stream(output, frames, width, height, rate, source=None):
    """An MPEG-2 elementary stream of exactly `frames` frames; re-encoded from the source
    stream when one is given (as a re-compressor does), else a test picture."""
    if skipped(output):
        return False
    # One thread to decode and one to encode: the clips are a few frames, for which more
    # threads cost more than they save. ffmpeg's own choice follows the machine's processors,
    # so the stream's bytes varied from machine to machine (on two processors a DVD-sized
    # picture comes out as with one thread); with one they are the same everywhere. Frames,
    # picture size and rate never depended on it.
    cmd = ["ffmpeg", "-nostdin", "-hide_banner", "-v", "error", "-y"]
    if source:
        cmd += ["-threads", "1", "-i", source]
    else:
        cmd += ["-f", "lavfi", "-i", "testsrc=size=%dx%d:rate=%s" % (width, height, rate)]
    cmd += ["-frames:v", str(frames), "-c:v", "mpeg2video", "-b:v", "4M", "-threads", "1",
            "-f", "mpeg2video", output]
    subprocess.run(cmd, check=True)
    return True


def encode_script(script, output):
    frames, width, height, rate = script_frames(native(script))
    return write_stream(native(output, must_exist=False), frames, width, height, rate)


def encode_clip_audio(script, output):
    """The silence of a BlankClip(length=, fps=, audio_rate=) script as MPEG audio, at most
    its first 2 seconds: the tools after it need only some audio, and the tests stay quick."""
    text = " ".join(read_lines(native(script)))
    values = dict(re.findall(r"(\w+)\s*=\s*([0-9.]+)", text))
    if "BlankClip" not in text or "length" not in values:
        raise ValueError("no BlankClip in " + script)
    seconds = min(2.0, int(values["length"]) / float(values.get("fps", "25")))
    rate = values.get("audio_rate", "48000")
    target = native(output, must_exist=False)
    if skipped(target):
        return False
    subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-v", "error", "-y", "-f", "lavfi",
                    "-i", "anullsrc=r=%s:cl=stereo" % rate, "-t", "%.3f" % seconds,
                    "-c:a", "mp2", "-b:a", "192k", "-f", "mp2", target], check=True)
    return True
