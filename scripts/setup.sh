#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Velundra need.
# Usage: scripts/setup.sh [--run] [--stress]
#   --run     adds the Windows-program launcher, wine
#   --stress  adds stress-ng, the load of scripts/stress_runner.sh
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    # the compiler cache that makes a second build of unchanged sources nearly free
    ccache
    qt6-base-dev libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libblkid-dev
    # windows of the Windows tools on the X display; Xvfb gives the tests a display of their own
    libxcb1-dev xvfb
    # disc fixtures for the tests, and the reference reader they are checked against;
    # python3 runs the fixtures' stream joiner and the demuxer stand-ins
    ffmpeg dvdauthor libdvdread-dev python3
    # the player's machine that a rebuilt disc's menus are navigated in, every button pressed
    libdvdnav-dev
    # the bitmap resizer's stand-in scales the sub-picture bitmaps
    python3-pil
    # the sources of the Turkish locale that the case-blind comparisons are tested in
    locales
    # the test command's build and the fuzz targets (fuzz/run_fuzz.sh): clang with its
    # sanitizers and libFuzzer, and its linker; clang 16, as the code's std::source_location
    # needs a clang newer than Debian's default 14
    clang-16 libclang-rt-16-dev lld-16
    # our own frame server of the scripts we write reads the streams through libavformat
    libavformat-dev libavcodec-dev libavutil-dev
    # the preview's player converts the decoded pictures to RGB
    libswscale-dev
    # disc images (UDF with ISO 9660) for the volume-label tests
    genisoimage
    # a file system that clones (XFS with reflink), loop-mounted by the title copy's test
    xfsprogs
    # the support archive (libzip) and its mail (libcurl); the tests' loopback mail server
    libzip-dev libcurl4-openssl-dev python3-aiosmtpd openssl
    # SHA-256 of the files the write-back's journal and BACKUP stand for
    nettle-dev
    # small Windows executables made at test time for the version-resource reader, and the
    # frame-server helper run under the launcher
    binutils-mingw-w64-x86-64 gcc-mingw-w64-x86-64
    # the 32-bit one, as most of the outside tools are 32-bit programs
    binutils-mingw-w64-i686 gcc-mingw-w64-i686
)
for option in "$@"; do
    case "$option" in
        --run) packages+=(wine) ;;
        --stress) packages+=(stress-ng) ;;
        *) echo "setup.sh: unknown option $option" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
