# Sourced by the package tests: `check NAME COMMAND...` runs one check, prints
# PASS or FAIL (with the command's output), and counts it. Needs $work.
passed=0
failed=0
check() {
    local name="$1"
    shift
    if "$@" > "$work/check.log" 2>&1; then
        passed=$((passed + 1))
        echo "PASS $name"
    else
        failed=$((failed + 1))
        echo "FAIL $name"
        sed 's/^/    /' "$work/check.log"
    fi
}
