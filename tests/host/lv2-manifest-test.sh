#!/usr/bin/env bash
# DPF's generator loads the LV2 module on the build machine to write the
# bundle's Turtle files. Run again on a copy of the built bundle with an empty
# HOME, it must write the same files, name the plug-in by its own https URI,
# and leave nothing in HOME.
# Usage: lv2-manifest-test.sh PATH_TO_lv2_ttl_generator PATH_TO_Quillmoor.lv2
set -euo pipefail

generator="$1"
bundle="$2"
uri="https://tessaly-works.com/plugins/quillmoor"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/home"
cp -R "$bundle" "$work/Quillmoor.lv2"
rm "$work"/Quillmoor.lv2/*.ttl

(cd "$work/Quillmoor.lv2" && env -u DISPLAY HOME="$work/home" XDG_CONFIG_HOME= \
    "$generator" "$work/Quillmoor.lv2/Quillmoor.so" > /dev/null)
# The build's step after the generator: what DPF cannot say in the Turtle.
cmake -DBUNDLE="$work/Quillmoor.lv2" -P "$(dirname "${BASH_SOURCE[0]}")/../../src/plugin/dpf/Lv2Turtle.cmake"

left="$(find "$work/home" -mindepth 1)"
[ -z "$left" ] || { echo "writing the manifest left files in HOME:"; echo "$left"; exit 1; }

for ttl in manifest.ttl Quillmoor.ttl; do
    cmp "$bundle/$ttl" "$work/Quillmoor.lv2/$ttl" || { echo "$ttl differs from the built bundle's"; exit 1; }
done

manifest="$bundle/manifest.ttl"
grep -q "^<$uri>$" "$manifest" || { echo "manifest.ttl does not name <$uri>:"; cat "$manifest"; exit 1; }
grep -A1 "^<$uri>$" "$manifest" | grep -q "a lv2:Plugin" || { echo "<$uri> is not declared an lv2:Plugin"; exit 1; }
