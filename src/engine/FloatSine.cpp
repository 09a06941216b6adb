#include "engine/FloatSine.h"

#if (defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__))) && (defined(__GNUC__) || defined(__clang__))
 #define QUILLMOOR_FLOAT_SINE_VECTOR 1
 #define QUILLMOOR_FLOAT_SINE_X86 1
 #include <emmintrin.h>
#elif defined(__aarch64__) && (defined(__GNUC__) || defined(__clang__))
 // The same vector code in NEON registers (four floats, or two doubles, each).
 #define QUILLMOOR_FLOAT_SINE_VECTOR 1
 #define QUILLMOOR_FLOAT_SINE_X86 0
#else
 #define QUILLMOOR_FLOAT_SINE_VECTOR 0
#endif

namespace quillmoor
{

namespace floatsine
{
    namespace
    {
        // The bits of 1/pi after the point, 32 to a word, behind one word of
        // zeros for the positions before it.
        constexpr std::uint32_t inversePiBits[] { 0x00000000, 0x517cc1b7, 0x27220a94, 0xfe13abe8, 0xfa9a6ee0,
                                                  0x6db14acc, 0x9e21c820, 0xff28b1d5, 0xef5de2b0, 0xdb92371d,
                                                  0x2126e970, 0x03249775, 0x04e8c90e };

        /** 64 bits of the table from bit `position` on (0 = the first word's top bit). */
        std::uint64_t inversePiBitsFrom (int position) noexcept
        {
            const int word = position / 32, shift = position % 32;
            const std::uint64_t head = ((std::uint64_t) inversePiBits[word] << 32 | inversePiBits[word + 1]) << shift;
            return shift == 0 ? head : head | inversePiBits[word + 2] >> (32 - shift);
        }
    }

    float sineOfLarge (float x) noexcept
    {
        const std::uint32_t bits = bitsOf (x);
        const int biasedExponent = (int) (bits >> 23) & 0xff;

        if (biasedExponent == 0xff)
            return x - x; // NaN for infinity, NaN stays NaN

        // |x| = m 2^e with m a 24-bit integer and e >= -7. Bits of 1/pi above
        // 2^-e contribute even multiples to x / pi, which change nothing; the
        // 128 below them, times m, give x / pi mod 2 to within 2^-103.
        const std::uint64_t m = (bits & 0x7fffff) | 0x800000;
        const int e = biasedExponent - 150;
        const std::uint64_t high = inversePiBitsFrom (e + 31);
        const std::uint64_t low = inversePiBitsFrom (e + 95);

        // m (high 2^64 + low) mod 2^128 = productHigh 2^64 + productLow.
        const std::uint64_t lowBottom = m * (low & 0xffffffff);
        const std::uint64_t lowTop = m * (low >> 32);
        const std::uint64_t productLow = lowBottom + (lowTop << 32);
        std::uint64_t productHigh = m * high + (lowTop >> 32) + (productLow < lowBottom ? 1 : 0);

        // Fixed point with the binary point under the top bit: adding 1/2
        // leaves round(x / pi) mod 2 in the top bit, and the rest, less 1/2,
        // is the fraction f = x / pi - n in [-1/2, 1/2).
        productHigh += std::uint64_t (1) << 62;
        const bool odd = (productHigh >> 63) != 0;
        std::int64_t fractionHigh = (std::int64_t) (productHigh & ~(std::uint64_t (1) << 63)) - ((std::int64_t) 1 << 62);
        std::uint64_t fractionLow = productLow;

        const bool negative = fractionHigh < 0;
        if (negative)
        {
            fractionHigh = -fractionHigh - (fractionLow != 0 ? 1 : 0);
            fractionLow = 0 - fractionLow;
        }

        // |f| from two non-negative parts, so nothing cancels.
        const double magnitude = (double) fractionHigh * 0x1p-63 + (double) fractionLow * 0x1p-127;
        const double s = sineOfReduced ((negative ? -magnitude : magnitude) * 0x1.921fb54442d18p+1);
        return (odd != ((bits >> 31) != 0)) ? -(float) s : (float) s;
    }
}

namespace
{
#if QUILLMOOR_FLOAT_SINE_VECTOR
    typedef float Floats __attribute__ ((vector_size (16)));
    typedef std::int32_t Ints __attribute__ ((vector_size (16)));
    typedef std::uint32_t Bits __attribute__ ((vector_size (16)));
    typedef double Doubles __attribute__ ((vector_size (32)));

    /** Bit i set where element i of the mask (all ones or zeros) is set. */
    __attribute__ ((always_inline)) inline int laneBits (Ints mask) noexcept
    {
#if QUILLMOOR_FLOAT_SINE_X86
        return _mm_movemask_ps ((__m128) mask);
#else
        return (mask[0] & 1) | (mask[1] & 2) | (mask[2] & 4) | (mask[3] & 8);
#endif
    }

