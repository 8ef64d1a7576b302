# The machine of a job through the stand-ins, for the scripts that run the real program on
# a test disc (demo.sh, screenshots.sh). Sourced; expects root (the project), build (the
# build folder) and scratch (an empty folder of the caller's), and the source folder's name
# as its argument. Leaves in scratch: the source disc ($source/VIDEO_TS), the program folder
# ($home) with the stand-ins where the real programs would be installed, wine's prefix, the
# launcher, the demuxer's registry values and the user's options; sets standins, source,
# home, settings. A second argument names the test disc (ntsc when none).
source_name=${1:-source}
disc_name=${2:-ntsc}
standins=$root/tests/standins
# The demuxer's version resource: a small Windows program of version 3.5.1.0 that the
# fixture tools make.
pe=$build/tests/pe_fixtures
if [[ ! -f $pe/version3_5_1_0.exe ]]; then
    bash "$root/tests/fixtures/make_pe_fixtures.sh" "$pe" >/dev/null
fi

# The test discs: VELUNDRA_DISCS, else those the build's tests made, else made here.
discs=${VELUNDRA_DISCS:-$build/tests/discs}
if [[ ! -d $discs/$disc_name/VIDEO_TS ]]; then
    discs=$scratch/discs
    echo "Making the test discs with ffmpeg, spumux and dvdauthor ..."
    bash "$root/tests/fixtures/make_discs.sh" "$discs" >"$scratch/make_discs.log" 2>&1 || {
        tail -n 20 "$scratch/make_discs.log" >&2
        exit 1
    }
fi

# The source disc, as the demuxer reads it: wine's drive D:.
source=$scratch/$source_name
rm -rf "$source" "$scratch/output" "$scratch/program" "$scratch/settings" "$scratch/wine" \
    "$scratch/launched.txt"
mkdir -p "$source" "$scratch/wine/dosdevices"
cp -r "$discs/$disc_name/VIDEO_TS" "$source/VIDEO_TS"
ln -s "$source" "$scratch/wine/dosdevices/d:"

# The program folder with the stand-ins where the real programs would be installed: every
# program a job starts from there, from the list the whole-job tests install too.
home=$scratch/program
mkdir -p "$home" "$scratch/DVD Decrypter"
while read -r place standin; do
    [[ -z $place || $place == \#* ]] && continue
    mkdir -p "$(dirname "$home/$place")"
    ln -s "$standins/${standin:-$(basename "$place")}" "$home/$place"
done <"$standins/program_folder.txt"
cp "$pe/version3_5_1_0.exe" "$scratch/DVD Decrypter/DVDDecrypter.exe"
# The stock streams a title set's dummy title is made from (one black frame each), as the
# media fixture makes them.
ffmpeg -nostdin -loglevel error -f lavfi -i "color=c=black:s=720x576:rate=25" -frames:v 1 \
    -target pal-dvd -an -f mpeg2video "$home/PAL.mpv"
ffmpeg -nostdin -loglevel error -f lavfi -i "color=c=black:s=720x480:rate=30000/1001" \
    -frames:v 1 -target ntsc-dvd -an -f mpeg2video "$home/NTSC.mpv"

# Wine's place: the launcher stand-in, but the demuxer's file above only carries its
# version; its stand-in does the work (noted as the launcher stand-in notes what it starts,
# in STANDIN_LAUNCHED when set).
cat >"$scratch/launcher" <<EOF
#!/bin/sh
case "\${1##*/}" in
    DVDDecrypter.exe)
        [ -n "\$STANDIN_LAUNCHED" ] && printf '%s\\n' "\$1" >>"\$STANDIN_LAUNCHED"
        shift
        exec "$standins/DVDDecrypter.exe" "\$@" ;;
esac
exec "$standins/launcher" "\$@"
EOF
chmod +x "$scratch/launcher"
windows() { printf 'Z:%s' "${1//\//\\}"; }
printf 'HKEY_CURRENT_USER\\Software\\DVD Decrypter\tInstallDirectory\tREG_SZ\t%s\n' \
    "$(windows "$scratch/DVD Decrypter")" >"$scratch/wine registry.txt"

# The user's options for a job through the stand-ins: Muxman authors, the assets are kept as
# they are (no encoder), an image is made, the log is on. Callers add their own lines to
# $settings.
mkdir -p "$scratch/settings"
settings=$scratch/settings/current_user.reg
cat >"$settings" <<'EOF'
; Velundra registry: HKEY_CURRENT_USER

[software\Velundra\settings]
"Save_Settings"=dword:00000002
"Muxman"=dword:00000001
"No_ReEncode"=dword:00000001
"MakeISO"=dword:00000001
"LOG_File"=dword:00000001
EOF
