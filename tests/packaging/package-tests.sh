#!/usr/bin/env bash
# The packages as people get them: scripts/package.sh makes them twice, and
# the second time must give the same bytes; then the archives are checked
# against their READMEs, the .deb is installed and purged (as root), and the
# Windows installer is run and uninstalled under Wine; the arm64 .deb is
# unpacked and rendered from under QEMU.
# Usage: package-tests.sh LINUX_BUILD_DIR WINDOWS_BUILD_DIR   (needs an X display)
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
tests="$root/tests/packaging"
export QUILLMOOR_BUILD_DIR="$(realpath "$1")" QUILLMOOR_WINDOWS_BUILD_DIR="$(realpath "$2")"
# The Windows build keeps its test programs, as the test command built it.
export QUILLMOOR_WINDOWS_TESTS="${QUILLMOOR_WINDOWS_TESTS:-1}"
dist="$root/dist"
version="$(sed -n 's/^project(Quillmoor VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
files=("quillmoor_${version}_amd64.deb" "Quillmoor-$version-linux-x86_64.tar.gz"
       "quillmoor_${version}_arm64.deb" "Quillmoor-$version-linux-aarch64.tar.gz"
       "Quillmoor-$version-win64.zip" "Quillmoor-$version-win64-setup.exe")

status=0
started=$SECONDS
"$root/scripts/package.sh" > "$QUILLMOOR_BUILD_DIR/package.log" 2>&1 \
    || { cat "$QUILLMOOR_BUILD_DIR/package.log"; echo "FAIL scripts/package.sh"; exit 1; }
echo "==> Packaged in $((SECONDS - started)) s:"
(cd "$dist" && ls -l "${files[@]}" | awk '{ print "    " $5 " bytes  " $9 }')
first="$(cd "$dist" && sha256sum "${files[@]}")"

started=$SECONDS
"$root/scripts/package.sh" > "$QUILLMOOR_BUILD_DIR/package.log" 2>&1 \
    || { cat "$QUILLMOOR_BUILD_DIR/package.log"; echo "FAIL scripts/package.sh, the second time"; exit 1; }
second="$(cd "$dist" && sha256sum "${files[@]}")"
if [ "$first" = "$second" ]; then
    echo "PASS packaged again ($((SECONDS - started)) s): the same bytes in all six files"
else
    echo "FAIL packaged again, other bytes:"
    diff <(echo "$first") <(echo "$second") | sed 's/^/    /'
    status=1
fi

"$tests/archives-test.sh" "$dist" "$version" || status=1
"$tests/deb-test.sh" "$dist/quillmoor_${version}_amd64.deb" "$QUILLMOOR_BUILD_DIR" || status=1
"$tests/installer-test.sh" "$dist/Quillmoor-$version-win64-setup.exe" "$QUILLMOOR_BUILD_DIR" || status=1
"$tests/arm64-deb-test.sh" "$dist/quillmoor_${version}_arm64.deb" "$QUILLMOOR_BUILD_DIR" || status=1
exit "$status"
