#include "engine/FloatSine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

using namespace quillmoor;
using namespace quillmoor::test;

// The sine shaper must give exactly what std::sin gives, bit for bit, so the
// comparisons here are on bit patterns.

namespace
{
/** The C library's sinf at run time, out of the compiler's reach: it would
    fold a visible constant into a correctly rounded value. */
float librarySine (float x)
{
    volatile float opaque = x;
    return std::sin ((float) opaque);
}

/** Runs `inputs` through sineOfProducts with the given drives and counts
    results that differ from std::sin of the float product. */
int mismatches (const std::vector<float>& inputs, const std::vector<float>& drives)
{
    std::vector<float> out (inputs.size());
    sineOfProducts (inputs.data(), drives.data(), out.data(), (int) inputs.size());

    int count = 0;
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const float expected = librarySine (inputs[i] * drives[i]);
        if (! sameResult (expected, out[i]) && ++count <= 5)
            ADD_FAILURE() << std::hexfloat << "sin(" << inputs[i] << " * " << drives[i] << ") = " << expected << ", got " << out[i];
    }
    return count;
}

/** Every stride-th bit pattern, in runs of consecutive patterns so that
    neighbouring lanes share a range (QUILLMOOR_SINE_STRIDE=1 checks all 2^32). */
std::uint64_t sweepStride()
{
    if (const char* s = std::getenv ("QUILLMOOR_SINE_STRIDE"))
        return std::max<std::uint64_t> (1, std::strtoull (s, nullptr, 10));
    return 97;
}
}

TEST (FloatSine, MatchesTheLibraryBitForBitAcrossAllExponents)
{
    std::cout << "four at a time on this CPU: " << (sineOfProductsIsVectorised() ? "yes" : "no") << std::endl;

    constexpr int run = 4096;
    const std::vector<float> unitDrive (run, 1.0f);
    std::vector<float> inputs (run);
    int total = 0;

    for (std::uint64_t start = 0; start < (1ull << 32); start += run * sweepStride())
    {
        for (int i = 0; i < run; ++i)
        {
            const auto pattern = (std::uint32_t) (start + (std::uint64_t) i * sweepStride());
            std::memcpy (&inputs[(size_t) i], &pattern, sizeof pattern);
        }
        total += mismatches (inputs, unitDrive);
    }

    EXPECT_EQ (total, 0);
}

TEST (FloatSine, MatchesTheLibraryOnEveryValueThatNeedsReduction)
{
    // From 0.75 to 120 in magnitude the argument is reduced by multiples of
    // pi/2 with one fused multiply-add; a plain multiply and subtract there
    // differs only rarely, so every value in the range is checked.
    constexpr int run = 4096;
    const std::vector<float> unitDrive (run, 1.0f);
    std::vector<float> inputs (run);
    int total = 0;

    for (const std::uint32_t sign : { 0u, 0x80000000u })
    {
        for (std::uint32_t start = 0x3f400000; start < 0x42f00000; start += run)
        {
            for (int i = 0; i < run; ++i)
            {
                const std::uint32_t pattern = sign | (start + (std::uint32_t) i);
                std::memcpy (&inputs[(size_t) i], &pattern, sizeof pattern);
            }
            total += mismatches (inputs, unitDrive);
        }
    }

    EXPECT_EQ (total, 0);
}

TEST (FloatSine, DrivenAudioMixedRangesAndOddLengths)
{
    // Drives of 1 to 15 on audio-like values, lanes mixing the quiet, the
    // reduced and the long-reduction ranges, NaN and infinity among them, and
    // run lengths that leave a tail.
    juce::Random random (5);
    const float specials[] { 0.0f, -0.0f, 0x1p-140f, 0x1p-13f, 0.75f, 119.9f, 120.0f, 1.0e6f, INFINITY, -INFINITY, NAN };

    for (const int length : { 1, 3, 4, 7, 512, 1021 })
    {
        std::vector<float> inputs ((size_t) length), drives ((size_t) length);
        for (int i = 0; i < length; ++i)
        {
            inputs[(size_t) i] = random.nextInt (20) == 0 ? specials[random.nextInt ((int) std::size (specials))]
                                                          : (random.nextFloat() - 0.5f) * 2.0f * std::pow (10.0f, random.nextFloat() * 2.0f - 1.0f);
            drives[(size_t) i] = 1.0f + 14.0f * random.nextFloat();
        }

        EXPECT_EQ (mismatches (inputs, drives), 0) << "length " << length;

        juce::ScopedNoDenormals noDenormals;
        EXPECT_EQ (mismatches (inputs, drives), 0) << "length " << length << ", denormals flushed";
    }
}
