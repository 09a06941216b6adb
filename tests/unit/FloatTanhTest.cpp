#include "engine/FloatTanh.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

using namespace quillmoor;
using namespace quillmoor::test;

// tanhFloat and the vector forms must agree bit for bit on every input (the
// filter runs one or the other depending on the build, and the literal chain
// the scalar one), be exactly odd, and stay within 1 ulp of the true tanh.
// The double-precision tanh, rounded to float, serves as the reference for
// the error bound only.

namespace
{
constexpr std::int64_t maxUlpError = 1;

/** tanh of x from each vector form, in an element beside `neighbour`, which must
    not change it: the high half of tanhOfFour and the low pair of
    tanhLowPair. Without the vector forms, just tanhFloat. */
std::array<float, 2> tanhBeside (float x, float neighbour)
{
#if QUILLMOOR_FLOAT_TANH_SSE2
    const __m128 four = tanhOfFour (_mm_setr_ps (neighbour, neighbour, x, neighbour));
    return { _mm_cvtss_f32 (_mm_movehl_ps (four, four)),
             _mm_cvtss_f32 (tanhLowPair (_mm_setr_ps (x, neighbour, neighbour, neighbour))) };
#else
    juce::ignoreUnused (neighbour);
    return { tanhFloat (x), tanhFloat (x) };
#endif
}

// Neighbours that saturate, overflow the rational or are not numbers.
constexpr float neighbours[] { 0.0f, 20.0f, INFINITY, NAN };

struct SweepResult
{
    std::uint64_t mismatches = 0;
    std::int64_t maxUlp = 0;
    float worst = 0.0f;
};

/** Compares tanhFloat with the vector forms and with -tanhFloat(-x) for x,
    and its error when `measure`. */
void check (float x, bool measure, SweepResult& result)
{
    const float scalar = tanhFloat (x);

    if (! sameResult (scalar, -tanhFloat (-x)) && ++result.mismatches <= 5)
        ADD_FAILURE() << std::hexfloat << "tanhFloat is not odd at " << x;

    for (const float neighbour : neighbours)
        for (const float vector : tanhBeside (x, neighbour))
            if (! sameResult (scalar, vector) && ++result.mismatches <= 5)
                ADD_FAILURE() << std::hexfloat << "tanhFloat(" << x << ") = " << scalar << " but beside " << neighbour
                              << " the vector forms give " << vector;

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
    // Around where tanh first rounds to 1, where the rational hands over to
    // the constant, the end of the range it was fitted on, and down where
    // x^2 and the result leave the normal floats.
    const float edges[] { 0x1.205968p+3f, 9.125f, 9.2f, 1.0f, 0x1p-63f, 0x1p-126f, 0x1p-140f };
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
        for (const float vector : tanhBeside (s.x, 2.0f))
            EXPECT_TRUE (sameResult (s.expected, vector)) << std::hexfloat << s.x;
    }

    EXPECT_TRUE (std::isnan (tanhFloat (NAN)));
    for (const float vector : tanhBeside (NAN, 0.0f))
        EXPECT_TRUE (std::isnan (vector));
}

#if QUILLMOOR_FLOAT_TANH_SSE2
TEST (FloatTanh, EachLaneGivesWhatTanhFloatGives)
{
    // Elements that saturate, overflow the rational or are not numbers must leave
    // their neighbours (zeros and tiny values included) exactly as on their own.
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

            _mm_store_ps (out, tanhOfFour (_mm_load_ps (in)));

            for (int element = 0; element < 4; ++element)
                ASSERT_TRUE (sameResult (tanhFloat (in[element]), out[element])) << std::hexfloat << in[element] << mode;
        }
    };

    trials ("");
    juce::ScopedNoDenormals noDenormals;
    trials (", denormals flushed");
}
#endif
