#!/usr/bin/env bash
# JUCE's LV2 build step loads the plug-in on the build machine to write the
# bundle's Turtle files. Run again on a copy of the built bundle with an empty
# HOME, it must write the same files, name the plug-in by its own https URI,
# and leave nothing in HOME.
# Usage: lv2-manifest-test.sh PATH_TO_juce_lv2_helper PATH_TO_Quillmoor.lv2
set -euo pipefail

helper="$1"
bundle="$2"
uri="https://tessaly-works.com/plugins/quillmoor"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/home"
cp -R "$bundle" "$work/Quillmoor.lv2"
rm "$work"/Quillmoor.lv2/*.ttl

env -u DISPLAY HOME="$work/home" XDG_CONFIG_HOME= \
    "$helper" "$work/Quillmoor.lv2/libQuillmoor.so"

# JUCE asks gsettings for the desktop theme whenever an editor is made
# (ui.ttl needs one); where GLib is installed that leaves its dconf cache.
# That is the framework and the desktop, not the plug-in, so it is let be.
left="$(find "$work/home" -mindepth 1 -not -path "$work/home/.cache" -not -path "$work/home/.cache/dconf*")"
[ -z "$left" ] || { echo "writing the manifest left files in HOME:"; echo "$left"; exit 1; }

for ttl in manifest.ttl dsp.ttl ui.ttl; do
    cmp "$bundle/$ttl" "$work/Quillmoor.lv2/$ttl" || { echo "$ttl differs from the built bundle's"; exit 1; }
done

manifest="$bundle/manifest.ttl"
grep -qx "<$uri>" "$manifest" || { echo "manifest.ttl does not name <$uri>:"; cat "$manifest"; exit 1; }
grep -A1 -x "<$uri>" "$manifest" | grep -q "a lv2:Plugin" || { echo "<$uri> is not declared an lv2:Plugin"; exit 1; }
# Every URI is absolute (no <Quillmoor>-style relative identity) but the
# bundle's own files and the maker's links, which are empty by design.
if grep -v -e '^\s*foaf:homepage <> ;$' -e '^\s*foaf:mbox <> ;$' "$bundle"/*.ttl \
        | grep -o '<[^>]*>' | grep -v -e '^<https\?://' -e '^<libQuillmoor.so>$' -e '^<dsp.ttl>$' -e '^<ui.ttl>$'; then
    echo "relative URIs in the bundle's Turtle files"; exit 1
fi
grep -q "^@prefix plug:  <$uri:> .$" "$bundle/dsp.ttl" || { echo "dsp.ttl's parameters are not under $uri"; exit 1; }
