#!/usr/bin/env bash
# Pictures of every window, for people to look at without running a job by hand: drawn on
# a virtual X display (Xvfb, 1280x1024) as PNG files. The main window is the real program's,
# with a test disc loaded, during a job and after it, every outside Windows program replaced
# by its stand-in from tests/standins; the other windows (each options page, the preview with
# a menu's buttons drawn, the wizard, recovery, matrix editor, support mail, pause window,
# the script editors and the locator's two windows) are opened on the test fixtures.
#
# Usage: scripts/screenshots.sh [BUILD_FOLDER] [OUTPUT_FOLDER]
#   (defaults: the build scripts/test.sh makes, and screenshots in the project's folder)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/test_build.sh" "${1:-}"
out=${2:-$root/screenshots}
program=$build/src/velundra
pictures=$build/tests/velundra_window_pictures
plugins=$build/tests/qt_plugins
discs=$build/tests/discs
media=$build/tests/media
if [[ ! -x $program || ! -x $pictures || ! -f $plugins/generic/libvelundra_ui_driver.so ||
      ! -f $media/media.stamp ]]; then
    echo "$0: build these first: cmake --build $build --target velundra velundra_window_pictures velundra_ui_driver velundra_test_media" >&2
    exit 1
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/velundra-screenshots.XXXXXX")
xvfb=
cleanup() {
    if [[ -n $xvfb ]]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# A display of our own: Xvfb writes its number once it takes connections.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$scratch/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 600); do
    [[ $(cat "$scratch/display") == *[0-9]* ]] && break
    sleep 0.1
done
display=$(tr -dc '0-9' <"$scratch/display")
if [[ -z $display ]]; then
    echo "$0: Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=:$display QT_QPA_PLATFORM=xcb

echo "The windows on the test fixtures ..."
VELUNDRA_DISCS=$discs VELUNDRA_MEDIA=$media "$pictures" "$out"

# The main window: the real program on a test disc in a folder, through the stand-ins.
VELUNDRA_DISCS=$discs
source "$root/scripts/standin_machine.sh" MY_MOVIE
mkdir -p "$scratch/user/Documents" "$scratch/user/.config"
# Menus up to 1000 MB are selected, the working folder goes to the documents folder, and the
# program stays open after the job.
cat >>"$settings" <<'EOF'
"Close"=dword:00000000
"Output_Destination"=dword:00000001
"Threshold"=dword:00000064
EOF
cat >"$scratch/driver" <<EOF
until MainForm Label1 MY_MOVIE
grab MainForm $out/main_window.png
start MainForm go
until MainForm Label5 Authoring
grab MainForm $out/main_window_job.png
until MainForm Label5 Finished
grab MainForm $out/main_window_done.png
close
EOF
echo "The main window before, during and after a job ..."
status=0
(
    cd "$scratch"
    HOME=$scratch/user XDG_CONFIG_HOME=$scratch/user/.config \
        VELUNDRA_HOME=$home VELUNDRA_CONFIG_DIR=$scratch/settings WINEPREFIX=$scratch/wine \
        VELUNDRA_LAUNCHER=$scratch/launcher STANDIN_REGISTRY="$scratch/wine registry.txt" \
        QT_PLUGIN_PATH=$plugins QT_QPA_GENERIC_PLUGINS=velundrauidriver \
        VELUNDRA_UI_DRIVER=$scratch/driver VELUNDRA_UI_BOXES=$scratch/messages.txt \
        timeout 300 "$program" "Folder=$source/VIDEO_TS"
) >"$scratch/program.log" 2>&1 || status=$?
for picture in main_window main_window_job main_window_done; do
    if [[ ! -s $out/$picture.png ]]; then
        echo "$0: no picture of the main window ($picture, exit $status):" >&2
        tail -n 20 "$scratch/program.log" "$scratch/messages.txt" 2>/dev/null >&2 || true
        exit 1
    fi
done
echo "The pictures are in $out:"
ls "$out"
