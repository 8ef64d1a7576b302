#!/usr/bin/python3
"""ffprobe and ffmpeg for the tests (this folder comes first on the tests' PATH; the files
ffprobe and ffmpeg here are links to this one).

What the real tool makes of a file depends only on its arguments and the bytes it reads, and
the tests take the same streams through the tools many times over (every encoder's run of a
disc probes, indexes and encodes the same demuxed streams). So the answer is kept in the
folder VELUNDRA_STANDIN_CACHE, under a hash of the arguments (input and output paths left
out) and of every input file's bytes, and given again from there:
  ffprobe [options] FILE        what it prints
  ffmpeg [options] -i IN ... OUT  the one file it writes, when OUT is its only output
Anything else (no cache folder, several outputs, inputs that are not plain files, a list or
filter that reads further files), and every run that fails, is the real tool's own run.
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

# ffmpeg options that take no value; every other option takes one.
FLAGS = {"-y", "-n", "-nostdin", "-hide_banner", "-stats", "-nostats", "-vn", "-an", "-sn",
         "-dn", "-shortest", "-copyts", "-re", "-report"}
# Arguments through which ffmpeg reads files the hash would not see.
UNSEEN = ("concat", "movie=", "amovie=", "subtitles=", "-filter_script", "-attach", "-pass",
          "-vstats", "-progress", "pipe:")


def real_tool(name):
    here = os.path.dirname(os.path.realpath(__file__))
    path = os.pathsep.join(p for p in os.environ.get("PATH", "").split(os.pathsep)
                           if p and os.path.realpath(p) != here)
    found = shutil.which(name, path=path)
    if found is None:
        sys.stderr.write("%s: not found\n" % name)
        sys.exit(127)
    return found


def hash_file(h, path):
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)


def keep(cache, key, source):
    """Puts a copy of source in the cache under key, whole or not at all."""
    os.makedirs(cache, exist_ok=True)
    fd, temporary = tempfile.mkstemp(dir=cache)
    os.close(fd)
    shutil.copyfile(source, temporary)
    os.replace(temporary, os.path.join(cache, key))


def probe(real, args, cache):
    if not args or not os.path.isfile(args[-1]):
        os.execv(real, [real] + args)
    h = hashlib.sha256(b"ffprobe\0" + "\0".join(args[:-1]).encode())
    hash_file(h, args[-1])
    entry = os.path.join(cache, "ffprobe-" + h.hexdigest())
    if not os.path.exists(entry):
        result = subprocess.run([real] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        sys.stderr.buffer.write(result.stderr)
        sys.stdout.buffer.write(result.stdout)
        if result.returncode == 0:
            with tempfile.NamedTemporaryFile(dir=cache, delete=False) as f:
                f.write(result.stdout)
            os.replace(f.name, entry)
        return result.returncode
    with open(entry, "rb") as f:
        sys.stdout.buffer.write(f.read())
    return 0


def convert(real, args, cache):
    """ffmpeg: the key of a run with one output and plain-file inputs, or None."""
    if any(u in a for a in args for u in UNSEEN):
        return None
    inputs, positional, parts = [], [], []
    k = 0
    while k < len(args):
        a = args[k]
        if a in FLAGS:
            parts.append(a)
        elif a == "-i" and k + 1 < len(args):
            source = args[k + 1]
            if source == "-":
                return None
            if os.path.exists(source):
                if not os.path.isfile(source):
                    return None
                inputs.append(source)
                parts += [a, "<input %d>" % len(inputs)]
            else:
                parts += [a, source]  # a device or filter source such as testsrc=...
            k += 1
        elif a.startswith("-") and len(a) > 1 and k + 1 < len(args):
            parts += [a, args[k + 1]]
            k += 1
        else:
            positional.append(a)
            parts.append("<output>")
        k += 1
    if len(positional) != 1 or positional[0] != args[-1] or positional[0] == "-":
        return None
    h = hashlib.sha256(b"ffmpeg\0" + "\0".join(parts).encode())
    for source in inputs:
        hash_file(h, source)
        h.update(b"\1")
    return "ffmpeg-" + h.hexdigest() + os.path.splitext(args[-1])[1]


def main():
    name = os.path.basename(sys.argv[0])
    args = sys.argv[1:]
    real = real_tool(name)
    cache = os.environ.get("VELUNDRA_STANDIN_CACHE", "")
    if not cache:
        os.execv(real, [real] + args)
    os.makedirs(cache, exist_ok=True)
    if name == "ffprobe":
        return probe(real, args, cache)
    key = convert(real, args, cache)
    if key is None:
        os.execv(real, [real] + args)
    entry = os.path.join(cache, key)
    output = args[-1]
    if os.path.exists(entry):
        shutil.copyfile(entry, output)
        return 0
    status = subprocess.run([real] + args).returncode
    if status == 0 and os.path.isfile(output):
        keep(cache, key, output)
    return status


if __name__ == "__main__":
    sys.exit(main())
