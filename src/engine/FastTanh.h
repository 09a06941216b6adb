#pragma once

// tanh of four lanes for the filter at a raised rate, where its feedback loop
// runs two to eight times per host sample and waits on a tanh every time.
// One branch-free path with short dependency chains: below 0.625 an odd
// polynomial, above it 1 - 2 / (exp(2|x|) + 1) with exp reduced by whole
// powers of two (the classic Cephes constants), both worked out and the
// right one kept. Within 1.5 ulp of the true tanh, against tanhLanes' 2; it
// is not tanhLanes bit for bit, which the host-rate path keeps. Plain float
// arithmetic, nothing fused, so every x86-64 CPU gives the same bits.

#include "engine/FloatTanh.h"

#if QUILLMOOR_FLOAT_TANH_SSE2

namespace quillmoor
{

inline __m128 fastTanhLanes (__m128 x) noexcept
{
    const __m128 sign = _mm_set1_ps (-0.0f);
    const __m128 one = _mm_set1_ps (1.0f);
    // tanh(10) rounds to 1, and exp(20) is far from overflow.
    const __m128 a = _mm_min_ps (_mm_set1_ps (10.0f), _mm_andnot_ps (sign, x)); // a NaN stays NaN

    // Small: a + a z P(z), z = a^2, the polynomial in two halves at once.
    const __m128 z = _mm_mul_ps (a, a);
    const __m128 z2 = _mm_mul_ps (z, z);
    const __m128 p01 = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (1.33314422036e-1f), z), _mm_set1_ps (-3.33332819422e-1f));
    const __m128 p23 = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (2.06390887954e-2f), z), _mm_set1_ps (-5.37397155531e-2f));
    const __m128 p = _mm_add_ps (p01, _mm_mul_ps (z2, _mm_add_ps (p23, _mm_mul_ps (z2, _mm_set1_ps (-5.70498872745e-3f)))));
    const __m128 small = _mm_add_ps (_mm_mul_ps (_mm_mul_ps (p, z), a), a);

    // Large: u = 2a = n ln2 + r, exp(r) = 1 + r + r^2 Q(r), then scaled by 2^n.
    const __m128 u = _mm_add_ps (a, a);
    const __m128i n = _mm_cvtps_epi32 (_mm_mul_ps (u, _mm_set1_ps (1.44269504088896341f)));
    const __m128 nf = _mm_cvtepi32_ps (n);
    const __m128 r = _mm_sub_ps (_mm_sub_ps (u, _mm_mul_ps (nf, _mm_set1_ps (0.693359375f))),
                                 _mm_mul_ps (nf, _mm_set1_ps (-2.12194440e-4f)));
    const __m128 r2 = _mm_mul_ps (r, r);
    const __m128 r4 = _mm_mul_ps (r2, r2);
    const __m128 q01 = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (1.6666665459e-1f), r), _mm_set1_ps (5.0000001201e-1f));
    const __m128 q23 = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (8.3334519073e-3f), r), _mm_set1_ps (4.1665795894e-2f));
    const __m128 q45 = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (1.9875691500e-4f), r), _mm_set1_ps (1.3981999507e-3f));
    const __m128 q = _mm_add_ps (_mm_add_ps (q01, _mm_mul_ps (r2, q23)), _mm_mul_ps (r4, q45));
    const __m128 expR = _mm_add_ps (_mm_add_ps (_mm_mul_ps (q, r2), r), one);
    const __m128 powerOfTwo = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (n, _mm_set1_epi32 (127)), 23));
    const __m128 large = _mm_sub_ps (one, _mm_div_ps (_mm_set1_ps (2.0f), _mm_add_ps (_mm_mul_ps (expR, powerOfTwo), one)));

    const __m128 magnitude = floattanh::select (_mm_cmplt_ps (a, _mm_set1_ps (0.625f)), small, large);
    return _mm_or_ps (magnitude, _mm_and_ps (sign, x));
}

} // namespace quillmoor

#endif