    /** sineOfProducts, sineFloat's steps four samples at a time. Written with
        the compiler's vector types and inlined into each caller, so the four
        doubles take one register or two as the caller's target allows. */
    __attribute__ ((always_inline)) inline void runFourAtATime (const float* in, const float* drive, float* out, int numSamples) noexcept
    {
        using namespace floatsine;

        int i = 0;
        for (; i + 4 <= numSamples; i += 4)
        {
            Floats a, b;
            std::memcpy (&a, in + i, sizeof a);
            std::memcpy (&b, drive + i, sizeof b);
            const Floats y = a * b;
            const Bits bits = (Bits) y;
            const Ints absBits = (Ints) (bits & 0x7fffffffu);

            // An element from 2^16 up (or infinite, or NaN) is rare: all four go one by one.
            if (laneBits (absBits >= (std::int32_t) moderateLimitBits) != 0)
            {
                float products[4];
                std::memcpy (products, &y, sizeof products);
                for (int element = 0; element < 4; ++element)
                    out[i + element] = sineFloat (products[element]);
                continue;
            }

            const Ints small = absBits < (std::int32_t) smallLimitBits;
            const int smallElements = laneBits (small);
            Floats smallResult {};

            if (smallElements != 0)
            {
                const Floats z = y * y;
                const Floats s = y + (y * z) * (((s4 * z + s3) * z + s2) * z + s1);
                smallResult = (Floats) ((Bits) s | (bits & 0x80000000u));

                if (smallElements == 0xf)
                {
                    std::memcpy (out + i, &smallResult, sizeof smallResult);
                    continue;
                }
            }

            const Floats t = y * inversePi + roundingShift;
            const Doubles n = __builtin_convertvector (t - roundingShift, Doubles);
            const Doubles r = (__builtin_convertvector (y, Doubles) - n * piHi) - n * piLo;
            const Doubles z = r * r;
            const Doubles s = ((((c4 * z + c3) * z + c2) * z + c1) * z + 1.0) * r;
            Floats result = (Floats) ((Bits) __builtin_convertvector (s, Floats) ^ ((Bits) t << 31));

            if (smallElements != 0)
                result = (Floats) (((Ints) smallResult & small) | ((Ints) result & ~small));

            std::memcpy (out + i, &result, sizeof result);
        }

        for (; i < numSamples; ++i)
            out[i] = sineFloat (in[i] * drive[i]);
    }
#else
    void runOneAtATime (const float* in, const float* drive, float* out, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            out[i] = sineFloat (in[i] * drive[i]);
    }
#endif
}

#if QUILLMOOR_FLOAT_SINE_VECTOR
void floatsine::sineOfProductsTwoWide (const float* in, const float* drive, float* out, int numSamples) noexcept
{
    runFourAtATime (in, drive, out, numSamples);
}

#if QUILLMOOR_FLOAT_SINE_X86
__attribute__ ((target ("avx"))) void floatsine::sineOfProductsFourWide (const float* in, const float* drive, float* out, int numSamples) noexcept
{
    runFourAtATime (in, drive, out, numSamples);
}

bool floatsine::cpuHasAvx() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx");
}
#else
void floatsine::sineOfProductsFourWide (const float* in, const float* drive, float* out, int numSamples) noexcept
{
    runFourAtATime (in, drive, out, numSamples);
}

bool floatsine::cpuHasAvx() noexcept { return false; }
#endif
#else
void floatsine::sineOfProductsTwoWide (const float* in, const float* drive, float* out, int numSamples) noexcept
{
    runOneAtATime (in, drive, out, numSamples);
}

void floatsine::sineOfProductsFourWide (const float* in, const float* drive, float* out, int numSamples) noexcept
{
    runOneAtATime (in, drive, out, numSamples);
}

bool floatsine::cpuHasAvx() noexcept { return false; }
#endif

namespace
{
    // Chosen once when the library loads; either gives the same results.
    const auto sineOfProductsHere = floatsine::cpuHasAvx() ? floatsine::sineOfProductsFourWide : floatsine::sineOfProductsTwoWide;
}

void sineOfProducts (const float* in, const float* drive, float* out, int numSamples) noexcept
{
    sineOfProductsHere (in, drive, out, numSamples);
}

void sineOfProductsStereo (const float* left, const float* right, const float* drive, float* outLeft, float* outRight,
                           int numSamples) noexcept
{
    const int body = numSamples & ~3;
    if (body > 0)
    {
        sineOfProductsHere (left, drive, outLeft, body);
        sineOfProductsHere (right, drive, outRight, body);
    }

    // The last few samples take the scalar sine inline, as the vector passes
    // would for their own tails, without a call through the dispatch for each
    // channel: at a block of one sample those calls cost more than the sines.
    for (int i = body; i < numSamples; ++i)
    {
        outLeft[i] = sineFloat (left[i] * drive[i]);
        outRight[i] = sineFloat (right[i] * drive[i]);
    }
}

} // namespace quillmoor
