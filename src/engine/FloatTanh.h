#pragma once

// tanh in float for the filter's feedback path: tanhFloat one sample at a
// time, tanhLanes four.
//
// Both take the steps of the float expm1/tanh of Sun's fdlibm (freely
// redistributable): the same constants, the same operations in the same order,
// plain float arithmetic with nothing fused and nothing from the C library. So
// the two agree bit for bit on every input and on every x86-64 CPU, whatever
// the C library; that matters, as the quantiser turns a one-ulp difference
// into a whole step. The error stays within 2 ulp of the true tanh.
//
// Every sample of every channel waits on a tanh inside the filter's loop, so
// its latency sets the engine's speed. In tanhLanes the stereo pair shares one
// register and one pass; quiet and moderate signals take shorter paths behind
// predictable branches, and within a path the lanes never branch. Each lane
// takes exactly the operations the scalar steps take for its input.

#include "engine/FloatBits.h"

#include <cstdint>
#include <cstring>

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
    /** Adds k to the binary exponent of v (v is near 1, so no overflow). */
    inline float scaleByPowerOfTwo (float v, int k) noexcept
    {
        return fromBits (bitsOf (v) + ((std::uint32_t) k << 23));
    }

    /** The rational correction term of expm1 on the primary range, given
        r, r/2 and r^2/2. */
    inline float correctionScalar (float r, float hfx, float hxs) noexcept
    {
        const float r1 = 1.0f + hxs * (fromBits (0xbd088889) + hxs * (fromBits (0x3ad00d01) + hxs * (fromBits (0xb8a670cd)
                                       + hxs * (fromBits (0x36867e54) + hxs * fromBits (0xb457edbb)))));
        const float t = 3.0f - r1 * hfx;
        return hxs * ((r1 - t) / (6.0f - r * t));
    }

    /** exp(u) - 1 for the arguments tanh passes: u in (-2, 0) or [2, 44).
        Reduction by k ln2 (k = 1 and the overflow cases never occur here). */
    inline float expMinusOneScalar (float u) noexcept
    {
        const std::uint32_t absBits = bitsOf (u) & 0x7fffffff;

        if (absBits < 0x33000000) // |u| < 2^-25
            return u;

        int k = 0;
        float r = u, c = 0.0f;

        if (absBits > 0x3eb17218) // |u| > ln2/2
        {
            float hi, lo;
            if (absBits < 0x3f851592) // below 3 ln2/2, where u is negative
            {
                hi = u + fromBits (0x3f317180);
                lo = -fromBits (0x3717f7d1);
                k = -1;
            }
            else
            {
                k = (int) (fromBits (0x3fb8aa3b) * u + ((bitsOf (u) >> 31) != 0 ? -0.5f : 0.5f));
                const float t = (float) k;
                hi = u - t * fromBits (0x3f317180); // exact for these k
                lo = t * fromBits (0x3717f7d1);
            }
            r = hi - lo;
            c = (hi - r) - lo;
        }

        const float hfx = 0.5f * r;
        const float hxs = r * hfx;
        float e = correctionScalar (r, hfx, hxs);

        if (k == 0)
            return r - (r * e - hxs);

        e = r * (e - c) - c;
        e -= hxs;

        if (k == -1)
            return 0.5f * (r - e) - 0.5f;

        if (k <= -2 || k > 56)
            return scaleByPowerOfTwo (1.0f - (e - r), k) - 1.0f;

        if (k < 23)
            return scaleByPowerOfTwo (fromBits (0x3f800000 - (0x1000000u >> k)) - (e - r), k);

        return scaleByPowerOfTwo ((r - (e + fromBits ((std::uint32_t) (0x7f - k) << 23))) + 1.0f, k);
    }
}

/** tanh of one float. */
inline float tanhFloat (float x) noexcept
{
    using namespace floattanh;

    const std::uint32_t absBits = bitsOf (x) & 0x7fffffff;
    const float a = fromBits (absBits);

    // The quiet path of tanhLanes, which most audio takes: below ln2/4 expm1
    // needs no reduction, and zero and tiny values come out as x (1 + x)
    // would give them. u^2/2 is taken as x^2 + x^2, as there.
    if (absBits <= 0x3e317218)
    {
        const float minusA = -a;
        const float u = minusA + minusA;
        const float hxs = x * x + x * x;
        const float em1 = u - (u * correctionScalar (u, minusA, hxs) - hxs);
        return fromBits (bitsOf (-em1 / (em1 + 2.0f)) | (bitsOf (x) & 0x80000000));
    }

    if (absBits > 0x7f800000) // NaN
        return x + x;

    float z;

    if (absBits >= 0x41b00000) // |x| >= 22, infinity too
    {
        z = 1.0f;
    }
    else if (absBits >= 0x3f800000)
    {
        const float t = expMinusOneScalar (a + a);
        z = 1.0f - 2.0f / (t + 2.0f);
    }
    else
    {
        const float t = expMinusOneScalar (-(a + a));
        z = -t / (t + 2.0f);
    }

    return (bitsOf (x) >> 31) != 0 ? -z : z;
}

