#pragma once

// tan in double for the filter's coefficients: tanDouble one value at a time,
// tanOfTwo two, tanOfEach over an array.
//
// The steps of Sun's fdlibm tan (freely redistributable) for |x| < 3 pi/4:
// above pi/4 one subtraction of pi/2, carried in two parts (three next to
// pi/2), then the odd polynomial on [-pi/4, pi/4], taken on pi/4 - x from
// 0.6744 up, and -1/tan made exact to the last bit where the argument was
// reduced. Plain double arithmetic in a fixed order, nothing fused and
// nothing from the C library, so the two forms agree bit for bit on every
// input and on every x86-64 CPU and C library. The error stays below 1 ulp.
// Beyond 3 pi/4 the result is not tan x; the filter never asks there.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #define QUILLMOOR_DOUBLE_TAN_SSE2 1
 #include <emmintrin.h>
 #if defined(__SSE4_1__)
  #include <smmintrin.h>
 #endif
#else
 #define QUILLMOOR_DOUBLE_TAN_SSE2 0
#endif

namespace quillmoor
{

namespace doubletan
{
    inline std::uint64_t bitsOf (double x) noexcept
    {
        std::uint64_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        return bits;
    }

    inline double fromBits (std::uint64_t bits) noexcept
    {
        double x;
        std::memcpy (&x, &bits, sizeof x);
        return x;
    }

    inline std::uint32_t highWord (double x) noexcept { return (std::uint32_t) (bitsOf (x) >> 32); }

    constexpr std::uint64_t signBit = 0x8000000000000000ull;

    // tan x = x + T0 x^3 + T1 x^5 + ... on [-0.6744, 0.6744].
    constexpr double T0 = 0x1.5555555555563p-2;
    constexpr double T1 = 0x1.111111110fe7ap-3;
    constexpr double T2 = 0x1.ba1ba1bb341fep-5;
    constexpr double T3 = 0x1.664f48406d637p-6;
    constexpr double T4 = 0x1.226e3e96e8493p-7;
    constexpr double T5 = 0x1.d6d22c9560328p-9;
    constexpr double T6 = 0x1.7dbc8fee08315p-10;
    constexpr double T7 = 0x1.344d8f2f26501p-11;
    constexpr double T8 = 0x1.026f71a8d1068p-12;
    constexpr double T9 = 0x1.47e88a03792a6p-14;
    constexpr double T10 = 0x1.2b80f32f0a7e9p-14;
    constexpr double T11 = -0x1.375cbdb605373p-16;
    constexpr double T12 = 0x1.b2a7074bf7ad4p-16;

    constexpr double pio4 = 0x1.921fb54442d18p-1;
    constexpr double pio4lo = 0x1.1a62633145c07p-55;

    // pi/2 = pio2_1 + pio2_1t, and closer = pio2_1 + pio2_2 + pio2_2t; pio2_1
    // and pio2_2 end in zeros, so subtracting them is exact where used.
    constexpr double pio2_1 = 0x1.921fb54400000p+0;
    constexpr double pio2_1t = 0x1.0b4611a626331p-34;
    constexpr double pio2_2 = 0x1.0b4611a600000p-34;
    constexpr double pio2_2t = 0x1.3198a2e037073p-69;

    constexpr std::uint32_t tinyLimit = 0x3e400000;    // 2^-27: tan x rounds to x
    constexpr std::uint32_t quarterPiLimit = 0x3fe921fb; // pi/4, by its high word
    constexpr std::uint32_t nearHalfPi = 0x3ff921fb;   // within 2^-20 of pi/2
    constexpr std::uint32_t polynomialLimit = 0x3fe59428; // 0.6744

