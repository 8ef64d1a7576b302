#!/usr/bin/env bash
# A first job for newcomers: rebuilds a small test disc with the real program, offscreen,
# started as an outside front end starts it (the automation switches), every outside
# Windows program replaced by the test suite's stand-ins, and checks that the rebuilt menus
# kept their buttons and that every cell of the disc plays to its end.
#
# Usage: scripts/demo.sh [BUILD_FOLDER]   (default: the build scripts/test.sh makes)
#
# The disc is the test suite's ntsc disc, made by the fixture tools (ffmpeg, spumux,
# dvdauthor): taken from VELUNDRA_DISCS or the build's tests/discs when they hold it, else
# made here. Everything goes to a scratch folder (DEMO_FOLDER when set, else a new one in the
# temporary folder), which is kept.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)

source "$root/scripts/test_build.sh" "${1:-}"
program=$build/src/velundra
if [[ ! -x $program ]]; then
    echo "$0: $program is not built (run scripts/test.sh, or cmake --build $build)" >&2
    exit 1
fi
# Offscreen nobody can press a message box's button: the test suite's window driver, which
# Qt loads into the program, answers each box as its close box would and notes its text.
plugins=$build/tests/qt_plugins
oracle=$build/tests/velundra_dvd_oracle
if [[ ! -f $plugins/generic/libvelundra_ui_driver.so || ! -x $oracle ]]; then
    echo "$0: build the test helpers first: cmake --build $build --target velundra_ui_driver velundra_dvd_oracle" >&2
    exit 1
fi
scratch=${DEMO_FOLDER:-$(mktemp -d "${TMPDIR:-/tmp}/velundra-demo.XXXXXX")}
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
# A named folder is emptied for the new run only when an earlier demo made it.
if [[ -n $(ls -A "$scratch") && ! -f $scratch/.velundra-demo ]]; then
    echo "$0: $scratch is not empty and was not made by this script; name another DEMO_FOLDER" >&2
    exit 1
fi
touch "$scratch/.velundra-demo"

source "$root/scripts/standin_machine.sh" source

# The program closes when the job is done.
echo '"Close"=dword:00000001' >>"$settings"

output=$scratch/output
echo "Rebuilding $source/VIDEO_TS into $output ..."
status=0
(
    cd "$scratch"
    VELUNDRA_HOME=$home VELUNDRA_CONFIG_DIR=$scratch/settings WINEPREFIX=$scratch/wine \
        VELUNDRA_LAUNCHER=$scratch/launcher STANDIN_REGISTRY="$scratch/wine registry.txt" \
        STANDIN_LAUNCHED=$scratch/launched.txt \
        QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH=$plugins QT_QPA_GENERIC_PLUGINS=velundrauidriver \
        VELUNDRA_UI_DRIVER=/dev/null VELUNDRA_UI_BOXES=$scratch/messages.txt \
        timeout "${DEMO_TIMEOUT:-300}" "$program" "/DRIV=\"$source\"" "/PATH=\"$output\"" \
        /THRE=1000 /STAR
) >"$scratch/program.log" 2>&1 || status=$?

disc=$output/FULLDVD/VIDEO_TS
iso=$output/Velundra.iso
if [[ $status -ne 0 || ! -f $disc/VIDEO_TS.IFO || ! -s $iso ]]; then
    echo "The job did not finish (exit $status); its logs are in $output and $scratch" >&2
    exit 1
fi
# The rebuilt disc must open in libdvdread as a player library opens it.
if ! "$oracle" "$disc" >"$scratch/dvdread.txt" 2>&1; then
    echo "libdvdread could not read $disc (see $scratch/dvdread.txt)" >&2
    exit 1
fi
"$oracle" "$source" >"$scratch/dvdread-source.txt"
# A player lets each menu and title cell run to its end: every VOBU must end where its packs
# do and lead to the next.
if ! "$oracle" --vobu-chains "$disc" >"$scratch/vobu-chains.txt" 2>&1; then
    echo "The rebuilt disc's VOBUs do not end where their packs do or do not lead to the next (see $scratch/vobu-chains.txt)" >&2
    exit 1
fi
# Its menus keep their buttons: what libdvdread reads of every menu cell's highlight (the
# buttons with their groups, areas, colours, neighbours and commands) is the source's.
buttons() {
    grep -E '^(vmg|vts\[[0-9]+\])\.menu\.c_adt\.cell\[[0-9]+\]\.nav\.' "$1" | grep -v '\.nv_pck_lbn ='
}
buttons "$scratch/dvdread-source.txt" >"$scratch/buttons-source.txt"
buttons "$scratch/dvdread.txt" >"$scratch/buttons.txt"
commands=$(grep -c '\.cmd =' "$scratch/buttons-source.txt" || true)
if ! diff -u "$scratch/buttons-source.txt" "$scratch/buttons.txt" >"$scratch/buttons.diff"; then
    echo "The rebuilt menus did not keep their buttons as the source has them (see $scratch/buttons.diff)" >&2
    exit 1
fi
if [[ $commands -eq 0 ]]; then
    echo "The source disc has no buttons to compare (see $scratch/dvdread-source.txt)" >&2
    exit 1
fi
# The programs the launcher was asked to start: every one a stand-in.
started=$(sed -e 's#.*[/\\]##' "$scratch/launched.txt" | awk '!seen[$0]++' | paste -sd, - | sed 's/,/, /g')
echo
echo "Done. The rebuilt disc:  $disc  (libdvdread reads it: $scratch/dvdread.txt)"
echo "Its menus kept their buttons: all $commands button commands are the source's."
echo "Every cell of its menus and titles plays to its end: each VOBU leads to the next."
echo "The ISO image:           $iso"
echo "The job's logs:          $output/Velundra.LOG"
echo "What the program said:   $scratch/messages.txt"
echo "Stand-ins from tests/standins took the place of wine (tests/standins/launcher) and of"
echo "every Windows program the job started: $started."
echo "The ISO image was made by the real genisoimage."