#if QUILLMOOR_FLOAT_TANH_SSE2

namespace floattanh
{
    inline __m128 constant (std::uint32_t bits) noexcept { return _mm_castsi128_ps (_mm_set1_epi32 ((int) bits)); }
    inline __m128 mask (__m128i m) noexcept { return _mm_castsi128_ps (m); }

    /** Lanes of a where the mask is set, of b elsewhere. */
#if defined(__SSE4_1__)
    inline __m128 select (__m128 m, __m128 a, __m128 b) noexcept { return _mm_blendv_ps (b, a, m); }
#else
    inline __m128 select (__m128 m, __m128 a, __m128 b) noexcept { return _mm_or_ps (_mm_and_ps (m, a), _mm_andnot_ps (m, b)); }
#endif
    inline __m128i select (__m128i m, __m128i a, __m128i b) noexcept { return _mm_or_si128 (_mm_and_si128 (m, a), _mm_andnot_si128 (m, b)); }

    /** Adds k to the binary exponent of each lane (v is near 1, so no overflow). */
    inline __m128 scaleByPowerOfTwo (__m128 v, __m128i kShifted) noexcept
    {
        return _mm_castsi128_ps (_mm_add_epi32 (_mm_castps_si128 (v), kShifted));
    }

    /** The rational correction term of expm1 on the primary range, given
        r, r/2 and r^2/2. */
    inline __m128 correction (__m128 r, __m128 hfx, __m128 hxs) noexcept
    {
        __m128 p = _mm_mul_ps (hxs, constant (0xb457edbb));
        p = _mm_mul_ps (hxs, _mm_add_ps (constant (0x36867e54), p));
        p = _mm_mul_ps (hxs, _mm_add_ps (constant (0xb8a670cd), p));
        p = _mm_mul_ps (hxs, _mm_add_ps (constant (0x3ad00d01), p));
        p = _mm_mul_ps (hxs, _mm_add_ps (constant (0xbd088889), p));
        const __m128 r1 = _mm_add_ps (_mm_set1_ps (1.0f), p);
        const __m128 t = _mm_sub_ps (_mm_set1_ps (3.0f), _mm_mul_ps (r1, hfx));
        return _mm_mul_ps (hxs, _mm_div_ps (_mm_sub_ps (r1, t), _mm_sub_ps (_mm_set1_ps (6.0f), _mm_mul_ps (r, t))));
    }

    /** exp(u) - 1 for u = -2a with |u| <= ln2/2, where no reduction is needed,
        given u/2 = -a and u^2/2 = 2a^2. For |u| < 2^-25 this rounds to u
        itself, just as the library returns it. */
    inline __m128 expMinusOneNearZero (__m128 u, __m128 minusA, __m128 hxs) noexcept
    {
        const __m128 e = correction (u, minusA, hxs);
        return _mm_sub_ps (u, _mm_sub_ps (_mm_mul_ps (u, e), hxs));
    }

    /** u reduced by k ln2 (k given as a float), with the pieces every
        reconstruction below is built from. */
    struct Reduction
    {
        __m128 r;            // u - k ln2, rounded
        __m128 whenKIsZero;  // exp(r) - 1 when k = 0
        __m128 e;            // the correction, rounding error folded in
        __m128 whenKIsMinusOne;

        Reduction (__m128 u, __m128 kf) noexcept
        {
            const __m128 half = _mm_set1_ps (0.5f);

            // u = hi - lo exactly splits off k ln2 (k ln2Hi is exact for the
            // k that occur); c is the rounding error of r.
            const __m128 hi = _mm_sub_ps (u, _mm_mul_ps (kf, constant (0x3f317180)));
            const __m128 lo = _mm_mul_ps (kf, constant (0x3717f7d1));
            r = _mm_sub_ps (hi, lo);
            const __m128 c = _mm_sub_ps (_mm_sub_ps (hi, r), lo);

            const __m128 hfx = _mm_mul_ps (half, r);
            const __m128 hxs = _mm_mul_ps (r, hfx);
            const __m128 e0 = correction (r, hfx, hxs);
            whenKIsZero = _mm_sub_ps (r, _mm_sub_ps (_mm_mul_ps (r, e0), hxs));

            e = _mm_sub_ps (_mm_sub_ps (_mm_mul_ps (r, _mm_sub_ps (e0, c)), c), hxs);
            whenKIsMinusOne = _mm_sub_ps (_mm_mul_ps (half, _mm_sub_ps (r, e)), half);
        }
    };

