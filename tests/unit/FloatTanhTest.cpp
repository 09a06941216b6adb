#include "engine/FastTanh.h"
#include "engine/FloatTanh.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace quillmoor;
using namespace quillmoor::test;

// tanhFloat and tanhLanes must agree bit for bit on every input (the filter
// runs one or the other depending on the channel count), and stay within
// 2 ulp of the true tanh. The double-precision tanh, rounded to float, serves
// as the reference for the error bound only.

namespace
{
constexpr std::int64_t maxUlpError = 2;

/** tanh of x computed in a lane beside `neighbour`, which can send all lanes
    down a longer path than x's own (without the vector form, just tanhFloat). */
float tanhBeside (float x, float neighbour)
{
#if QUILLMOOR_FLOAT_TANH_SSE2
    return _mm_cvtss_f32 (tanhLanes (_mm_setr_ps (x, neighbour, neighbour, neighbour)));
#else
    juce::ignoreUnused (neighbour);
    return tanhFloat (x);
#endif
}

// Beside 0 a quiet x stays on the quiet path; beside 0.5 everything below 1
// takes the moderate path; beside 2 everything takes the general one.
constexpr float neighbours[] { 0.0f, 0.5f, 2.0f };

struct SweepResult
{
    std::uint64_t mismatches = 0;
    std::int64_t maxUlp = 0;
    float worst = 0.0f;
};

/** Compares tanhFloat with the lanes for x, and its error when `measure`. */
void check (float x, bool measure, SweepResult& result)
{
    const float scalar = tanhFloat (x);

    for (const float neighbour : neighbours)
    {
        const float lanes = tanhBeside (x, neighbour);
        if (! sameResult (scalar, lanes) && ++result.mismatches <= 5)
            ADD_FAILURE() << std::hexfloat << "tanhFloat(" << x << ") = " << scalar << " but beside " << neighbour
                          << " the lanes give " << lanes;
    }

    if (measure && ! std::isnan (x))
    {
        const auto error = ulpDistance (scalar, (float) std::tanh ((double) x));
        if (error > result.maxUlp)
        {
            result.maxUlp = error;
            result.worst = x;
        }
    }
}

SweepResult sweep (bool measure)
{
    const auto stride = sweepStride ("QUILLMOOR_TANH_STRIDE", 251);
    SweepResult result;
    for (std::uint64_t pattern = 0; pattern < (1ull << 32); pattern += stride)
        check (fromBits ((std::uint32_t) pattern), measure, result);
    return result;
}
}

TEST (FloatTanh, ScalarAndLanesAgreeAndStayAccurateAcrossAllPatterns)
{
    const auto result = sweep (true);
    EXPECT_EQ (result.mismatches, 0u);
    EXPECT_LE (result.maxUlp, maxUlpError) << std::hexfloat << "at " << result.worst;
    std::cout << "max error " << result.maxUlp << " ulp" << std::endl;
}

TEST (FloatTanh, ScalarAndLanesAgreeWithDenormalsFlushed)
{
    // The audio thread runs with flush-to-zero and denormals-are-zero.
    juce::ScopedNoDenormals noDenormals;
    EXPECT_EQ (sweep (false).mismatches, 0u);
}

TEST (FloatTanh, PathEdgesAndSpecialValues)
{
    // Around each place where the computation changes course: no reduction
    // below |x| = ln2/4, k = -1 up to 3 ln2/4, then k = -2 or -3, the
    // saturated form from 1, constant 1 from 22, x (1 + x) below 2^-55, and
    // expm1 returning its argument below 2^-26.
    const float edges[] { 0.1732868f, 0.5198604f, 0.69314718f, 1.0f, 22.0f, 9.01f, 0x1p-55f, 0x1p-26f, 1.5f, 0x1p-126f };
    SweepResult result;

    for (const float edge : edges)
        for (int step = -64; step <= 64; ++step)
            for (const float sign : { 1.0f, -1.0f })
                check (sign * fromBits ((std::uint32_t) ((std::int64_t) bitsOf (edge) + step)), true, result);

    EXPECT_EQ (result.mismatches, 0u);
    EXPECT_LE (result.maxUlp, maxUlpError) << std::hexfloat << "at " << result.worst;

    struct Special { float x, expected; };
    const Special specials[] { { 0.0f, 0.0f }, { -0.0f, -0.0f }, { INFINITY, 1.0f }, { -INFINITY, -1.0f }, { 88.0f, 1.0f },
                               { -1e30f, -1.0f }, { 0x1p-149f, 0x1p-149f }, { -0x1p-149f, -0x1p-149f } };
    for (const auto& s : specials)
    {
        EXPECT_TRUE (sameResult (s.expected, tanhFloat (s.x))) << std::hexfloat << s.x;
        EXPECT_TRUE (sameResult (s.expected, tanhBeside (s.x, 2.0f))) << std::hexfloat << s.x;
    }

    EXPECT_TRUE (std::isnan (tanhFloat (NAN)));
    EXPECT_TRUE (std::isnan (tanhBeside (NAN, 0.0f)));
}

