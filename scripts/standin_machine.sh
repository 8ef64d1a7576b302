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

discs=${VELUNDRA_DISCS:-}
if [[ -z $discs || ! -d $discs/$disc_name/VIDEO_TS ]]; then
    discs=$scratch/discs
    echo "Making the test discs with ffmpeg, spumux and dvdauthor ..."
    bash "$root/tests/fixtures/make_discs.sh" "$discs" >"$scratch/make_discs.log" 2>&1 || {
        tail -n 20 "$scratch/make_discs.log" >&2
        exit 1
    }
fi

# The source disc, as the demuxer reads it: wine's drive D:.
source=$scratch/$source_name
rm -rf "$source" "$scratch/output" "$scratch/program" "$scratch/settings" "$scratch/wine"
mkdir -p "$source" "$scratch/wine/dosdevices"
cp -r "$discs/$disc_name/VIDEO_TS" "$source/VIDEO_TS"
ln -s "$source" "$scratch/wine/dosdevices/d:"

# The program folder with the stand-ins where the real programs would be installed.
home=$scratch/program
mkdir -p "$home/new.dvd2avi" "$home/AC3" "$home/SoftEncode" "$scratch/DVD Decrypter"
for name in PgcDemux.exe vobtest.exe QuantDump.exe revpulldown.exe Muxman.exe; do
    ln -s "$standins/$name" "$home/$name"
done
for name in DGIndex.exe dvd2avidg.exe dvd2avirb.exe; do
    ln -s "$standins/DGIndex.exe" "$home/new.dvd2avi/$name"
done
ln -s "$standins/BeSweet.exe" "$home/AC3/BeSweet.exe"
ln -s "$standins/delaycut.exe" "$home/AC3/delaycut.exe"
cp "$pe/version3_5_1_0.exe" "$scratch/DVD Decrypter/DVDDecrypter.exe"
# The stock streams a title set's dummy title is made from (one black frame each), as the
# media fixture makes them.
ffmpeg -nostdin -loglevel error -f lavfi -i "color=c=black:s=720x576:rate=25" -frames:v 1 \
    -target pal-dvd -an -f mpeg2video "$home/PAL.mpv"
ffmpeg -nostdin -loglevel error -f lavfi -i "color=c=black:s=720x480:rate=30000/1001" \
    -frames:v 1 -target ntsc-dvd -an -f mpeg2video "$home/NTSC.mpv"

# Wine's place: the launcher stand-in, but the demuxer's file above only carries its
# version; its stand-in does the work.
cat >"$scratch/launcher" <<EOF
#!/bin/sh
case "\${1##*/}" in
    DVDDecrypter.exe) shift; exec "$standins/DVDDecrypter.exe" "\$@" ;;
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
