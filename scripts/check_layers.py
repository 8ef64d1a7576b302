#!/usr/bin/env python3
"""Keeps the source folders in their floors: a file may include only from its own folder,
from another folder of its floor (one way only) and from the floors below.

Usage: scripts/check_layers.py [SOURCE_ROOT]   (default: src/ beside this script)
Prints one line per fault, naming the file and line, and exits with 1 when there is any.
"""
import os
import re
import sys

# Bottom to top. This list is the one place the order is written.
FLOORS = [
    ["platform"],
    ["core"],
    ["model"],
    ["formats"],  # stream and file formats that several stages and writers read
    ["reader"],
    ["job"],  # the frame of a job: working folders, recovery log, job state and services
    ["scenarist", "muxman", "subpicture"],  # the writers
    ["pipeline/demux", "pipeline/analysis", "pipeline/audio", "pipeline/video",
     "pipeline/authoring"],  # the stages
    ["pipeline"],  # the run driver
    ["ui/**"],  # the windows, in folders of their own below ui/
    ["app", "locator/**", "frameserver_helper"],  # the programs
]

# "name/**": the folder with every folder below it.
FLOOR_OF = {folder.removesuffix("/**"): level
            for level, folders in enumerate(FLOORS) for folder in folders}
DEEP = {folder.removesuffix("/**") for folders in FLOORS for folder in folders
        if folder.endswith("/**")}
# Longest first, so that "pipeline/demux/x.h" is told from "pipeline/x.h".
FOLDERS = sorted(FLOOR_OF, key=len, reverse=True)
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(path):
    for folder in FOLDERS:
        if path.startswith(folder + "/") and (folder in DEEP or "/" not in path[len(folder) + 1:]):
            return folder
    return None


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "src")
    root = os.path.normpath(root)
    faults = []
    edges = {}  # (from folder, to folder) -> first place seen
    for dirpath, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp", ".c")):
                continue
            path = os.path.join(dirpath, name)
            relative = os.path.relpath(path, root)
            own = folder_of(relative)
            if own is None:
                faults.append(f"{relative}: the folder is in no floor")
                continue
            with open(path, encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = folder_of(match.group(1))
                    if target is None:
                        faults.append(f'{relative}:{number}: includes "{match.group(1)}", '
                                      "which is in no floor")
                    elif FLOOR_OF[target] > FLOOR_OF[own]:
                        faults.append(f'{relative}:{number}: {own} includes "{match.group(1)}" '
                                      f"from the floor above it ({target})")
                    elif target != own:
                        edges.setdefault((own, target), f"{relative}:{number}")
    for (a, b), place in sorted(edges.items()):
        if (b, a) in edges and a < b:
            faults.append(f"{place}: {a} and {b} include each other "
                          f"(and {edges[(b, a)]})")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
