#!/usr/bin/env bash
# Builds Quillmoor in Release, installs every format into the per-user folders
# hosts scan (VST3 in ~/.vst3, LV2 in ~/.lv2, CLAP in ~/.clap, the standalone app as
# ~/.local/bin/quillmoor), and renders the built-in demo through the installed
# VST3.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${QUILLMOOR_PACKAGES[@]}"
configure_build
cmake --build "$BUILD_DIR" --target "${QUILLMOOR_RELEASE_TARGETS[@]}" -j "$BUILD_JOBS"

artefacts="$BUILD_DIR/Quillmoor_artefacts/Release"

# install_bundle SOURCE DESTINATION: replaces what an earlier install left.
install_bundle() {
    mkdir -p "$(dirname "$2")"
    rm -rf "$2"
    cp -R "$1" "$2"
}

install_bundle "$artefacts/VST3/Quillmoor.vst3" "$HOME/.vst3/Quillmoor.vst3"
echo "==> Installed the VST3 plug-in: $HOME/.vst3/Quillmoor.vst3"

install_bundle "$BUILD_DIR/dpf/Quillmoor.lv2" "$HOME/.lv2/Quillmoor.lv2"
echo "==> Installed the LV2 plug-in: $HOME/.lv2/Quillmoor.lv2"

mkdir -p "$HOME/.clap"
install -m 755 "$BUILD_DIR/clap/Quillmoor.clap" "$HOME/.clap/Quillmoor.clap"
echo "==> Installed the CLAP plug-in: $HOME/.clap/Quillmoor.clap"

mkdir -p "$HOME/.local/bin"
install -m 755 "$artefacts/Standalone/Quillmoor" "$HOME/.local/bin/quillmoor"
echo "==> Installed the standalone app: $HOME/.local/bin/quillmoor"

demo="$QUILLMOOR_ROOT/demo/quillmoor-demo.wav"
"$BUILD_DIR/tools/quillmoor-render" --plugin "$HOME/.vst3/Quillmoor.vst3" "$demo" > /dev/null
echo "==> Rendered the demo through it: $demo"

# The factory presets are inside the plug-in; nothing is copied. Your own
# presets, and copies of the factory ones an earlier install left, stay there.
echo "==> Your presets go in: ${XDG_CONFIG_HOME:-$HOME/.config}/Tessaly_Works/Presets/Quillmoor"
