#!/usr/bin/env bash
# Builds Quillmoor in Release, installs Quillmoor.vst3 into ~/.vst3 and
# renders the built-in demo through the installed plug-in.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${QUILLMOOR_PACKAGES[@]}"
configure_build
cmake --build "$BUILD_DIR" --target Quillmoor_VST3 quillmoor-render -j "$BUILD_JOBS"

bundle="$BUILD_DIR/Quillmoor_artefacts/Release/VST3/Quillmoor.vst3"
dest="$HOME/.vst3/Quillmoor.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$dest"
cp -R "$bundle" "$dest"
echo "==> Installed the plug-in: $dest"

demo="$QUILLMOOR_ROOT/demo/quillmoor-demo.wav"
"$BUILD_DIR/tools/quillmoor-render" --plugin "$dest" "$demo" > /dev/null
echo "==> Rendered the demo through it: $demo"

# Factory presets go into the user's preset folder; files already there stay untouched.
presets="${XDG_CONFIG_HOME:-$HOME/.config}/Tessaly_Works/Presets/Quillmoor"
mkdir -p "$presets"
for preset in "$QUILLMOOR_ROOT"/presets/*.qmp; do
    [ -e "$presets/$(basename "$preset")" ] || cp "$preset" "$presets/"
done
echo "==> Factory presets are in: $presets"