#if QUILLMOOR_FLOAT_TANH_SSE2
TEST (FloatTanh, EachLaneGivesWhatTanhFloatGives)
{
    // One loud lane sends all four down a longer path; the quiet ones (zeros
    // and tiny values included) must still come out exactly as on their own.
    const float picks[] { 0.0f, -0.0f, 0x1p-140f, -0x1p-60f, 0x1p-30f, 0.05f, -0.17f, 0.3f, -0.9f, 1.5f, -30.0f, INFINITY, -INFINITY, NAN };
    juce::Random random (11);

    const auto trials = [&] (const char* mode)
    {
        for (int trial = 0; trial < 20000; ++trial)
        {
            alignas (16) float in[4], out[4];
            for (auto& x : in)
                x = random.nextBool() ? picks[random.nextInt ((int) std::size (picks))]
                                      : (random.nextFloat() - 0.5f) * (random.nextBool() ? 0.3f : 6.0f);

            _mm_store_ps (out, tanhLanes (_mm_load_ps (in)));

            for (int lane = 0; lane < 4; ++lane)
                ASSERT_TRUE (sameResult (tanhFloat (in[lane]), out[lane])) << std::hexfloat << in[lane] << mode;
        }
    };

    trials ("");
    juce::ScopedNoDenormals noDenormals;
    trials (", denormals flushed");
}
#endif

#if QUILLMOOR_FLOAT_TANH_SSE2
TEST (FloatTanh, FastFormStaysAccurateOddAndLaneByLaneAcrossAllPatterns)
{
    // The raised rates' tanh: not tanhFloat bit for bit, but as close to the
    // true tanh, exactly odd, and each lane on its own whatever its neighbours.
    const auto stride = sweepStride ("QUILLMOOR_TANH_STRIDE", 251);
    const auto fast = [] (float x, float neighbour)
    {
        return _mm_cvtss_f32 (fastTanhLanes (_mm_setr_ps (x, neighbour, -neighbour, 0.0f)));
    };

    std::int64_t maxUlp = 0;
    float worst = 0.0f;
    std::uint64_t failures = 0;

    for (std::uint64_t pattern = 0; pattern < (1ull << 32); pattern += stride)
    {
        const float x = fromBits ((std::uint32_t) pattern);
        const float y = fast (x, 0.0f);

        if ((! sameResult (y, fast (x, 30.0f)) || ! sameResult (-y, fast (-x, 0.7f))) && ++failures <= 5)
            ADD_FAILURE() << std::hexfloat << "fastTanhLanes(" << x << ") depends on its neighbours or is not odd";

        if (std::isnan (x))
        {
            EXPECT_TRUE (std::isnan (y));
            continue;
        }

        const auto error = ulpDistance (y, (float) std::tanh ((double) x));
        if (error > maxUlp)
        {
            maxUlp = error;
            worst = x;
        }
    }

    EXPECT_EQ (failures, 0u);
    EXPECT_LE (maxUlp, maxUlpError) << std::hexfloat << "at " << worst;
    std::cout << "max error " << maxUlp << " ulp" << std::endl;

    struct Special { float x, expected; };
    const Special specials[] { { 0.0f, 0.0f }, { -0.0f, -0.0f }, { INFINITY, 1.0f }, { -INFINITY, -1.0f }, { -1e30f, -1.0f },
                               { 0x1p-149f, 0x1p-149f } };
    for (const auto& s : specials)
        EXPECT_TRUE (sameResult (s.expected, fast (s.x, 0.0f))) << std::hexfloat << s.x;
}
#endif
