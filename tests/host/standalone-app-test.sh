#!/usr/bin/env bash
# The standalone app on a machine without a sound card: it starts, shows its
# window, keeps running, opens its audio settings, and on Ctrl+C quits
# cleanly with its settings (and the plug-in's state) in the maker folder
# beside Quillmoor.prefs.
# Usage: standalone-app-test.sh PATH_TO_APP   (needs an X display)
set -euo pipefail

app="$1"
[ -n "${DISPLAY:-}" ] || { echo "no X display (run under xvfb-run)"; exit 1; }

home="$(mktemp -d)"
pid=""
cleanup() {
    [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT

windows() { { xdotool search --onlyvisible --name '^Quillmoor$' 2>/dev/null || true; } | wc -l; }

before="$(windows)"
env HOME="$home" XDG_CONFIG_HOME= "$app" > "$home/app.log" 2>&1 &
pid=$!

# Its window, however long a loaded machine takes to show it.
for _ in $(seq 1 600); do
    [ "$(windows)" -gt "$before" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "the app exited before showing a window:"; cat "$home/app.log"; exit 1; }
    sleep 0.1
done
[ "$(windows)" -gt "$before" ] || { echo "no window titled Quillmoor appeared"; exit 1; }

# Audio and message threads keep running for a while with no device.
sleep 2
kill -0 "$pid" 2>/dev/null || { echo "the app died after opening its window:"; cat "$home/app.log"; exit 1; }

# JUCE's "Options" button, left in the title bar, opens a menu whose first
# entry is the audio settings; they open with no device as well.
window="$(xdotool search --onlyvisible --name '^Quillmoor$' | tail -1)"
eval "$(xdotool getwindowgeometry --shell "$window")"
shown="$(windows)"
all() { { xdotool search --onlyvisible --name '.*' 2>/dev/null || true; } | wc -l; }
before_menu="$(all)"
xdotool mousemove $((X + 20)) $((Y + 12)) click 1
for _ in $(seq 1 300); do [ "$(all)" -gt "$before_menu" ] && break; sleep 0.1; done
[ "$(all)" -gt "$before_menu" ] || { echo "the Options button opened no menu"; exit 1; }
xdotool key Return
settings_window() { { xdotool search --onlyvisible --name '^Audio/MIDI Settings$' 2>/dev/null || true; } | wc -l; }
for _ in $(seq 1 300); do [ "$(settings_window)" -gt 0 ] && break; sleep 0.1; done
[ "$(settings_window)" -gt 0 ] || { echo "no Audio/MIDI Settings window after choosing the first Options entry"; exit 1; }
kill -0 "$pid" 2>/dev/null || { echo "the app died opening its audio settings:"; cat "$home/app.log"; exit 1; }
[ "$(windows)" -eq "$shown" ] || { echo "the main window went away"; exit 1; }

kill -INT "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || { echo "the app exited with status $status on Ctrl+C:"; cat "$home/app.log"; exit 1; }

settings="$home/.config/Tessaly_Works/Quillmoor.settings"
[ -f "$settings" ] || { echo "no settings file at $settings; found:"; find "$home" -type f; exit 1; }
grep -q 'name="filterState"' "$settings" || { echo "the settings keep no plug-in state:"; cat "$settings"; exit 1; }
grep -q 'name="audioSetup"\|name="shouldMuteInput"' "$settings" || { echo "the settings keep no audio setup:"; cat "$settings"; exit 1; }
[ ! -e "$home/.config/Quillmoor.settings" ] || { echo "JUCE's default settings file was written too"; exit 1; }

