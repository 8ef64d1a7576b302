"""The work of the SoftEncode stand-in (Sftencdd.exe hands its arguments over):

  Sftencdd.exe -A -P INI -o OUT -L IN -R IN [-CIN -lIN -rIN -eIN] -N

INI is SoftEncode's settings file ([Parameters] with DataRate in kbit/s, CodeMode 2 for 2/0 or
7 for 3/2, UseLFE On or Off; CR LF lines); IN is a WAV (anything ffmpeg decodes is taken), OUT
the AC3 file to write, all as the Windows tool sees them. OUT is AC3 at DataRate with the
channels of CodeMode and UseLFE at 48 kHz. A missing INI or IN, a DataRate that AC3 has not
got or another CodeMode writes nothing and exits 2; see audio_tools.py for the switches from
the environment.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
import audio_tools as at  # noqa: E402

NAME = "SoftEncode"
LAYOUTS = {("2", "Off"): "stereo", ("2", "On"): "2.1", ("7", "Off"): "5.0(side)",
           ("7", "On"): "5.1(side)"}


def read_ini(path):
    values = {}
    with open(path, "rb") as f:
        for line in f.read().decode("cp1252").split("\r\n"):
            key, sep, value = line.partition("=")
            if sep:
                values[key] = value
    return values


def main(args):
    at.note_and_check_failure(NAME, args)
    named = {}
    i = 0
    while i < len(args):
        if args[i] in ("-P", "-o", "-L", "-R") and i + 1 < len(args):
            named[args[i]] = args[i + 1]
            i += 2
        else:
            i += 1
    for switch in ("-P", "-o", "-L"):
        if switch not in named:
            at.refuse(NAME, switch + " is missing")
    ini = at.native_path(named["-P"])
    source = at.native_path(named["-L"])
    target = at.native_path(named["-o"], must_exist=False)
    if ini is None or source is None or target is None:
        at.refuse(NAME, "a file is missing")
    values = read_ini(ini)
    try:
        rate = int(values.get("DataRate", ""))
    except ValueError:
        at.refuse(NAME, "no DataRate")
    layout = LAYOUTS.get((values.get("CodeMode"), values.get("UseLFE")))
    if rate not in at.AC3_RATES or layout is None:
        at.refuse(NAME, "settings it cannot encode")
    temp = target + ".part"
    at.ffmpeg(["-i", source, "-vn", "-af", "aformat=channel_layouts=" + layout, "-ar", "48000",
               "-c:a", "ac3", "-b:a", "%dk" % rate, "-f", "ac3", temp])
    os.replace(temp, target)


if __name__ == "__main__":
    main(sys.argv[1:])
