#!/usr/bin/env bash
# Builds everything (plug-in, tests, benchmarks, tools) and runs the whole
# suite through ctest, inside a virtual X display for the editor tests.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${QUILLMOOR_PACKAGES[@]}" xvfb xauth xdotool
configure_build
cmake --build "$BUILD_DIR" -j "$BUILD_JOBS"

# Each test process makes its own temporary HOME; this one keeps anything else
# the run might write away from the real home too.
export HOME="$(mktemp -d)"
trap 'rm -rf "$HOME"' EXIT

cd "$BUILD_DIR"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$BUILD_JOBS"
