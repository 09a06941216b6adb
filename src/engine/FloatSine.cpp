#include "engine/FloatSine.h"

#include <cmath>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__)) && defined(__GLIBC__)
 #define QUILLMOOR_SINE_AVX2 1
 #include <immintrin.h>
#else
 #define QUILLMOOR_SINE_AVX2 0
#endif

namespace quillmoor
{

namespace
{
    void sineOfProductsScalar (const float* in, const float* drive, float* out, int from, int to) noexcept
    {
        for (int i = from; i < to; ++i)
            out[i] = std::sin (in[i] * drive[i]);
    }

#if QUILLMOOR_SINE_AVX2
    // The float sine's kernel: reduction by pi/2 (2/pi prescaled by 2^24, so
    // the quadrant lands in bits 24 and up) and the sine and cosine
    // polynomials on [-pi/4, pi/4], evaluated in double.
    constexpr double twoOverPiScaled = 0x1.45f306dc9c883p+23;
    constexpr double halfPi = 0x1.921fb54442d18p+0;
    constexpr double s1 = -0x1.555545995a603p-3;
    constexpr double s2 = 0x1.1107605230bc4p-7;
    constexpr double s3 = -0x1.994eb3774cf24p-13;
    constexpr double c0 = 1.0;
    constexpr double c1 = -0x1.ffffffd0c621cp-2;
    constexpr double c2 = 0x1.55553e1068f19p-5;
    constexpr double c3 = -0x1.6c087e89a359dp-10;
    constexpr double c4 = 0x1.99343027bf8c3p-16;

    /** A 32-bit lane mask widened to the four double lanes. */
    __attribute__ ((target ("avx2,fma"))) inline __m256d laneMask (__m128i mask32) noexcept
    {
        return _mm256_castsi256_pd (_mm256_cvtepi32_epi64 (mask32));
    }

    /** r - r^3/6 + ... given r and r^2, fused where the library fuses. */
    __attribute__ ((target ("avx2,fma"))) inline __m256d sinePolynomial (__m256d r, __m256d r2) noexcept
    {
        const __m256d r3 = _mm256_mul_pd (r2, r);
        const __m256d tail = _mm256_fmadd_pd (r2, _mm256_set1_pd (s3), _mm256_set1_pd (s2));
        const __m256d r7 = _mm256_mul_pd (r2, r3);
        return _mm256_fmadd_pd (tail, r7, _mm256_fmadd_pd (r3, _mm256_set1_pd (s1), r));
    }

    /** 1 - r^2/2 + ... given r^2. */
    __attribute__ ((target ("avx2,fma"))) inline __m256d cosinePolynomial (__m256d r2) noexcept
    {
        const __m256d r4 = _mm256_mul_pd (r2, r2);
        const __m256d head = _mm256_fmadd_pd (r2, _mm256_set1_pd (c1), _mm256_set1_pd (c0));
        const __m256d tail = _mm256_fmadd_pd (r2, _mm256_set1_pd (c4), _mm256_set1_pd (c3));
        const __m256d r6 = _mm256_mul_pd (r2, r4);
        return _mm256_fmadd_pd (tail, r6, _mm256_fmadd_pd (r4, _mm256_set1_pd (c2), head));
    }

