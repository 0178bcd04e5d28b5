# SPDX-License-Identifier: MIT
# Shared by the tests of the configuration window under Wayland compositors: a pointer driven
# from the test, and the checks of the window's corners and of every pop-up. Sourced after
# wayland_common.sh; the test defines shot NAME (a picture of the screen as $work/NAME.png),
# dialog_at W H (where the dialog of that size opened: "x y"), wx wy (the window's place) and
# height (the screen's).

# start_pointer POINTER_DRIVE: a pointer kept connected for the whole test; `pointer` sends it
# one line and waits until it was taken.
start_pointer() {
    mkfifo "$work/pointer"
    "$1" ${width}x${height} <"$work/pointer" >"$work/pointer.log" 2>&1 &
    pids+=($!)
    exec 3>"$work/pointer"
    said=0
}
pointer() {
    echo "$*" >&3
    said=$((said + 1))
    wait_for 5 sh -c "[ \$(grep -c '^ok' '$work/pointer.log') -ge $said ]" ||
        fail "the pointer did not take '$*': $(cat "$work/pointer.log")"
}
click() { pointer move "$1" "$2"; pointer press; pointer release; }

# corners_show BEFORE SHOWN: the mask cuts the window's corners (white at 0..2 of
# config_mask.png), so there the screen shows what was there before the window opened.
corners_show() {
    for corner in "1 1" "$((ww - 2)) 1" "1 $((wh - 2))" "$((ww - 2)) $((wh - 2))"; do
        read -r cx cy <<<"$corner"
        was=$(pixel "$1" $((wx + cx)) $((wy + cy)))
        now=$(pixel "$2" $((wx + cx)) $((wy + cy)))
        [ "$now" = "$was" ] || fail "the corner at $cx,$cy shows $now, not what lies below ($was)"
    done
    [ "$(pixel "$2" $((wx + 10)) $((wy + 10)))" != "$(pixel "$1" $((wx + 10)) $((wy + 10)))" ] ||
        fail "the window does not cover its own pixels"
    echo "its cut corners show what lies below"
}

# popup_under NAME X Y W H [EX EY]: a click on the button at that rectangle of the screen opens
# a pop-up whose top-left corner is the button's bottom-left one, or (EX, EY) where the list
# belongs elsewhere (within 2 pixels). The pop-up is
# what changed on the screen near the button, leaving out the button itself (its look changes
# under the pointer) and the pointer.
popup_under() {
    local name=$1 x=$2 y=$3 w=$4 h=$5 ex=${6:-$2} ey=${7:-$(($3 + $5))}
    local cx=$((x + w / 2)) cy=$((y + h / 2))
    local ax=$(((ex < x ? ex : x) - 150)) ay=$((y + h - 150))
    pointer move $cx $cy  # the pointer where it will be in the next picture too
    sleep 0.2
    shot $name-before
    pointer press
    pointer release
    local box=
    opened() {
        shot $name-open
        box=$(convert "$work/$name-before.png" "$work/$name-open.png" -compose difference -composite \
            -crop 500x450+$ax+$ay +repage -fill black \
            -draw "rectangle $((x - ax)),$((y - ay)) $((x + w - 1 - ax)),$((y + h - 1 - ay))" \
            -draw "rectangle $((cx - ax)),$((cy - ay)) $((cx + 32 - ax)),$((cy + 32 - ay))" \
            -threshold 0 -format '%@' info: 2>/dev/null)
        [ -n "$box" ] && [ "${box%%x*}" -gt 40 ]
    }
    wait_for 5 opened || fail "$name: no pop-up opened"
    local px py
    IFS=+ read -r _ px py <<<"$box"
    px=$((px + ax)) py=$((py + ay))
    local ox=$((px - ex)) oy=$((py - ey))
    [ ${ox#-} -le 2 ] && [ ${oy#-} -le 2 ] ||
        fail "$name: the pop-up opened at $px,$py, not at $ex,$ey (its button at $x,$y ${w}x${h})"
    echo "$name: pop-up at $px,$py (button at $x,$y ${w}x${h})"
    click 5 $((height - 5))  # elsewhere: the pop-up closes
    sleep 0.3
}

# open_dialog W H X Y: clicks (X, Y) and waits for the dialog of that size; its place in dx dy.
open_dialog() {
    shot dialog-before
    click "$3" "$4"
    read -r dx dy < <(dialog_at "$1" "$2")
    [ -n "${dx:-}" ] || fail "no ${1}x$2 dialog opened"
}
# The assignment dialog of G1 (main page at 16,76, G1 at 20,122 in it).
g1() { open_dialog 560 420 $((wx + 16 + 20 + 28)) $((wy + 76 + 122 + 18)); }

# every_popup: the menu, the media functions, the special keys and both lists of macros.
every_popup() {
    popup_under menu $((wx + 1006)) $((wy + 16)) 32 32
    g1
    # The media page (tab at 280,72; pages at 20,112), its drop-down at 30,40 in the page.
    click $((dx + 280 + 63)) $((dy + 72 + 18))
    sleep 0.5
    popup_under media $((dx + 20 + 30)) $((dy + 112 + 40)) 300 36
    # The combination page (tab at 410,72) and its special keys at 30,156 in the page.
    click $((dx + 410 + 63)) $((dy + 72 + 18))
    sleep 0.5
    popup_under special-keys $((dx + 20 + 30)) $((dy + 112 + 156)) 300 36
    click $((dx + 424 + 58)) $((dy + 364 + 18)) # Cancel
    sleep 0.5

    # The macro manager (button at 840,14): a new macro (at 24,152), then the list under the
    # name field (at 28,108, 182x28), opened by the button beside it (at 214,104); OK at 560,504.
    open_dialog 820 560 $((wx + 840 + 75)) $((wy + 14 + 18))
    click $((dx + 24 + 54)) $((dy + 152 + 18))
    sleep 0.3
    popup_under macro-manager-list $((dx + 214)) $((dy + 104)) 36 36 \
        $((dx + 27)) $((dy + 108 + 28 + 1))
    click $((dx + 560 + 58)) $((dy + 504 + 18))
    sleep 0.5
    # G1's macro page (tab at 150,72): the list under its drop-down at 30,40 in the page.
    g1
    click $((dx + 150 + 63)) $((dy + 72 + 18))
    sleep 0.5
    popup_under macro-page-list $((dx + 20 + 30)) $((dy + 112 + 40)) 244 36 \
        $((dx + 20 + 30)) $((dy + 112 + 40 + 36 + 1))
}
