#include "engine/FloatTanh.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace quillmoor;
using namespace quillmoor::test;

// The filter relies on this tanh giving exactly what std::tanh gives, bit for
// bit, so the comparisons here are on bit patterns.

namespace
{
/** The C library's tanhf at run time. Read through a volatile so the compiler
    cannot fold it into a correctly rounded constant, which differs in places. */
float libraryTanh (float x)
{
    volatile float opaque = x;
    return std::tanh ((float) opaque);
}

/** Every stride-th bit pattern; QUILLMOOR_TANH_STRIDE=1 checks all 2^32. */
std::uint64_t sweepStride()
{
    if (const char* s = std::getenv ("QUILLMOOR_TANH_STRIDE"))
        return std::max<std::uint64_t> (1, std::strtoull (s, nullptr, 10));
    return 251;
}

/** tanh of x computed in a lane beside `neighbour`, which can send x down a
    longer path than its own (on platforms without the vector form, just tanhFloat). */
float tanhBeside (float x, float neighbour)
{
#if QUILLMOOR_FLOAT_TANH_SSE2
    return _mm_cvtss_f32 (tanhLanes (_mm_setr_ps (x, neighbour, 0.0f, 0.0f)));
#else
    juce::ignoreUnused (neighbour);
    return tanhFloat (x);
#endif
}

/** Counts patterns where tanh differs from std::tanh, and prints the first few. */
std::uint64_t mismatchesOverSweep (std::uint64_t stride, float neighbour = 0.0f)
{
    std::uint64_t mismatches = 0;

    for (std::uint64_t pattern = 0; pattern < (1ull << 32); pattern += stride)
    {
        const float x = fromBits ((std::uint32_t) pattern);
        const float expected = libraryTanh (x);
        const float actual = tanhBeside (x, neighbour);

        if (! sameResult (expected, actual) && ++mismatches <= 5)
            ADD_FAILURE() << std::hexfloat << "tanh(" << x << ") = " << expected << ", got " << actual
                          << " (tanhFloat takes the steps of fdlibm's tanhf, as glibc 2.36 does; a C library"
                             " that computes tanhf another way differs in the last bit)";
    }
    return mismatches;
}
}

TEST (FloatTanh, MatchesTheLibraryBitForBitAcrossAllExponents)
{
    EXPECT_EQ (mismatchesOverSweep (sweepStride()), 0u);
}

TEST (FloatTanh, MatchesTheLibraryWithDenormalsFlushed)
{
    // The audio thread runs with flush-to-zero and denormals-are-zero.
    juce::ScopedNoDenormals noDenormals;
    EXPECT_EQ (mismatchesOverSweep (sweepStride()), 0u);
}

TEST (FloatTanh, MatchesTheLibraryWhicheverPathTheOtherChannelForces)
{
    // Beside 0.5 every value below 1 takes the moderate path; beside 2 every
    // value takes the general one.
    const auto stride = std::getenv ("QUILLMOOR_TANH_STRIDE") != nullptr ? sweepStride() : 1009;
    for (const float neighbour : { 0.5f, 2.0f })
        EXPECT_EQ (mismatchesOverSweep (stride, neighbour), 0u) << "beside " << neighbour;
}

TEST (FloatTanh, PathEdgesAndSpecialValues)
{
    // Around each place where the computation changes course: no reduction
    // below |x| = ln2/4, k = -1 up to 3 ln2/4, then k = -2 or -3, the
    // saturated form from 1, constant 1 from 22, and x itself below 2^-55.
    const float edges[] { 0.1732868f, 0.5198604f, 0.69314718f, 1.0f, 22.0f, 9.01f, 0x1p-55f, 0x1p-26f, 1.5f };
    for (const float edge : edges)
    {
        for (int step = -64; step <= 64; ++step)
        {
            for (const float sign : { 1.0f, -1.0f })
            {
                const float x = sign * fromBits ((std::uint32_t) ((std::int64_t) bitsOf (edge) + step));
                ASSERT_TRUE (sameResult (libraryTanh (x), tanhFloat (x))) << std::hexfloat << x;
            }
        }
    }

    const float specials[] { 0.0f, -0.0f, INFINITY, -INFINITY, NAN, 0x1p-149f, -0x1p-149f, 0x1p-126f, 88.0f, 1e30f };
    for (const float x : specials)
        EXPECT_TRUE (sameResult (libraryTanh (x), tanhFloat (x))) << std::hexfloat << x;

    EXPECT_TRUE (std::signbit (tanhFloat (-0.0f)));
}

#if QUILLMOOR_FLOAT_TANH_SSE2
TEST (FloatTanh, LanesAreIndependent)
{
    // One loud lane sends all four down a longer path; the quiet ones (zeros
    // and tiny values included) must still come out exactly as on their own.
    const float picks[] { 0.0f, -0.0f, 0x1p-140f, -0x1p-60f, 0x1p-30f, 0.05f, -0.17f, 0.3f, -0.9f, 1.5f, -30.0f, INFINITY, NAN };
    juce::Random random (11);
    for (int trial = 0; trial < 20000; ++trial)
    {
        alignas (16) float in[4], out[4];
        for (auto& x : in)
            x = random.nextBool() ? picks[random.nextInt ((int) std::size (picks))]
                                  : (random.nextFloat() - 0.5f) * (random.nextBool() ? 0.3f : 6.0f);

        _mm_store_ps (out, tanhLanes (_mm_load_ps (in)));

        for (int lane = 0; lane < 4; ++lane)
            ASSERT_TRUE (sameResult (libraryTanh (in[lane]), out[lane])) << std::hexfloat << in[lane];
    }
}
#endif
