#!/usr/bin/env bash
# Runs the announcement windows on a real X server (Xvfb) and looks at them from outside:
# the critical window's title, width, fixed size, stay-on-top state and that it did not take
# the focus. Leaves screenshots of both in SHOT_DIR.
set -euo pipefail
demo=$1
shot_dir=${2:-.}
mkdir -p "$shot_dir"

export DBUS_SESSION_BUS_ADDRESS=disabled:
unset QT_QPA_PLATFORM
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap cleanup EXIT

exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x800x24 -nolisten tcp -noreset -retro &
pids+=($!)
read -r -t 20 number <&"$display_fd"
export DISPLAY=":$number"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Polls until a window with this exact title is viewable; prints its id.
wait_for_window() {
    for _ in $(seq 100); do
        if id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) && [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

"$demo" banners &
pids+=($!)
wait_for_window "Announcement banners" >/dev/null || fail "no banner window"
sleep 0.5
import -window root -crop 440x420+0+0 "$shot_dir/announcements-banners.png"
kill "${pids[-1]}"

focus_before=$(xdotool getwindowfocus 2>/dev/null || echo none)
"$demo" critical &
pids+=($!)
window=$(wait_for_window "Spotlark Announcement") || fail "no critical window"
sleep 0.5

width=$(xwininfo -id "$window" | awk '/^ *Width:/ {print $2}')
height=$(xwininfo -id "$window" | awk '/^ *Height:/ {print $2}')
[ "$width" = 360 ] || fail "width $width, expected 360"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
echo "$hints" | grep -q "program specified minimum size: 360 by $height" || fail "minimum size: $hints"
echo "$hints" | grep -q "program specified maximum size: 360 by $height" || fail "maximum size: $hints"
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "not kept above"
xprop -id "$window" WM_NAME | grep -q '"Spotlark Announcement"' || fail "title"
focus_after=$(xdotool getwindowfocus 2>/dev/null || echo none)
[ "$focus_after" != "$window" ] || fail "the window took the focus"
[ "$focus_after" = "$focus_before" ] || fail "focus moved from $focus_before to $focus_after"

geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
read -r x y <<<"$geometry"
import -window root -crop "$((width + 40))x$((height + 40))+$((x - 20))+$((y - 20))" \
    "$shot_dir/announcements-critical-window.png"
echo "critical window $width x $height at $x,$y; screenshots in $shot_dir"
