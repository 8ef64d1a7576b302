#!/usr/bin/env bash
# Makes the disc of the big job benchmark with ffmpeg, spumux and dvdauthor:
#   make_big_disc.sh FOLDER GIGABYTES
# FOLDER/VIDEO_TS: a PAL disc of about GIGABYTES gigabytes, one title of 30 chapters (one
# clip of test pattern with AC-3 audio at about 7 Mbit/s, played 30 times), a menu in the video
# manager and one in the title set, each with two buttons. FOLDER/made marks it complete.
set -euo pipefail
out=$1
gigabytes=$2
media=$out/media
log=$out/make.log
rm -rf "$out"
mkdir -p "$media"
: >"$log"

run() {
    if ! "$@" >>"$log" 2>&1; then
        echo "$0: failed: $*" >&2
        tail -n 30 "$log" >&2
        exit 1
    fi
}

chapters=30
# The title clip's bytes a second, as ffmpeg multiplexes the test pattern at these rates.
seconds=$(awk -v g="$gigabytes" -v c="$chapters" 'BEGIN { printf "%.2f", g * 1e9 / c / 0.86e6 }')
run ffmpeg -nostdin -hide_banner -y -f lavfi -i "testsrc2=size=720x576:rate=25:duration=$seconds" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$seconds" \
    -target pal-dvd -aspect 4:3 -b:v 8000k -minrate 8000k -maxrate 8000k -bufsize 1835k \
    -c:a ac3 -b:a 192k -ac 2 "$media/title.mpg"

# menu FILE: a second of picture with audio, and a highlight of two buttons.
menu() {
    local file=$1 box
    run ffmpeg -nostdin -hide_banner -y -f lavfi -i "testsrc=size=720x576:rate=25:duration=1" \
        -f lavfi -i "sine=frequency=660:sample_rate=48000:duration=1" \
        -target pal-dvd -aspect 4:3 -b:v 2000k -c:a ac3 -b:a 192k -ac 2 "$file.bg.mpg"
    local inside="between(X,100,299)*between(Y,100,159)+between(X,100,299)*between(Y,200,259)"
    for box in highlight:255:0:0 select:0:255:0; do
        IFS=: read -r name r g b <<<"$box"
        run ffmpeg -nostdin -hide_banner -y -f lavfi -i "color=c=black:s=720x576,format=rgba" \
            -vf "geq=r='$r*($inside)':g='$g*($inside)':b='$b*($inside)':a='255*($inside)'" \
            -frames:v 1 "$file.$name.png"
    done
    cat >"$file.xml" <<XML
<subpictures>
 <stream>
  <spu start="00:00:00.00" force="yes" highlight="$file.highlight.png" select="$file.select.png">
   <button name="b1" x0="100" y0="100" x1="300" y1="160"/>
   <button name="b2" x0="100" y0="200" x1="300" y1="260"/>
  </spu>
 </stream>
</subpictures>
XML
    if ! VIDEO_FORMAT=PAL spumux -v 0 "$file.xml" <"$file.bg.mpg" >"$file" 2>>"$log"; then
        echo "$0: spumux failed for $file" >&2
        exit 1
    fi
}
menu "$media/vmgm.mpg"
menu "$media/vts.mpg"

{
    echo '<dvdauthor format="pal">'
    echo ' <vmgm>'
    echo '  <menus>'
    echo '   <pgc entry="title">'
    echo "    <vob file=\"$media/vmgm.mpg\" pause=\"inf\"/>"
    echo '    <button name="b1">jump title 1;</button>'
    echo '    <button name="b2">jump titleset 1 menu entry root;</button>'
    echo '   </pgc>'
    echo '  </menus>'
    echo ' </vmgm>'
    echo ' <titleset>'
    echo '  <menus>'
    echo '   <pgc entry="root">'
    echo "    <vob file=\"$media/vts.mpg\" pause=\"inf\"/>"
    echo '    <button name="b1">jump title 1 chapter 2;</button>'
    echo '    <button name="b2">jump vmgm menu entry title;</button>'
    echo '   </pgc>'
    echo '  </menus>'
    echo '  <titles>'
    echo '   <pgc>'
    # dvdauthor takes a file named twice once: each chapter names the clip anew.
    for ((k = 1; k <= chapters; k++)); do
        ln -s title.mpg "$media/chapter$k.mpg"
        echo "    <vob file=\"$media/chapter$k.mpg\"/>"
    done
    echo '    <post>call menu entry root;</post>'
    echo '   </pgc>'
    echo '  </titles>'
    echo ' </titleset>'
    echo '</dvdauthor>'
} >"$media/dvdauthor.xml"
VIDEO_FORMAT=PAL run dvdauthor -o "$out" -x "$media/dvdauthor.xml"
rm -rf "$media"
touch "$out/made"