    /** tan (x + y) for |x| <= about pi/4, y a correction below ulp(x);
        iy = -1 gives -1 / tan (x + y) instead. */
    inline double kernel (double x, double y, double iy) noexcept
    {
        const std::uint64_t xSign = bitsOf (x) & signBit;
        const double ax = fromBits (bitsOf (x) & ~signBit);
        const bool nearQuarterPi = highWord (ax) >= polynomialLimit;

        if (nearQuarterPi)
        {
            x = (pio4 - ax) + (pio4lo - fromBits (bitsOf (y) ^ xSign));
            y = 0.0;
        }

        const double z = x * x;
        const double w = z * z;
        double r = T1 + w * (T3 + w * (T5 + w * (T7 + w * (T9 + w * T11))));
        const double v = z * (T2 + w * (T4 + w * (T6 + w * (T8 + w * (T10 + w * T12)))));
        const double s = z * x;
        r = y + z * (s * (r + v) + y);
        r = r + T0 * s;
        const double sum = x + r;

        if (nearQuarterPi)
            return fromBits (bitsOf (iy - 2.0 * (x - (sum * sum / (sum + iy) - r))) ^ xSign);

        if (iy > 0.0)
            return sum;

        // -1 / sum, with the rounding error of sum and of the division put back.
        const double sumHigh = fromBits (bitsOf (sum) & 0xffffffff00000000ull);
        const double sumRest = r - (sumHigh - x);
        const double a = -1.0 / sum;
        const double aHigh = fromBits (bitsOf (a) & 0xffffffff00000000ull);
        const double e = 1.0 + aHigh * sumHigh;
        return aHigh + a * (e + aHigh * sumRest);
    }
}

/** tan x for |x| < 3 pi/4. */
inline double tanDouble (double x) noexcept
{
    using namespace doubletan;

    const double ax = fromBits (bitsOf (x) & ~signBit);
    const std::uint32_t high = highWord (ax);
    double result;

    if (high < tinyLimit)
    {
        result = ax;
    }
    else if (high <= quarterPiLimit)
    {
        result = kernel (ax, 0.0, 1.0);
    }
    else
    {
        const bool closeToHalfPi = high == nearHalfPi;
        const double z = closeToHalfPi ? (ax - pio2_1) - pio2_2 : ax - pio2_1;
        const double tail = closeToHalfPi ? pio2_2t : pio2_1t;
        const double y0 = z - tail;
        const double y1 = (z - y0) - tail;
        result = kernel (y0, y1, -1.0);
    }

    return fromBits (bitsOf (result) ^ (bitsOf (x) & signBit));
}

#if QUILLMOOR_DOUBLE_TAN_SSE2

namespace doubletan
{
    /** Elements of a where the mask is set, of b elsewhere. */
    inline __m128d select (__m128d m, __m128d a, __m128d b) noexcept
    {
#if defined(__SSE4_1__)
        return _mm_blendv_pd (b, a, m);
#else
        return _mm_or_pd (_mm_and_pd (m, a), _mm_andnot_pd (m, b));
#endif
    }

    inline __m128d constant (std::uint64_t bits) noexcept { return _mm_castsi128_pd (_mm_set1_epi64x ((long long) bits)); }

    /** Each element's high word in both of its halves, so 32-bit compares make whole-element masks. */
    inline __m128i highWords (__m128d v) noexcept { return _mm_shuffle_epi32 (_mm_castpd_si128 (v), _MM_SHUFFLE (3, 3, 1, 1)); }

    inline __m128d mask (__m128i m) noexcept { return _mm_castsi128_pd (m); }

    /** The high words are below 2^31 wherever they are compared (|x| only). */
    inline __m128d above (__m128i high, std::uint32_t limit) noexcept { return mask (_mm_cmpgt_epi32 (high, _mm_set1_epi32 ((int) limit))); }
    inline __m128d below (__m128i high, std::uint32_t limit) noexcept { return mask (_mm_cmplt_epi32 (high, _mm_set1_epi32 ((int) limit))); }

