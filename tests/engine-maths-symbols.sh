#!/usr/bin/env bash
# The audio path's objects import no maths from the C library: lists the
# undefined symbols of each object with NM and fails on tan, pow, exp, log,
# sin, cos and their relatives, in every float, long double and _finite form.
# usage: engine-maths-symbols.sh NM OBJECT...
set -uo pipefail

nm_program="$1"
shift

pattern='^_*(tan|tanh|atan|atan2|sin|sinh|asin|cos|cosh|acos|sincos|pow|exp|exp2|exp10|expm1|log|log2|log10|log1p|cbrt|hypot)(f|l)?(_finite)?$'
status=0
checked=0

for object in "$@"; do
    if [ ! -f "$object" ]; then
        echo "missing object: $object"
        status=1
        continue
    fi
    symbols="$("$nm_program" -u "$object" | awk '{ print $NF }')" || { echo "$nm_program failed on $object"; status=1; continue; }
    # MinGW's objects may carry a leading underscore or an import prefix.
    found="$(printf '%s\n' "$symbols" | sed -e 's/^__imp_//' -e 's/@.*$//' | grep -E "$pattern" || true)"
    maths="$(printf '%s\n' "$symbols" | sed -e 's/^__imp_//' -e 's/@.*$//' | grep -E '^_*(sqrt|fabs|floor|ceil|fmod|round|trunc|lrint)(f|l)?$' | tr '\n' ' ' || true)"
    echo "$(basename "$object"): ${maths:-no maths imports}${found:+ FORBIDDEN: $(echo $found)}"
    [ -n "$found" ] && status=1
    checked=$((checked + 1))
done

[ "$checked" -gt 0 ] || { echo "no objects given"; exit 1; }
exit $status