    __attribute__ ((target ("avx2,fma")))
    void sineOfProductsAvx2 (const float* in, const float* drive, float* out, int numSamples) noexcept
    {
        const __m256d signBit = _mm256_set1_pd (-0.0);
        int i = 0;

        for (; i + 4 <= numSamples; i += 4)
        {
            const __m128 y = _mm_mul_ps (_mm_loadu_ps (in + i), _mm_loadu_ps (drive + i));
            const __m128i top12 = _mm_and_si128 (_mm_srli_epi32 (_mm_castps_si128 (y), 20), _mm_set1_epi32 (0x7ff));

            // From 120 up (and infinity, NaN) the library takes a long exact
            // reduction; such values are rare here, so those four go one by one.
            if (_mm_movemask_ps (_mm_castsi128_ps (_mm_cmpgt_epi32 (top12, _mm_set1_epi32 (0x42e)))) != 0)
            {
                sineOfProductsScalar (in, drive, out, i, i + 4);
                continue;
            }

            const __m256d x = _mm256_cvtps_pd (y);
            __m128 result;

            if (_mm_movemask_ps (_mm_castsi128_ps (_mm_cmpgt_epi32 (top12, _mm_set1_epi32 (0x3f3)))) == 0)
            {
                // All below 0.75: no reduction, the sine polynomial of x itself.
                result = _mm256_cvtpd_ps (sinePolynomial (x, _mm256_mul_pd (x, x)));
            }
            else
            {
                const __m128i quadrant = _mm_srai_epi32 (_mm_add_epi32 (_mm256_cvttpd_epi32 (_mm256_mul_pd (x, _mm256_set1_pd (twoOverPiScaled))),
                                                                        _mm_set1_epi32 (0x800000)),
                                                         24);
                const __m256d r = _mm256_fnmadd_pd (_mm256_cvtepi32_pd (quadrant), _mm256_set1_pd (halfPi), x);
                const __m256d r2 = _mm256_mul_pd (r, r);

                const __m128i one = _mm_set1_epi32 (1), two = _mm_set1_epi32 (2);
                const __m256d odd = laneMask (_mm_cmpeq_epi32 (_mm_and_si128 (quadrant, one), one));
                const __m256d negativeSine = laneMask (_mm_cmpeq_epi32 (_mm_and_si128 (_mm_add_epi32 (quadrant, one), two), two));
                const __m256d negativeCosine = laneMask (_mm_cmpeq_epi32 (_mm_and_si128 (quadrant, two), two));

                // Even quadrants: the sine polynomial of +-r. Odd ones: the
                // cosine polynomial, negated in quadrants 2 and 3 (negating
                // every coefficient negates the result exactly).
                const __m256d sine = sinePolynomial (_mm256_xor_pd (r, _mm256_and_pd (negativeSine, signBit)), r2);
                const __m256d cosine = _mm256_xor_pd (cosinePolynomial (r2), _mm256_and_pd (negativeCosine, signBit));
                result = _mm256_cvtpd_ps (_mm256_blendv_pd (sine, cosine, odd));
            }

            // Below 2^-12 the sine of y is y itself.
            result = _mm_blendv_ps (result, y, _mm_castsi128_ps (_mm_cmplt_epi32 (top12, _mm_set1_epi32 (0x398))));
            _mm_storeu_ps (out + i, result);
        }

        sineOfProductsScalar (in, drive, out, i, numSamples);
    }

    /** True when the kernel gives what this C library's sinf gives. These
        inputs land on a different float when the sine is computed without
        fused multiply-adds, as the library's plain build does. */
    bool kernelMatchesLibrary() noexcept
    {
        constexpr int count = 12;
        const float probes[count] { 0x1.ab6152p+5f, 0x1.46b80ep+6f, 0x1.46ba88p+6f, 0x1.52e6cp+6f, 0x1.9eb0a8p+6f, 0x1.d0f4aap+6f,
                                    -0x1.ab6152p+5f, -0x1.46b80ep+6f, -0x1.46ba88p+6f, -0x1.52e6cp+6f, -0x1.9eb0a8p+6f, -0x1.d0f4aap+6f };
        const float unitDrive[count] { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
        float kernel[count];
        sineOfProductsAvx2 (probes, unitDrive, kernel, count);

        for (int i = 0; i < count; ++i)
        {
            volatile float opaque = probes[i]; // keep the compiler from folding the library call
            const float library = std::sin ((float) opaque);
            if (std::memcmp (&library, &kernel[i], sizeof library) != 0)
                return false;
        }
        return true;
    }

    // Decided once when the library loads, never on the audio thread.
    const bool useAvx2 = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma") && kernelMatchesLibrary();
    }();
#endif
}

void sineOfProducts (const float* in, const float* drive, float* out, int numSamples) noexcept
{
#if QUILLMOOR_SINE_AVX2
    if (useAvx2)
    {
        sineOfProductsAvx2 (in, drive, out, numSamples);
        return;
    }
#endif
    sineOfProductsScalar (in, drive, out, 0, numSamples);
}

bool sineOfProductsIsVectorised() noexcept
{
#if QUILLMOOR_SINE_AVX2
    return useAvx2;
#else
    return false;
#endif
}

} // namespace quillmoor