    /** exp(u) - 1 for the arguments tanh needs: u in (-2, 0) or [2, 44). Each
        lane takes the reduction and reconstruction its k calls for; the
        unused ones are computed and discarded. */
    inline __m128 expMinusOne (__m128 u, __m128i absBitsOfU) noexcept
    {
        const __m128 one = _mm_set1_ps (1.0f);
        const __m128 half = _mm_set1_ps (0.5f);
        const __m128 invLn2 = constant (0x3fb8aa3b);

        // k = round(u / ln2), except: |u| <= ln2/2 keeps k = 0, and
        // ln2/2 < |u| < 3 ln2/2 (only ever negative here) is pinned to -1.
        const __m128i reduced = _mm_cmpgt_epi32 (absBitsOfU, _mm_set1_epi32 (0x3eb17218));
        const __m128i nearMinusOne = _mm_cmplt_epi32 (absBitsOfU, _mm_set1_epi32 (0x3f851592));
        const __m128 roundingHalf = _mm_or_ps (half, _mm_and_ps (u, constant (0x80000000)));
        __m128i k = _mm_cvttps_epi32 (_mm_add_ps (_mm_mul_ps (invLn2, u), roundingHalf));
        k = select (nearMinusOne, _mm_set1_epi32 (-1), k);
        k = _mm_and_si128 (k, reduced);

        const Reduction reduction (u, _mm_cvtepi32_ps (k));
        const __m128 r = reduction.r;
        const __m128 e = reduction.e;

        const __m128 eMinusR = _mm_sub_ps (e, r);
        const __m128i kShifted = _mm_slli_epi32 (k, 23);
        const __m128 twoToMinusK = _mm_castsi128_ps (_mm_slli_epi32 (_mm_sub_epi32 (_mm_set1_epi32 (127), k), 23));

        // k <= -2 or k > 56: 2^k (1 - (e - r)) - 1.
        const __m128 farK = _mm_sub_ps (scaleByPowerOfTwo (_mm_sub_ps (one, eMinusR), kShifted), one);
        // 2 <= k < 23: 2^k ((1 - 2^-k) - (e - r)).
        const __m128 smallK = scaleByPowerOfTwo (_mm_sub_ps (_mm_sub_ps (one, twoToMinusK), eMinusR), kShifted);
        // 23 <= k <= 56: 2^k ((r - (e + 2^-k)) + 1).
        const __m128 largeK = scaleByPowerOfTwo (_mm_add_ps (_mm_sub_ps (r, _mm_add_ps (e, twoToMinusK)), one), kShifted);

        const __m128i far = _mm_or_si128 (_mm_cmplt_epi32 (k, _mm_set1_epi32 (-1)), _mm_cmpgt_epi32 (k, _mm_set1_epi32 (56)));
        __m128 result = select (mask (_mm_cmplt_epi32 (k, _mm_set1_epi32 (23))), smallK, largeK);
        result = select (mask (far), farK, result);
        result = select (mask (_mm_cmpeq_epi32 (k, _mm_set1_epi32 (-1))), reduction.whenKIsMinusOne, result);
        result = select (mask (_mm_cmpeq_epi32 (k, _mm_setzero_si128())), reduction.whenKIsZero, result);
        // |u| < 2^-25: exp(u) - 1 is u itself.
        return select (mask (_mm_cmplt_epi32 (absBitsOfU, _mm_set1_epi32 (0x33000000))), u, result);
    }

    /** exp(u) - 1 for u = -2a in (-2, 0]: k is 0, -1, -2 or -3, found by
        comparing |u| with the points where the rounding of u / ln2 changes,
        so the reduction skips the float-to-int round trip. */
    inline __m128 expMinusOneBelowTwo (__m128 u, __m128i absBitsOfU) noexcept
    {
        const __m128 one = _mm_set1_ps (1.0f);

        const __m128i kNotZero = _mm_cmpgt_epi32 (absBitsOfU, _mm_set1_epi32 (0x3eb17218));
        const __m128i kBelowMinusOne = _mm_cmpgt_epi32 (absBitsOfU, _mm_set1_epi32 (0x3f851591));
        const __m128i kIsMinusThree = _mm_cmpgt_epi32 (absBitsOfU, _mm_set1_epi32 (0x3fddce9d));
        // k = -(kNotZero + kBelowMinusOne + kIsMinusThree), each mask being 0 or -1.
        const __m128i k = _mm_add_epi32 (_mm_add_epi32 (kNotZero, kBelowMinusOne), kIsMinusThree);
        const Reduction reduction (u, _mm_cvtepi32_ps (k));
        const __m128 whenKIsLower = _mm_sub_ps (scaleByPowerOfTwo (_mm_sub_ps (one, _mm_sub_ps (reduction.e, reduction.r)),
                                                                   _mm_slli_epi32 (k, 23)),
                                                one);

        const __m128 result = select (mask (kBelowMinusOne), whenKIsLower, reduction.whenKIsMinusOne);
        return select (mask (kNotZero), result, reduction.whenKIsZero);
    }

