#include "engine/FloatSine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <vector>

using namespace quillmoor;
using namespace quillmoor::test;

// sineFloat and every form of sineOfProducts must agree bit for bit on every
// input (the processor uses one or the other depending on the channel
// count), and stay within 2 ulp of the true sine. The double-precision sine,
// rounded to float, serves as the reference for the error bound only.

namespace
{
constexpr std::int64_t maxUlpError = 2;

using Run = void (*) (const float*, const float*, float*, int) noexcept;

struct Runner
{
    const char* name;
    Run run;
};

/** sineOfProducts as the processor calls it, and each width directly (the
    four-wide only where this CPU can run it). */
std::vector<Runner> runners()
{
    std::vector<Runner> all { { "sineOfProducts", sineOfProducts }, { "two-wide", floatsine::sineOfProductsTwoWide } };
    if (floatsine::cpuHasAvx())
        all.push_back ({ "four-wide", floatsine::sineOfProductsFourWide });
    return all;
}

struct Tally
{
    std::uint64_t mismatches = 0;
    std::int64_t maxUlp = 0;
    float worst = 0.0f;
};

/** Runs inputs times drives through every runner and compares each result
    with sineFloat of the float product; with `measure`, also its error. */
void check (const std::vector<float>& inputs, const std::vector<float>& drives, bool measure, Tally& tally)
{
    std::vector<float> out (inputs.size());

    for (const auto& runner : runners())
    {
        runner.run (inputs.data(), drives.data(), out.data(), (int) inputs.size());

        for (size_t i = 0; i < inputs.size(); ++i)
        {
            const float x = inputs[i] * drives[i];
            const float expected = sineFloat (x);
            if (! sameResult (expected, out[i]) && ++tally.mismatches <= 5)
                ADD_FAILURE() << std::hexfloat << runner.name << ": sin(" << inputs[i] << " * " << drives[i] << ") gives "
                              << out[i] << ", sineFloat " << expected;
        }
    }

    if (measure)
    {
        for (size_t i = 0; i < inputs.size(); ++i)
        {
            const float x = inputs[i] * drives[i];
            if (! std::isfinite (x))
                continue;

            const auto error = ulpDistance (sineFloat (x), (float) std::sin ((double) x));
            if (error > tally.maxUlp)
            {
                tally.maxUlp = error;
                tally.worst = x;
            }
        }
    }
}

/** Every stride-th pattern, in runs of consecutive ones so that neighbouring
    elements mostly share a range and sometimes straddle one. */
Tally sweep (bool measure)
{
    const auto stride = sweepStride ("QUILLMOOR_SINE_STRIDE", 97);
    constexpr int run = 4096;
    const std::vector<float> unitDrive (run, 1.0f);
    std::vector<float> inputs (run);
    Tally tally;

    for (std::uint64_t start = 0; start < (1ull << 32); start += run * stride)
    {
        for (int i = 0; i < run; ++i)
            inputs[(size_t) i] = fromBits ((std::uint32_t) (start + (std::uint64_t) i * stride));
        check (inputs, unitDrive, measure, tally);
    }
    return tally;
}

void expectAccurate (const Tally& tally)
{
    EXPECT_LE (tally.maxUlp, maxUlpError) << std::hexfloat << "at " << tally.worst;
    std::cout << "max error " << tally.maxUlp << " ulp" << std::endl;
}
}

TEST (FloatSine, AllFormsAgreeAndStayAccurateAcrossAllPatterns)
{
    std::cout << "four doubles to a register on this CPU: " << (floatsine::cpuHasAvx() ? "yes" : "no") << std::endl;
    const auto tally = sweep (true);
    EXPECT_EQ (tally.mismatches, 0u);
    expectAccurate (tally);
}

TEST (FloatSine, AllFormsAgreeWithDenormalsFlushed)
{
    // The audio thread runs with flush-to-zero and denormals-are-zero.
    juce::ScopedNoDenormals noDenormals;
    EXPECT_EQ (sweep (false).mismatches, 0u);
}

