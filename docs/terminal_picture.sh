#!/bin/sh
# Takes the README's picture of the program in a terminal: xterm as a sixel
# terminal on a private X server (tests/xvfb.sh), the title as a sixel picture
# and the main menu as text, side by side, into docs/terminal_picture.png.
#   terminal_picture.sh GIZZARD
set -eu
docs=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY_TAKEN:-}" ]; then
    DISPLAY_TAKEN=1 exec "$docs/../tests/xvfb.sh" "$0" "$@"
fi
program=$(realpath "$1")
dir=$(mktemp -d)
trap 'kill "$term" 2>/dev/null; rm -rf "$dir"' EXIT
xterm -ti vt340 -fa Monospace -fs 11 -bg black -fg grey -geometry 84x27+0+0 -e env -u COLORTERM "$program" --terminal --mute &
term=$!
# Until the terminal shows what is asked for: its window, then each screen drawn whole.
window=""
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$term" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
done
eval "$(xdotool getwindowgeometry --shell "$window")"
shot() {
    last=""
    for _ in $(seq 100); do
        import -silent -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$dir/$1.png"
        now=$(md5sum <"$dir/$1.png")
        [ "$now" = "$last" ] && return
        last=$now
        sleep 0.5
    done
}
shot title
xdotool windowfocus --sync "$window" type x
shot menu
convert "$dir/title.png" "$dir/menu.png" -bordercolor white -border 6 +append "$docs/terminal_picture.png"
echo "drew $docs/terminal_picture.png"