    /** The lanes that need argument reduction, or saturate, or are not finite.
        Kept out of line so the quiet path's loop keeps its registers. */
#if defined(__GNUC__)
    __attribute__ ((noinline))
#elif defined(_MSC_VER)
    __declspec (noinline)
#endif
    inline __m128 withReduction (__m128 x) noexcept
    {
        const __m128 one = _mm_set1_ps (1.0f);
        const __m128 two = _mm_set1_ps (2.0f);
        const __m128 absMask = constant (0x7fffffff);

        const __m128 a = _mm_and_ps (x, absMask);
        const __m128i absBits = _mm_castps_si128 (a);
        const __m128 twoA = _mm_add_ps (a, a);

        // |x| >= 1: 1 - 2 / (expm1(2|x|) + 2); below: -expm1(-2|x|) / (expm1(-2|x|) + 2).
        const __m128 atLeastOne = mask (_mm_cmpgt_epi32 (absBits, _mm_set1_epi32 (0x3f7fffff)));
        const __m128 u = select (atLeastOne, twoA, _mm_xor_ps (twoA, constant (0x80000000)));
        const __m128 em1 = expMinusOne (u, _mm_castps_si128 (twoA));
        const __m128 denominator = _mm_add_ps (em1, two);
        const __m128 large = _mm_sub_ps (one, _mm_div_ps (two, denominator));
        const __m128 small = _mm_div_ps (_mm_sub_ps (_mm_setzero_ps(), em1), denominator);

        __m128 z = select (atLeastOne, large, small);
        z = select (mask (_mm_cmpgt_epi32 (absBits, _mm_set1_epi32 (0x41afffff))), one, z); // |x| >= 22
        z = _mm_or_ps (z, _mm_andnot_ps (absMask, x));

        // Tiny |x| (and zero, keeping its sign) is x (1 + x); NaN stays NaN.
        z = select (mask (_mm_cmplt_epi32 (absBits, _mm_set1_epi32 (0x24000000))), _mm_mul_ps (x, _mm_add_ps (one, x)), z);
        return select (_mm_cmpunord_ps (x, x), _mm_add_ps (x, x), z);
    }
}

/** tanh of each of four floats. */
inline __m128 tanhLanes (__m128 x) noexcept
{
    using namespace floattanh;

    const __m128 absMask = constant (0x7fffffff);
    const __m128 a = _mm_and_ps (x, absMask);

    // Quiet passages keep every lane below ln2/4, where expm1 needs no
    // argument reduction; a predictable branch then skips the long path.
    // Zero and tiny lanes come out exact here too (as x), NaN never enters.
    // The test on |x| equals the library's on 2|x|, as doubling is exact.
    // u^2/2 is taken as x^2 + x^2, which starts without waiting for |x|; it
    // equals the library's u (u/2) except below 2^-126, where it cannot move
    // the result.
    if (_mm_movemask_ps (mask (_mm_cmpgt_epi32 (_mm_castps_si128 (a), _mm_set1_epi32 (0x3e317218)))) == 0)
    {
        const __m128 signBit = constant (0x80000000);
        const __m128 minusA = _mm_xor_ps (a, signBit);
        const __m128 square = _mm_mul_ps (x, x);
        const __m128 em1 = expMinusOneNearZero (_mm_add_ps (minusA, minusA), minusA, _mm_add_ps (square, square));
        return _mm_or_ps (_mm_div_ps (_mm_xor_ps (em1, signBit), _mm_add_ps (em1, _mm_set1_ps (2.0f))),
                          _mm_andnot_ps (absMask, x));
    }

    // Louder but below 1 everywhere: a shorter reduction with no special cases.
    if (_mm_movemask_ps (mask (_mm_cmpgt_epi32 (_mm_castps_si128 (a), _mm_set1_epi32 (0x3f7fffff)))) == 0)
    {
        const __m128 twoA = _mm_add_ps (a, a);
        const __m128 signBit = constant (0x80000000);
        const __m128 em1 = expMinusOneBelowTwo (_mm_xor_ps (twoA, signBit), _mm_castps_si128 (twoA));
        return _mm_or_ps (_mm_div_ps (_mm_xor_ps (em1, signBit), _mm_add_ps (em1, _mm_set1_ps (2.0f))),
                          _mm_andnot_ps (absMask, x));
    }

    return floattanh::withReduction (x);
}

#endif

} // namespace quillmoor
