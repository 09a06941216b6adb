#!/usr/bin/env bash
# The factory bank compiled into the plug-in is the committed presets/*.qmp.
# Those must be exactly what presets/make-factory-presets.sh makes with the
# built preset tool, so the files, the script and the bank cannot drift apart.
# Usage: factory-presets-test.sh PATH_TO_quillmoor-preset PATH_TO_presets_folder
set -euo pipefail

tool="$1"
presets="$2"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$presets/make-factory-presets.sh" "$tool" "$work/made" > /dev/null

committed="$(cd "$presets" && ls -- *.qmp)"
made="$(cd "$work/made" && ls -- *.qmp)"
if [ "$committed" != "$made" ]; then
    echo "the script makes other files than are committed:"
    diff <(echo "$committed") <(echo "$made") || true
    exit 1
fi

status=0
for file in $committed; do
    cmp "$presets/$file" "$work/made/$file" || { echo "$file differs from what the script makes"; status=1; }
done
exit $status
