#!/usr/bin/env bash
# The LV2 in Ardour 7, headless (ardour7-lua, the dummy backend): inserted on
# a track, every control reads the value the plug-in plays (a new LV2
# instance's: the parameter defaults); a switch set to a choice and Cutoff
# set read back; the session saved and reopened in a fresh process keeps both.
# Usage: ardour-test.sh FOLDER_HOLDING_Quillmoor.lv2
set -euo pipefail

command -v ardour7-lua > /dev/null || { echo "ardour7-lua is not installed"; exit 77; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME/.lv2"
cp -R "$1/Quillmoor.lv2" "$HOME/.lv2/"
export LV2_PATH="$HOME/.lv2"
session="$work/session"

cat > "$work/make.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
local s = create_session("$session", "quillmoor", 48000)
assert(s, "no session")
local track = s:new_audio_track(2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
local proc = ARDOUR.LuaAPI.new_plugin(s, "https://tessaly-works.com/plugins/quillmoor", ARDOUR.PluginType.LV2, "")
assert(not proc:isnil(), "no plugin")
assert(track:add_processor_by_index(proc, 0, nil, true) == 0, "insert failed")
-- n counts control ports, the latency output first: the table's rows are 1..30.
for n = 1, 30 do print("VALUE", n, ARDOUR.LuaAPI.get_processor_param(proc, n, true)) end
ARDOUR.LuaAPI.set_processor_param(proc, 3, 2)
ARDOUR.LuaAPI.set_processor_param(proc, 1, 1234)
print("SET", ARDOUR.LuaAPI.get_processor_param(proc, 3, true), ARDOUR.LuaAPI.get_processor_param(proc, 1, true))
s:save_state("", false, false, false, false, false)
LUA

cat > "$work/reopen.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
local s = load_session("$session", "quillmoor")
assert(s, "no session")
for r in s:get_routes():iter() do
  local proc = r:nth_plugin(0)
  if not proc:isnil() then
    print("REOPENED", ARDOUR.LuaAPI.get_processor_param(proc, 3, true), ARDOUR.LuaAPI.get_processor_param(proc, 1, true))
  end
end
LUA

made="$(timeout 180 ardour7-lua "$work/make.lua" 2>&1 || true)"
failed=0

# A new instance is the factory start-up sound (the ports' defaults), in the table's order.
defaults=(4200 22 0 5 0 0 16 0 -6 80 0.15 3 0 0 1 3 0 0 50 1 0.12 0 0 0 0 0 0 0 0 0)
for n in $(seq 1 30); do
    value="$(awk -v n="$n" '$1 == "VALUE" && $2 == n { print $3 }' <<< "$made")"
    expected="${defaults[$((n - 1))]}"
    awk -v a="$value" -v b="$expected" 'BEGIN { d = a - b; if (d < 0) d = -d; m = b < 0 ? -b : b; exit !(a != "" && d <= 1e-5 * (m > 1 ? m : 1)) }' \
        || { echo "control $n reads '$value', the plug-in plays $expected"; failed=1; }
done
grep -Eq "^SET[[:space:]]+2.0[[:space:]]+1234.0" <<< "$made" || { echo "setting Filter Type and Cutoff did not read back"; failed=1; }

reopened="$(timeout 180 ardour7-lua "$work/reopen.lua" 2>&1 || true)"
grep -Eq "^REOPENED[[:space:]]+2.0[[:space:]]+1234.0" <<< "$reopened" || { echo "the reopened session lost the values:"; echo "$reopened" | tail -20; failed=1; }

[ "$failed" -eq 0 ] || echo "$made" | tail -40
exit $failed
