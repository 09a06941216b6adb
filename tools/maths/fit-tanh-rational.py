#!/usr/bin/env python3
"""Fits the filter's tanh, x P(x^2) / Q(x^2) with Q(0) = 1, to tanh's relative
error on 0 to an end point, and prints the coefficients as C++ hex doubles
for src/engine/FloatTanh.h.

Lawson's iteration on a linearised least-squares problem, in 40-digit
arithmetic (Debian's python3-mpmath):

    python3 tools/maths/fit-tanh-rational.py [P degree] [Q degree] [end] [points]

The defaults (5 4 9.2 500) give the constants in use, with a largest
relative error of 1.64e-9.
"""
import sys

import mpmath as mp

mp.mp.dps = 40
args = sys.argv[1:] + [None] * 4
pDegree = int(args[0] or 5)
qDegree = int(args[1] or 4)
end = mp.mpf(args[2] or "9.2")
numPoints = int(args[3] or 500)

# Chebyshev points, dense at both ends of the range.
xs = [end * (1 - mp.cos(mp.pi * (i + mp.mpf(1) / 2) / numPoints)) / 2 for i in range(numPoints)]
ts = [mp.tanh(x) for x in xs]


def denominator(q, x):
    z = x * x
    return 1 + sum(c * z ** (k + 1) for k, c in enumerate(q))


def rational(p, q, x):
    z = x * x
    return x * sum(c * z ** k for k, c in enumerate(p)) / denominator(q, x)


weights = [mp.mpf(1)] * numPoints
previousQ = [mp.mpf(1)] * numPoints
best = None

for iteration in range(60):
    # Relative error x P - t Q over t Q, with Q from the last pass, is linear in the unknowns.
    a = mp.matrix(numPoints, pDegree + 1 + qDegree)
    b = mp.matrix(numPoints, 1)
    for i, (x, t) in enumerate(zip(xs, ts)):
        z = x * x
        s = mp.sqrt(weights[i]) / (t * previousQ[i])
        for k in range(pDegree + 1):
            a[i, k] = x * z ** k * s
        for k in range(qDegree):
            a[i, pDegree + 1 + k] = -t * z ** (k + 1) * s
        b[i] = t * s

    solution = mp.qr_solve(a, b)[0]
    p = [solution[k] for k in range(pDegree + 1)]
    q = [solution[pDegree + 1 + k] for k in range(qDegree)]
    errors = [(rational(p, q, x) - t) / t for x, t in zip(xs, ts)]
    worst = max(abs(e) for e in errors)
    if best is None or worst < best[0]:
        best = (worst, p, q)

    previousQ = [denominator(q, x) for x in xs]
    total = sum(w * abs(e) for w, e in zip(weights, errors))
    weights = [w * abs(e) / total * numPoints for w, e in zip(weights, errors)]

worst, p, q = best
# What the code gets: the coefficients rounded to double.
p = [float(c) for c in p]
q = [float(c) for c in q]
fine = [end * i / 50000 for i in range(1, 50001)]
check = max(abs(rational([mp.mpf(c) for c in p], [mp.mpf(c) for c in q], x) / mp.tanh(x) - 1) for x in fine)
print("largest relative error on 0 to %s: %s" % (mp.nstr(end, 6), mp.nstr(check, 4)))
print(", ".join("p%d = %s" % (k, c.hex()) for k, c in enumerate(p)))
print(", ".join("q%d = %s" % (k + 1, c.hex()) for k, c in enumerate(q)))
