#!/usr/bin/python3
"""Stands in for wine in the job benchmark: outside programs that only leave their output
files, so that what the benchmark measures is the program's own work.

It works in two modes (REPLAY_MODE), over a recording folder (REPLAY_DIR):

  record   starts the program through the launcher named by REPLAY_LAUNCHER (the tests'
           launcher stand-in, which runs the stand-ins doing the real media work) and
           notes, as start k of the job (counted from 1), the program's file name, what it
           wrote to standard output and standard error, its exit code, every file it made or
           changed below the folders of REPLAY_ROOTS (separated by ":") and every file it
           removed there: REPLAY_DIR/k/program, stdout, stderr, code, deleted, files/<root
           number>/<path in that root>.
  replay   does start k again from the recording, without starting anything: the files are
           put back, the removed ones removed, the output written and the code returned. A
           start that is not the program recorded as start k ends with code 99 and says so,
           for a job that took another course than the recorded one. The replay is done by
           replay_launcher.cpp (the launcher the benchmarks name), which hands a recording to
           this script: an interpreter's start-up would weigh on every replayed program.

The start count lives in REPLAY_DIR/count. The roots must be the same paths in both modes:
files the programs write hold paths.
"""
import os
import shutil
import subprocess
import sys


def roots():
    return [r for r in os.environ.get("REPLAY_ROOTS", "").split(":") if r]


def snapshot(root):
    files = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            try:
                st = os.lstat(path)
            except OSError:
                continue
            files[os.path.relpath(path, root)] = (st.st_size, st.st_mtime_ns, st.st_ino)
    return files


def next_start(recording):
    counter = os.path.join(recording, "count")
    count = 1
    if os.path.exists(counter):
        with open(counter) as f:
            count = int(f.read().strip() or "0") + 1
    with open(counter + ".partial", "w") as f:
        f.write(str(count))
    os.replace(counter + ".partial", counter)
    return count


def record(start, program, args):
    before = [snapshot(r) for r in roots()]
    done = subprocess.run([os.environ["REPLAY_LAUNCHER"], program] + args,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    os.makedirs(start, exist_ok=True)
    deleted = []
    for n, root in enumerate(roots()):
        after = snapshot(root)
        for path, stamp in after.items():
            if before[n].get(path) != stamp:
                target = os.path.join(start, "files", str(n), path)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                shutil.copy2(os.path.join(root, path), target, follow_symlinks=False)
        deleted += [f"{n}\t{path}" for path in before[n] if path not in after]
    for name, data in (("stdout", done.stdout), ("stderr", done.stderr)):
        with open(os.path.join(start, name), "wb") as f:
            f.write(data)
    for name, text in (("program", os.path.basename(program)), ("code", str(done.returncode)),
                       ("deleted", "\n".join(deleted))):
        with open(os.path.join(start, name), "w") as f:
            f.write(text)
    sys.stdout.buffer.write(done.stdout)
    sys.stderr.buffer.write(done.stderr)
    return done.returncode


def main():
    recording = os.environ["REPLAY_DIR"]
    start = os.path.join(recording, str(next_start(recording)))
    if os.environ.get("REPLAY_MODE") != "record":
        print("replay_launcher.py records only; replay_launcher.cpp replays", file=sys.stderr)
        return 98
    return record(start, sys.argv[1], sys.argv[2:])


if __name__ == "__main__":
    sys.exit(main())
