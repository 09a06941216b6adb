#!/usr/bin/env bash
# The audio path's objects contain no fused multiply-add: disassembles each
# object with OBJDUMP and fails on any instruction of the multiply-add
# families (AArch64's fmadd, fmsub, fnmadd, fnmsub and the vector fmla, fmls
# and their long forms; x86's vfmadd, vfmsub, vfnmadd, vfnmsub), whose single
# rounding gives other last bits than the written multiply and add.
# usage: engine-fused-multiply-add.sh OBJDUMP OBJECT...
set -uo pipefail

objdump_program="$1"
shift

pattern='^v?(fn?m(add|sub)[a-z0-9]*|fml[as][a-z0-9]*|fmaddsub[a-z0-9]*|fmsubadd[a-z0-9]*)$'
status=0
checked=0

for object in "$@"; do
    if [ ! -f "$object" ]; then
        echo "missing object: $object"
        status=1
        continue
    fi
    listing="$("$objdump_program" -d --no-show-raw-insn "$object")" || { echo "$objdump_program failed on $object"; status=1; continue; }
    # The mnemonic is the first word after the address's tab.
    found="$(printf '%s\n' "$listing" | awk -F '\t' 'NF >= 2 { split($2, words, " "); print words[1] }' \
        | grep -E "$pattern" | sort | uniq -c | awk '{ print $2 " (" $1 ")" }' | tr '\n' ' ' || true)"
    instructions="$(printf '%s\n' "$listing" | awk -F '\t' 'NF >= 2' | wc -l)"
    echo "$(basename "$object"): $instructions instructions${found:+, FUSED: $found}"
    [ -n "$found" ] && status=1
    [ "$instructions" -gt 0 ] || { echo "    no instructions found: is $objdump_program the object's objdump?"; status=1; }
    checked=$((checked + 1))
done

[ "$checked" -gt 0 ] || { echo "no objects given"; exit 1; }
exit $status
