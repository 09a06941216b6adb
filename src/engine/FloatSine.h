#pragma once

// sin in float for the sine shaper: sineFloat one sample at a time,
// sineOfProducts for a run of driven samples, four at a time.
//
// Below 1 in magnitude (quiet audio, light drive) a polynomial in float does.
// Above, both subtract the nearest multiple of pi and evaluate a polynomial
// on [-pi/2, pi/2] in double, rounding to float once at the end. The steps
// are plain float and double arithmetic (nothing fused, nothing from the C
// library), so the two agree bit for bit on every input on every x86-64 CPU,
// and results are within one ulp of the true sine. Where the CPU has AVX the
// same operations run four doubles to a register instead of two; that only
// changes the speed.

#include "engine/FloatBits.h"

#include <cstdint>
#include <cstring>

namespace quillmoor
{

namespace floatsine
{
    // sin x = x + x^3 (s1 + s2 x^2 + s3 x^4 + s4 x^6) for |x| < 1, relative
    // error below 2^-26 with the coefficients rounded to float.
    constexpr float s1 = -0x1.555556p-3f;
    constexpr float s2 = 0x1.1110ecp-7f;
    constexpr float s3 = -0x1.9ffe56p-13f;
    constexpr float s4 = 0x1.69b0f8p-19f;
    constexpr std::uint32_t smallLimitBits = 0x3f800000; // 1

    /** sin x for |x| < 1, except that -0 comes out as +0. */
    inline float sineOfSmallUnsigned (float x) noexcept
    {
        const float z = x * x;
        return x + (x * z) * (((s4 * z + s3) * z + s2) * z + s1);
    }

    // Below 2^16 in magnitude n = round(x / pi), taken in float, is off by at
    // most 0.003 before rounding, so |x - n pi| < pi/2 + 0.01. As n < 2^15,
    // n piHi (34 bits) is exact, and so is x - n piHi; piLo carries pi's next
    // bits. piHi is rounded down so that piLo is positive and x = -0 gives -0.
    constexpr std::uint32_t moderateLimitBits = 0x47800000; // 2^16
    constexpr float inversePi = 0x1.45f306p-2f;
    constexpr double piHi = 0x1.921fb544p+1;
    constexpr double piLo = 0x1.0b4611a626331p-33;

    /** Adding and then subtracting 1.5 * 2^23 rounds to the nearest integer,
        which the sum also holds in its lowest bits. */
    constexpr float roundingShift = 0x1.8p23f;

    // sin r = r (1 + c1 r^2 + c2 r^4 + c3 r^6 + c4 r^8) for |r| < pi/2 + 0.01,
    // relative error below 2^-27 (minimax for the relative error).
    constexpr double c1 = -0x1.55554b4574e27p-3;
    constexpr double c2 = 0x1.110ebcd7cf0bep-7;
    constexpr double c3 = -0x1.9f6b95ede401fp-13;
    constexpr double c4 = 0x1.5d7c55e9ab92ep-19;

    /** sin r for |r| < pi/2 + 0.01. Multiplying by r last keeps the sign of zero. */
    inline double sineOfReduced (double r) noexcept
    {
        const double z = r * r;
        return ((((c4 * z + c3) * z + c2) * z + c1) * z + 1.0) * r;
    }

    /** sin x for |x| >= 2^16, infinities and NaN: the reduction takes x / pi
        mod 2 from 128 bits of 1/pi in integer arithmetic. */
    float sineOfLarge (float x) noexcept;

    /** sineOfProducts with two doubles to a register, on any CPU with SSE2. */
    void sineOfProductsTwoWide (const float* in, const float* drive, float* out, int numSamples) noexcept;

    /** sineOfProducts with four doubles to a register; only where cpuHasAvx(). */
    void sineOfProductsFourWide (const float* in, const float* drive, float* out, int numSamples) noexcept;

    /** True when the CPU (and the system) can run AVX instructions. */
    bool cpuHasAvx() noexcept;
}

/** sin of one float. */
inline float sineFloat (float x) noexcept
{
    using namespace floatsine;

    const std::uint32_t bits = bitsOf (x);

    // Here sin x has the sign of x, and OR-ing it in turns +0 into -0.
    if ((bits & 0x7fffffff) < smallLimitBits)
        return fromBits (bitsOf (sineOfSmallUnsigned (x)) | (bits & 0x80000000));

    if ((bits & 0x7fffffff) >= moderateLimitBits)
        return sineOfLarge (x);

    const float t = x * inversePi + roundingShift;
    const double n = (double) (t - roundingShift);
    const double s = sineOfReduced (((double) x - n * piHi) - n * piLo);

    // sin (r + n pi) = (-1)^n sin r.
    return fromBits (bitsOf ((float) s) ^ (bitsOf (t) << 31));
}

/** out[i] = sineFloat (in[i] * drive[i]), the product taken in float as the
    sine shaper does, for a run of samples; in and out may be the same. */
void sineOfProducts (const float* in, const float* drive, float* out, int numSamples) noexcept;

/** sineOfProducts for a left/right pair sharing one drive lane; each input
    may be its own output. */
void sineOfProductsStereo (const float* left, const float* right, const float* drive, float* outLeft, float* outRight,
                           int numSamples) noexcept;

} // namespace quillmoor
