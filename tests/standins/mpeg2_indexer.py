"""Stands in for the MPEG-2 indexers (DVD2AVI's builds dvd2avidg.exe and dvd2avirb.exe, and
DGIndex.exe) indexing one elementary stream.

Command line, exactly: -IA=1 -FO=0 [-Cs=2] -YR=1 -TN=1 -IF=[input] -DRC=0 -OF=[output] -exit
(-Cs=2 for the DVD2AVI builds, never for DGIndex). Paths come as the tool sees them (Z:\\...
under the launcher). It reads the stream's pictures with ffprobe and writes
  output.d2v  a DGIndex project: the format line, "1", the input path as given, settings
              lines up to Field_Operation=0 (line 12) and Frame_Rate=<rate x 1000> (line 13),
              then picture lines of six fields and one flag token per picture (digit 2 = top
              field first, + 1 = repeat first field), "ff" after the last
  output.log  D2V Frames=<pictures>, TFF Frames=<top field first pictures>,
              PERcent FILM=<100 for a stream coded at 23.976, else 0>
An input that is missing or that ffprobe cannot read writes nothing and ends with code 1;
anything else unknown ends with code 2.
Switches from the environment: STANDIN_INDEX_CALLS names a file that gets one line per run
(program|arg|arg...); STANDIN_INDEX_FAIL=nolog leaves the log out, =all writes nothing;
STANDIN_INDEX_FRAMES replaces the picture count written to the log.
"""
import os
import subprocess
import sys


def native(path):
    if len(path) > 2 and path[1] == ":" and path[0] in "zZ":
        return path[2:].replace("\\", "/")
    return path


def pictures(stream):
    result = subprocess.run(
        ["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
         "frame=top_field_first,repeat_pict:stream=r_frame_rate", "-of", "csv=p=0", stream],
        capture_output=True, text=True)
    if result.returncode != 0:
        return None, None
    flags = []
    rate = None
    for line in result.stdout.splitlines():
        fields = [f for f in line.split(",") if f != "" and f != "side_data"]
        if len(fields) == 1 and "/" in fields[0]:
            rate = fields[0]
        elif len(fields) >= 2:
            flags.append(2 * int(fields[0]) + (1 if int(fields[1]) > 0 else 0))
    return flags, rate


def main(program, args):
    calls = os.environ.get("STANDIN_INDEX_CALLS")
    if calls:
        with open(calls, "a") as f:
            f.write("|".join([program] + args) + "\n")
    dgindex = program.lower() == "dgindex.exe"
    head = ["-IA=1", "-FO=0"] + ([] if dgindex else ["-Cs=2"]) + ["-YR=1", "-TN=1"]
    if (len(args) != len(head) + 4 or args[:len(head)] != head
            or not args[len(head)].startswith("-IF=[") or not args[len(head)].endswith("]")
            or args[len(head) + 1] != "-DRC=0"
            or not args[len(head) + 2].startswith("-OF=[") or not args[len(head) + 2].endswith("]")
            or args[len(head) + 3] != "-exit"):
        print(program + ": unexpected command line: " + " ".join(args), file=sys.stderr)
        return 2
    given = args[len(head)][5:-1]
    output = native(args[len(head) + 2][5:-1])
    stream = native(given)
    if not os.path.isfile(stream):
        return 1
    flags, rate = pictures(stream)
    if flags is None or rate is None:
        return 1
    fail = os.environ.get("STANDIN_INDEX_FAIL", "")
    if fail == "all":
        return 0
    num, den = (int(x) for x in rate.split("/"))
    thousandfold = round(num * 1000 / den)
    lines = ["DGIndexProjectFile16", "1", given, "", "Stream_Type=0", "MPEG_Type=2",
             "iDCT_Algorithm=5", "YUVRGB_Scale=1", "Luminance_Filter=0,0", "Clipping=0,0,0,0",
             "Aspect_Ratio=4:3", "Picture_Size=720x576", "Field_Operation=0",
             "Frame_Rate=%d (%d/%d)" % (thousandfold, num, den)]
    for start in range(0, len(flags), 12):
        group = flags[start:start + 12]
        lines.append("900 5 0 %d 0 0 %s" % (start * 2048, " ".join(str(f) for f in group)))
    if flags:
        lines[-1] += " ff"
    with open(output + ".d2v", "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")
    if fail != "nolog":
        count = os.environ.get("STANDIN_INDEX_FRAMES", str(len(flags)))
        film = 100 if (num, den) == (24000, 1001) else 0
        tff = sum(1 for f in flags if f & 2)
        with open(output + ".log", "w", newline="") as f:
            f.write("D2V Frames=%s\r\nTFF Frames=%d\r\nPERcent FILM=%d\r\n" % (count, tff, film))
    return 0
