#!/usr/bin/env bash
# Builds everything (plug-in, tests, benchmarks, tools) and runs the whole
# suite through ctest, inside a virtual X display for the editor tests. Then
# cross-builds the Windows x64 module, tools and tests (in build-windows) and runs
# them under Wine against the Linux build, and the ARM64 Linux build (in
# build-arm64), run under QEMU against the x86-64 one. Then builds the suite again with
# clang under AddressSanitizer and UndefinedBehaviorSanitizer (in build-asan)
# and runs it there too, with the fuzz targets, and the thread-stress test
# under ThreadSanitizer (in build-tsan); any sanitizer report fails the run.
# Last it makes the packages twice, installs and removes them.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# zam-plugins puts another vendor's LV2 and CLAP plug-ins in the system
# folders, as on any machine that makes music: the tests must not see them
# (its ZamComp.clap also checks our CLAP test host). lilv-utils, jalv with
# JACK, Qtractor and Ardour are the real hosts the LV2 and the CLAP are tried in.
# liblilv-dev builds the formats benchmark's LV2 host, calf-plugins its peers.
install_packages "${QUILLMOOR_PACKAGES[@]}" "${QUILLMOOR_CHECK_PACKAGES[@]}" xvfb xauth xdotool zam-plugins \
    lilv-utils jalv jackd2 qtractor ardour liblilv-dev calf-plugins
configure_build
cmake --build "$BUILD_DIR" -j "$BUILD_JOBS"

QUILLMOOR_WINDOWS_TESTS=1 QUILLMOOR_WINDOWS_BUILD_DIR="$WINDOWS_BUILD_DIR" "$QUILLMOOR_ROOT/scripts/build-windows.sh"
install_packages "${QUILLMOOR_WINE_PACKAGES[@]}"

SANITIZE_DIR="${QUILLMOOR_SANITIZE_BUILD_DIR:-$QUILLMOOR_ROOT/build-asan}"
THREAD_SANITIZE_DIR="${QUILLMOOR_THREAD_SANITIZE_BUILD_DIR:-$QUILLMOOR_ROOT/build-tsan}"
SUPPRESSIONS="$QUILLMOOR_ROOT/tests/sanitizers"

# Each test process makes its own temporary HOME; this one keeps anything else
# the test runs might write away from the real home too. The builds keep the
# real one: ccache's cache lives there, and every build reuses it.
TEST_HOME="$(mktemp -d)"
trap 'rm -rf "$TEST_HOME"' EXIT
in_test_home() { env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME HOME="$TEST_HOME" "$@"; }

run_suite() {
    (cd "$1" && in_test_home "${WITH_DISPLAY[@]}" ctest --output-on-failure -j "$BUILD_JOBS")
}

# configure_sanitized DIR SANITIZERS: a clang build checked by them. No
# benchmarks there: timings under a sanitizer mean nothing.
configure_sanitized() {
    cmake -S "$QUILLMOOR_ROOT" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DQUILLMOOR_SANITIZE="$2" -DQUILLMOOR_BUILD_BENCHMARKS=OFF
}

run_suite "$BUILD_DIR"

echo "==> The Windows build under Wine, against the Linux build"
in_test_home "${WITH_DISPLAY[@]}" "$QUILLMOOR_ROOT/tests/windows/wine-tests.sh" "$BUILD_DIR" "$WINDOWS_BUILD_DIR"

echo "==> The ARM64 build under QEMU, against the x86-64 build"
QUILLMOOR_ARM64_BUILD_DIR="$ARM64_BUILD_DIR" "$QUILLMOOR_ROOT/scripts/build-arm64.sh"
in_test_home "$QUILLMOOR_ROOT/tests/arm64/qemu-tests.sh" "$BUILD_DIR" "$ARM64_BUILD_DIR"

echo "==> The suite again under AddressSanitizer and UndefinedBehaviorSanitizer, in $SANITIZE_DIR"
configure_sanitized "$SANITIZE_DIR" "address;undefined"
cmake --build "$SANITIZE_DIR" -j "$BUILD_JOBS"

# Every report is fatal and fails the test that caused it.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$SUPPRESSIONS/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$SUPPRESSIONS/ubsan.supp"
run_suite "$SANITIZE_DIR"

echo "==> The thread-stress test under ThreadSanitizer, in $THREAD_SANITIZE_DIR"
# Only the stress test and what it links: every race it can reach is there.
configure_sanitized "$THREAD_SANITIZE_DIR" thread
cmake --build "$THREAD_SANITIZE_DIR" -j "$BUILD_JOBS" --target quillmoor_stress_tests

unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:print_suppressions=1:suppressions=$SUPPRESSIONS/tsan.supp"
(cd "$THREAD_SANITIZE_DIR" && QUILLMOOR_STRESS_SECONDS=20 in_test_home "${WITH_DISPLAY[@]}" \
    ctest --output-on-failure -R '^ThreadStress$')

# ---- Packages -----------------------------------------------------------------
# scripts/package.sh twice (the same bytes), the archives against their
# READMEs, the .deb installed and purged (as root only), the Windows installer
# run and uninstalled under Wine.
echo "==> The packages: made twice, installed and removed (tests/packaging/)"
install_packages "${QUILLMOOR_PACKAGING_PACKAGES[@]}"
"${WITH_DISPLAY[@]}" "$QUILLMOOR_ROOT/tests/packaging/package-tests.sh" "$BUILD_DIR" "$WINDOWS_BUILD_DIR"