    /** kernel for two elements: each takes its own path's operations. */
    inline __m128d kernelLanes (__m128d x, __m128d y, __m128d iy, __m128d reduced) noexcept
    {
        const __m128d sign = constant (signBit);
        const __m128d xSign = _mm_and_pd (x, sign);
        const __m128d ax = _mm_andnot_pd (sign, x);
        const __m128d nearQuarterPi = above (highWords (ax), polynomialLimit - 1);

        const __m128d folded = _mm_add_pd (_mm_sub_pd (_mm_set1_pd (pio4), ax), _mm_sub_pd (_mm_set1_pd (pio4lo), _mm_xor_pd (y, xSign)));
        x = select (nearQuarterPi, folded, x);
        y = select (nearQuarterPi, _mm_setzero_pd(), y);

        const __m128d z = _mm_mul_pd (x, x);
        const __m128d w = _mm_mul_pd (z, z);
        const auto term = [w] (double c, __m128d rest) { return _mm_add_pd (_mm_set1_pd (c), _mm_mul_pd (w, rest)); };
        __m128d r = term (T1, term (T3, term (T5, term (T7, term (T9, _mm_set1_pd (T11))))));
        const __m128d v = _mm_mul_pd (z, term (T2, term (T4, term (T6, term (T8, term (T10, _mm_set1_pd (T12)))))));
        const __m128d s = _mm_mul_pd (z, x);
        r = _mm_add_pd (y, _mm_mul_pd (z, _mm_add_pd (_mm_mul_pd (s, _mm_add_pd (r, v)), y)));
        r = _mm_add_pd (r, _mm_mul_pd (_mm_set1_pd (T0), s));
        const __m128d sum = _mm_add_pd (x, r);

        const __m128d atQuarterPi = _mm_xor_pd (_mm_sub_pd (iy, _mm_mul_pd (_mm_set1_pd (2.0),
                                                              _mm_sub_pd (x, _mm_sub_pd (_mm_div_pd (_mm_mul_pd (sum, sum), _mm_add_pd (sum, iy)), r)))),
                                                xSign);

        const __m128d highHalf = constant (0xffffffff00000000ull);
        const __m128d sumHigh = _mm_and_pd (sum, highHalf);
        const __m128d sumRest = _mm_sub_pd (r, _mm_sub_pd (sumHigh, x));
        const __m128d a = _mm_div_pd (_mm_set1_pd (-1.0), sum);
        const __m128d aHigh = _mm_and_pd (a, highHalf);
        const __m128d e = _mm_add_pd (_mm_set1_pd (1.0), _mm_mul_pd (aHigh, sumHigh));
        const __m128d inverse = _mm_add_pd (aHigh, _mm_mul_pd (a, _mm_add_pd (e, _mm_mul_pd (aHigh, sumRest))));

        return select (nearQuarterPi, atQuarterPi, select (reduced, inverse, sum));
    }
}

/** tan of each of two doubles, each within |x| < 3 pi/4. */
inline __m128d tanOfTwo (__m128d x) noexcept
{
    using namespace doubletan;

    const __m128d sign = constant (signBit);
    const __m128d ax = _mm_andnot_pd (sign, x);
    const __m128i high = highWords (ax);
    const __m128d tiny = below (high, tinyLimit);
    const __m128d reduced = above (high, quarterPiLimit);
    const __m128d closeToHalfPi = mask (_mm_cmpeq_epi32 (high, _mm_set1_epi32 ((int) nearHalfPi)));

    const __m128d z1 = _mm_sub_pd (ax, _mm_set1_pd (pio2_1));
    const __m128d z = select (closeToHalfPi, _mm_sub_pd (z1, _mm_set1_pd (pio2_2)), z1);
    const __m128d tail = select (closeToHalfPi, _mm_set1_pd (pio2_2t), _mm_set1_pd (pio2_1t));
    const __m128d y0 = _mm_sub_pd (z, tail);
    const __m128d y1 = _mm_sub_pd (_mm_sub_pd (z, y0), tail);

    const __m128d kx = select (reduced, y0, ax);
    const __m128d ky = select (reduced, y1, _mm_setzero_pd());
    const __m128d iy = select (reduced, _mm_set1_pd (-1.0), _mm_set1_pd (1.0));

    const __m128d result = select (tiny, ax, kernelLanes (kx, ky, iy, reduced));
    return _mm_xor_pd (result, _mm_and_pd (x, sign));
}

#endif

/** out[i] = tanDouble (in[i]) for count values; in and out may be the same. */
inline void tanOfEach (const double* in, double* out, int count) noexcept
{
    int i = 0;
#if QUILLMOOR_DOUBLE_TAN_SSE2
    for (; i + 2 <= count; i += 2)
        _mm_storeu_pd (out + i, tanOfTwo (_mm_loadu_pd (in + i)));
#endif
    for (; i < count; ++i)
        out[i] = tanDouble (in[i]);
}

} // namespace quillmoor
