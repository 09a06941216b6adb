#pragma once

// tanh in float for the filter's feedback path: tanhFloat one sample at a
// time, tanhLowPair for the two channels that ride in one register, and
// tanhOfFour four at a time.
//
// Every sample of every channel waits on a tanh inside the filter's loop, so
// its latency sets the engine's speed. So it is a single short chain with no
// branch inside the vector forms: x P(x^2) / Q(x^2) in double, a [11/8]
// rational fitted to tanh's relative error on 0 to 9.2 (below 1.7e-9), then
// rounded to float (tools/maths/fit-tanh-rational.py makes the constants).
// Double leaves the rounding of every step far below float's, so the result
// is within 1 ulp of the true tanh. From 9.125 up tanh rounds to 1 in float,
// and the rational is not asked at all.
//
// The scalar and vector forms take the same operations in the same order,
// plain IEEE arithmetic with nothing fused and nothing from the C library, so
// they agree bit for bit on every input and on every x86-64 CPU, whatever the
// C library; that matters, as the quantiser turns a one-ulp difference into a
// whole step.

#include "engine/FloatBits.h"

#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #define QUILLMOOR_FLOAT_TANH_SSE2 1
 #include <emmintrin.h>
 #if defined(__SSE4_1__)
  #include <smmintrin.h>
 #endif
#else
 #define QUILLMOOR_FLOAT_TANH_SSE2 0
#endif

namespace quillmoor
{

namespace floattanh
{
    /** From here up, tanh rounds to 1 in float (it first does at 9.0109). */
    constexpr float saturated = 9.125f;

    // The rational's numerator P and denominator Q, by powers of x^2.
    constexpr double p0 = 0x1.fffffff227ffcp-1, p1 = 0x1.17fd5f65d4340p-3, p2 = 0x1.f9a08e1c04d7ap-9,
                     p3 = 0x1.d2458a38dc8c2p-16, p4 = 0x1.024a4f7d834e8p-25, p5 = -0x1.a000552084752p-37;
    constexpr double q1 = 0x1.e15403fd2f8dap-2, q2 = 0x1.bdc10e9a6d859p-6, q3 = 0x1.9b04c96c4e772p-12,
                     q4 = 0x1.558a392b2992ap-20;
}

/** tanh of one float. */
inline float tanhFloat (float x) noexcept
{
    using namespace floattanh;

    if (fromBits (bitsOf (x) & 0x7fffffff) >= saturated)
        return fromBits ((bitsOf (x) & 0x80000000) | 0x3f800000); // infinity too

    // The numerator carries x into each term so it finishes with the
    // denominator, not a multiply later. A NaN stays NaN.
    const double d = (double) x;
    const double z = d * d;
    const double z2 = z * z;
    const double z4 = z2 * z2;
    const double numerator = (d * (p0 + p1 * z) + (d * z2) * (p2 + p3 * z)) + (d * z4) * (p4 + p5 * z);
    const double denominator = ((1.0 + q1 * z) + z2 * (q2 + q3 * z)) + z4 * q4;
    return (float) (numerator / denominator);
}

#if QUILLMOOR_FLOAT_TANH_SSE2

namespace floattanh
{
    inline __m128d twice (double v) noexcept { return _mm_set1_pd (v); }

    /** The rational of tanhFloat on two doubles. */
    inline __m128d rational (__m128d d) noexcept
    {
        const __m128d z = _mm_mul_pd (d, d);
        const __m128d z2 = _mm_mul_pd (z, z);
        const __m128d z4 = _mm_mul_pd (z2, z2);
        const __m128d numerator = _mm_add_pd (_mm_add_pd (_mm_mul_pd (d, _mm_add_pd (twice (p0), _mm_mul_pd (twice (p1), z))),
                                                          _mm_mul_pd (_mm_mul_pd (d, z2), _mm_add_pd (twice (p2), _mm_mul_pd (twice (p3), z)))),
                                              _mm_mul_pd (_mm_mul_pd (d, z4), _mm_add_pd (twice (p4), _mm_mul_pd (twice (p5), z))));
        const __m128d denominator = _mm_add_pd (_mm_add_pd (_mm_add_pd (twice (1.0), _mm_mul_pd (twice (q1), z)),
                                                            _mm_mul_pd (z2, _mm_add_pd (twice (q2), _mm_mul_pd (twice (q3), z)))),
                                                _mm_mul_pd (z4, twice (q4)));
        return _mm_div_pd (numerator, denominator);
    }

    /** Elements of x at or beyond the saturation point become +-1; the rest keep
        the rational's value. NaN compares false, so it stays NaN. */
    inline __m128 saturate (__m128 x, __m128 fromRational) noexcept
    {
        const __m128 sign = _mm_set1_ps (-0.0f);
        const __m128 beyond = _mm_cmpge_ps (_mm_andnot_ps (sign, x), _mm_set1_ps (saturated));
        const __m128 one = _mm_or_ps (_mm_and_ps (sign, x), _mm_set1_ps (1.0f));
#if defined(__SSE4_1__)
        return _mm_blendv_ps (fromRational, one, beyond);
#else
        return _mm_or_ps (_mm_and_ps (beyond, one), _mm_andnot_ps (beyond, fromRational));
#endif
    }
}

/** tanh of the two low elements of x (a stereo pair); the high ones come out 0. */
inline __m128 tanhLowPair (__m128 x) noexcept
{
    // The saturation is chosen after the rational, off its chain; huge or
    // infinite elements give the rational NaN, which is then replaced.
    const __m128 pair = _mm_cvtpd_ps (floattanh::rational (_mm_cvtps_pd (x)));
    return floattanh::saturate (_mm_movelh_ps (x, _mm_setzero_ps()), pair);
}

/** tanh of each of four floats. */
inline __m128 tanhOfFour (__m128 x) noexcept
{
    const __m128 low = _mm_cvtpd_ps (floattanh::rational (_mm_cvtps_pd (x)));
    const __m128 high = _mm_cvtpd_ps (floattanh::rational (_mm_cvtps_pd (_mm_movehl_ps (x, x))));
    return floattanh::saturate (x, _mm_movelh_ps (low, high));
}

#endif

} // namespace quillmoor
