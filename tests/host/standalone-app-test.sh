#!/usr/bin/env bash
# The standalone app on a machine without a sound card: it starts, shows its
# window, keeps running and opens its audio settings. Ended the ways a desktop
# or a terminal ends it (SIGINT with its settings open, SIGTERM, SIGHUP), it
# quits cleanly, as through its close button, with its settings and the
# plug-in's state in the maker folder beside Quillmoor.prefs; started again,
# it comes back with that state and saves the same.
# Usage: standalone-app-test.sh PATH_TO_APP   (needs an X display)
set -euo pipefail

app="$1"
[ -n "${DISPLAY:-}" ] || { echo "no X display (run under xvfb-run)"; exit 1; }

work="$(mktemp -d)"
pid=""
cleanup() {
    [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The app's own windows only: other tests open and close windows of the same
# name on the same display meanwhile.
# app_windows NAME: the app's own visible windows of that name. xdotool
# gives up with an X error when some other window goes while it looks, and
# then looks again.
app_windows() {
    local found errors
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        errors="$(mktemp)"
        found="$(xdotool search --all --onlyvisible --pid "${pid:-0}" --name "$1" 2> "$errors" || true)"
        if ! grep -q 'X Error' "$errors"; then
            rm -f "$errors"
            [ -z "$found" ] || echo "$found"
            return 0
        fi
        rm -f "$errors"
        sleep 0.05
    done
}
windows() { app_windows '^Quillmoor$' | wc -l; }

# app_window_geometry: X, Y, WIDTH and HEIGHT of the app's own main window.
# xdotool fails on a window that goes while it looks, so it looks again.
app_window_geometry() {
    local window geometry
    for _ in $(seq 1 50); do
        window="$(app_windows '^Quillmoor$' | tail -1)"
        if [ -n "$window" ] && geometry="$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)"; then
            eval "$geometry"
            return 0
        fi
        sleep 0.1
    done
    fail "the app's window could not be found"
}
fail() { echo "$1"; [ -z "${2:-}" ] || cat "$2"; exit 1; }

# start_app HOME: runs the app with that HOME until its window shows and it
# has kept running for a while with no audio device.
start_app() {
    local home="$1" before
    mkdir -p "$home"
    before=0 # a new process has no windows yet
    env HOME="$home" XDG_CONFIG_HOME= "$app" > "$home/app.log" 2>&1 &
    pid=$!
    # Its window, however long a loaded machine takes to show it.
    local shown=no
    for _ in $(seq 1 600); do
        [ "$(windows)" -gt "$before" ] && shown=yes && break
        kill -0 "$pid" 2>/dev/null || fail "the app exited before showing a window:" "$home/app.log"
        sleep 0.1
    done
    [ "$shown" = yes ] || fail "no window titled Quillmoor appeared"
    sleep 2
    kill -0 "$pid" 2>/dev/null || fail "the app died after opening its window:" "$home/app.log"
}

# open_audio_settings: JUCE's "Options" button, left in the title bar, opens
# a menu whose first entry is the audio settings; they open with no device.
open_audio_settings() {
    local home="$1" window shown before_menu
    app_window_geometry
    shown="$(windows)"
    all() { app_windows '.*' | wc -l; }
    before_menu="$(all)"
    xdotool mousemove $((X + 20)) $((Y + 12)) click 1
    for _ in $(seq 1 300); do [ "$(all)" -gt "$before_menu" ] && break; sleep 0.1; done
    [ "$(all)" -gt "$before_menu" ] || fail "the Options button opened no menu"
    xdotool key Return
    settings_window() { app_windows '^Audio/MIDI Settings$' | wc -l; }
    for _ in $(seq 1 300); do [ "$(settings_window)" -gt 0 ] && break; sleep 0.1; done
    [ "$(settings_window)" -gt 0 ] || fail "no Audio/MIDI Settings window after choosing the first Options entry"
    kill -0 "$pid" 2>/dev/null || fail "the app died opening its audio settings:" "$home/app.log"
    [ "$(windows)" -eq "$shown" ] || fail "the main window went away"
}

# end_app HOME HOW: ends the app by its close button (HOW = close) or by
# the signal HOW (TERM, ...); it quits with status 0 and leaves its settings.
end_app() {
    local home="$1" how="$2" status=0
    if [ "$how" = close ]; then
        # The close button, right in JUCE's own title bar.
        local window
        app_window_geometry
        xdotool mousemove $((X + WIDTH - 14)) $((Y + 12)) click 1
    else
        kill "-$how" "$pid"
    fi
    for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && fail "$how: the app was still running 30 s later:" "$home/app.log"
    wait "$pid" || status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "$how: the app exited with status $status:" "$home/app.log"

    local settings="$home/.config/Tessaly_Works/Quillmoor.settings"
    [ -f "$settings" ] || { echo "$how: no settings file at $settings; found:"; find "$home" -type f; exit 1; }
    grep -q 'name="filterState"' "$settings" || fail "$how: the settings keep no plug-in state:" "$settings"
    grep -q 'name="audioSetup"\|name="shouldMuteInput"' "$settings" || fail "$how: the settings keep no audio setup:" "$settings"
    [ ! -e "$home/.config/Quillmoor.settings" ] || fail "$how: JUCE's default settings file was written too"
    if [ -n "${closed_keys:-}" ] && [ "$(saved_keys "$home")" != "$closed_keys" ]; then
        fail "$how: the settings keep other entries than after the close button: $(saved_keys "$home" | tr '\n' ' ')"
    fi
    echo "$how: quit with status 0, settings and plug-in state saved"
}

settings_file() { echo "$1/.config/Tessaly_Works/Quillmoor.settings"; }
saved_keys() { grep -o 'name="[^"]*"' "$(settings_file "$1")" | sort; }
plugin_state() { grep -o 'name="filterState" val="[^"]*"' "$(settings_file "$1")"; }

# The close button first: what it saves is what every other way must save.
closed_keys=""
start_app "$work/close"
end_app "$work/close" close
closed_keys="$(saved_keys "$work/close")"

# Ctrl+C, with the audio settings dialog open.
start_app "$work/int"
open_audio_settings "$work/int"
end_app "$work/int" INT

start_app "$work/term"
end_app "$work/term" TERM

# nohup starts a program with SIGHUP ignored, and the app keeps it so.
if grep -q '^SigIgn:' /proc/self/status && (( 0x$(awk '/^SigIgn:/ { print $2 }' /proc/self/status) & (1 << 0) )); then
    echo "SIGHUP is ignored where this test runs (nohup?): the app keeps it ignored, that case is left out"
else
    start_app "$work/hup"
    end_app "$work/hup" HUP
fi

# The state saved on SIGTERM is the one the next start comes back with.
saved="$(plugin_state "$work/term")"
start_app "$work/term"
end_app "$work/term" TERM
[ "$(plugin_state "$work/term")" = "$saved" ] || fail "started again, the app saved another plug-in state than the one it was ended with"
echo "started again: the plug-in state it was ended with came back and was saved unchanged"
