#!/usr/bin/env python3
"""Runs Debian's GCC front end, each warning an error, over the translation units of the
default build that use packed structs (libdvdread's IFO and navigation pack types, or any
declared packed in the project), and fails when any is refused or warned about.

The test command builds with clang; the default build (`cmake -S . -B build && cmake --build
build`, scripts/run.sh, a packager's build) uses GCC, which refuses a packed field bound to a
reference where clang takes it. -fsyntax-only parses and checks a unit without making code;
the units are found by their includes, followed through the project's own files. Every unit
of the default build under GCC's front end took longer than the test command's whole build
on two cores, so the rest is left to a full GCC build (README).

Usage: scripts/gcc_syntax_check.py [BUILD_FOLDER]   (default: build/gcc-syntax)
"""
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

PACKED = re.compile(r"#\s*include\s*<dvdread/|__attribute__\s*\(\(\s*(__)?packed|gnu::packed"
                    r"|#\s*pragma\s+pack")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def configure(root: Path, build: Path) -> None:
    env = dict(os.environ, CC="gcc", CXX="g++")
    # The default build's type, named so that the Qt meta-object code below is made for it;
    # no compiler cache in the commands (it keeps no syntax check).
    subprocess.run(["cmake", "-S", str(root), "-B", str(build), "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DVELUNDRA_CCACHE=OFF"],
                   env=env, check=True, stdout=subprocess.DEVNULL)
    # The Qt meta-object code that sources include, made as the build makes it but without
    # the libraries that the build makes first.
    for info in sorted(build.rglob("AutogenInfo.json")):
        subprocess.run(["cmake", "-E", "cmake_autogen", str(info), "RelWithDebInfo"],
                       check=True, stdout=subprocess.DEVNULL)


class Includes:
    """Whether a file, or a project file it includes at any depth, uses packed structs."""

    def __init__(self, root: Path):
        self.roots = [root / "src", root / "tests", root]
        self.root = root
        self.known = {}

    def packed(self, file: Path, seen=None) -> bool:
        file = file.resolve()
        if file in self.known:
            return self.known[file]
        seen = seen or set()
        if file in seen or not file.is_file():
            return False
        seen.add(file)
        text = file.read_text(errors="replace")
        found = bool(PACKED.search(text))
        for name in INCLUDE.findall(text):
            if found:
                break
            for base in [file.parent, *self.roots]:
                candidate = base / name
                if candidate.is_file():
                    found = self.packed(candidate, seen)
                    break
        self.known[file] = found
        return found


def syntax_command(entry: dict) -> list:
    words = shlex.split(entry["command"])
    out = []
    skip = False
    for word in words:
        if skip:
            skip = False
        elif word == "-o":
            skip = True
        elif word != "-c":
            out.append(word)
    return out + ["-fsyntax-only", "-Werror"]


def check(entry: dict):
    result = subprocess.run(syntax_command(entry), cwd=entry["directory"],
                            capture_output=True, text=True)
    said = (result.stdout + result.stderr).strip()
    return entry["file"], result.returncode, said


def main() -> int:
    root = Path(__file__).resolve().parent.parent
    build = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "build" / "gcc-syntax"
    configure(root, build)
    entries = json.loads((build / "compile_commands.json").read_text())
    includes = Includes(root)
    # A precompiled header's own unit is only headers that other units include.
    units = [e for e in entries if not e["file"].endswith("cmake_pch.hxx.cxx")
             and includes.packed(Path(e["directory"]) / e["file"])]
    faults = 0
    with ThreadPoolExecutor(max_workers=len(os.sched_getaffinity(0))) as pool:
        for file, status, said in pool.map(check, units):
            if status != 0 or said:
                faults += 1
                print(f"{file}:\n{said or f'exit status {status}'}\n", flush=True)
    print(f"GCC's front end: {len(units)} translation units with packed structs, "
          f"{faults} refused or warned about")
    return 1 if faults else 0 if units else 1


if __name__ == "__main__":
    sys.exit(main())
