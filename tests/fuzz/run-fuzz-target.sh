#!/usr/bin/env bash
# Runs one fuzz target for a fixed number of inputs, starting from its
# committed seeds. New inputs it finds go to a scratch corpus in the build
# folder (the committed seeds stay as they are); a crash, leak, timeout or
# sanitizer report fails the test and leaves the input beside them.
# Usage: run-fuzz-target.sh TARGET SEED_DIR RUNS WORK_DIR
set -euo pipefail

target="$1" seeds="$2" runs="$3" work="$4"

rm -rf "$work/corpus"
mkdir -p "$work/corpus" "$work/artifacts"

start=$SECONDS
"$target" -runs="$runs" -seed=1 -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds"
echo "$(basename "$target"): $runs inputs in $((SECONDS - start)) s," \
     "$(find "$work/corpus" -type f | wc -l) new corpus entries"