TEST (FloatSine, PathEdges)
{
    // 64 patterns either side of where the computation changes course: the
    // float polynomial below 1, the exact reduction from 2^16, the points
    // where round(x / pi) steps and the parity flips, and the ends of the range.
    const float edges[] { 1.0f, 0x1p16f, 1.5707963f, 3.1415927f, 4.712389f, 10.995574f, 102.10176f, 0x1.921fb6p+15f,
                          0x1p-126f, 0x1p-149f, 0x1p24f, 0x1p100f, FLT_MAX };
    std::vector<float> inputs;
    for (const float edge : edges)
        for (int step = -64; step <= 64; ++step)
            for (const float sign : { 1.0f, -1.0f })
                inputs.push_back (sign * fromBits ((std::uint32_t) std::clamp<std::int64_t> ((std::int64_t) bitsOf (edge) + step, 0, 0x7f7fffff)));

    Tally tally;
    check (inputs, std::vector<float> (inputs.size(), 1.0f), true, tally);
    EXPECT_EQ (tally.mismatches, 0u);
    expectAccurate (tally);
}

TEST (FloatSine, SpecialValues)
{
    struct Special { float x, expected; };
    const Special specials[] { { 0.0f, 0.0f }, { -0.0f, -0.0f }, { 0x1p-149f, 0x1p-149f }, { -0x1p-149f, -0x1p-149f },
                               { 0x1p-20f, 0x1p-20f }, { INFINITY, NAN }, { -INFINITY, NAN }, { NAN, NAN } };

    for (const auto& s : specials)
    {
        EXPECT_TRUE (sameResult (s.expected, sineFloat (s.x))) << std::hexfloat << s.x;

        // Each in every element's place in a run of five, the rest quiet.
        for (int position = 0; position < 5; ++position)
        {
            std::vector<float> inputs (5, 0.25f), out (5);
            inputs[(size_t) position] = s.x;
            for (const auto& runner : runners())
            {
                runner.run (inputs.data(), std::vector<float> (5, 1.0f).data(), out.data(), 5);
                EXPECT_TRUE (sameResult (s.expected, out[(size_t) position])) << std::hexfloat << runner.name << ", " << s.x;
            }
        }
    }
}

TEST (FloatSine, DrivenAudioMixedLanesAndOddLengths)
{
    // Drives of 1 to 15 on audio-like values; now and then an element that is
    // silent, huge, infinite or NaN beside the others; run lengths that leave
    // a tail; and the processor's in-place use.
    juce::Random random (5);
    const float specials[] { 0.0f, -0.0f, 0x1p-140f, 0x1p-13f, 0.999f, 1.0f, 7.0e4f, 1.0e6f, -3.0e38f, INFINITY, -INFINITY, NAN };

    for (const int length : { 1, 2, 3, 4, 5, 6, 7, 512, 1021 })
    {
        std::vector<float> inputs ((size_t) length), drives ((size_t) length);
        for (int i = 0; i < length; ++i)
        {
            inputs[(size_t) i] = random.nextInt (20) == 0 ? specials[random.nextInt ((int) std::size (specials))]
                                                          : (random.nextFloat() - 0.5f) * 2.0f * std::pow (10.0f, random.nextFloat() * 2.0f - 1.0f);
            drives[(size_t) i] = 1.0f + 14.0f * random.nextFloat();
        }

        Tally tally;
        check (inputs, drives, true, tally);
        {
            juce::ScopedNoDenormals noDenormals;
            check (inputs, drives, false, tally);
        }
        EXPECT_EQ (tally.mismatches, 0u) << "length " << length;
        EXPECT_LE (tally.maxUlp, maxUlpError) << "length " << length;

        auto inPlace = inputs;
        sineOfProducts (inPlace.data(), drives.data(), inPlace.data(), length);
        for (int i = 0; i < length; ++i)
            ASSERT_TRUE (sameResult (sineFloat (inputs[(size_t) i] * drives[(size_t) i]), inPlace[(size_t) i])) << "length " << length;

        // Both channels at once, in place, the right one the left reversed:
        // their last few samples share vector passes.
        std::vector<float> left = inputs, right (inputs.rbegin(), inputs.rend());
        sineOfProductsStereo (left.data(), right.data(), drives.data(), left.data(), right.data(), length);
        for (int i = 0; i < length; ++i)
        {
            ASSERT_TRUE (sameResult (sineFloat (inputs[(size_t) i] * drives[(size_t) i]), left[(size_t) i])) << "length " << length;
            ASSERT_TRUE (sameResult (sineFloat (inputs[(size_t) (length - 1 - i)] * drives[(size_t) i]), right[(size_t) i]))
                << "length " << length;
        }
    }
}
