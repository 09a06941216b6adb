/*
 * Tests the lo-fi stage, which holds samples and crushes levels, and the sine distortion. Hold and
 * crush are checked separately first, then through loFi in each routing. The hold keeps its value
 * and counter in a SampleHoldState, so the order of calls matters and each sequence needs a fresh
 * state.
 */
#include "engine/LoFi.h"

#include <gtest/gtest.h>

using namespace quillmoor;

TEST (LoFi, CrushQuantisesToLevelsPerUnit)
{
    struct Case { float y; int levels; float expected; };
    // In steps of a quarter, 0.3 is 1.2 and comes out as 1.25, while 0.1 is 0.4 and comes out as
    // 0.25. Negative input mirrors positive, zero stays zero, and from 16 levels on the input
    // passes unchanged.
    const Case cases[] {
        { 0.3f, 4, 0.3125f }, { 0.1f, 4, 0.0625f }, { -0.3f, 4, -0.3125f },
        { 0.0f, 1, 0.0f }, { 0.0f, 7, 0.0f }, { 0.0f, 15, 0.0f },
        { 0.3f, 16, 0.3f }, { -0.77f, 40, -0.77f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (crush (c.y, c.levels), c.expected) << c.y << " at " << c.levels;

    EXPECT_TRUE (std::isnan (crush (std::nanf (""), 4)));
}

TEST (LoFi, RateOneHoldsEveryOtherSample)
{
    SampleHoldState state;
    const float input[] { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f };
    const float expected[] { 0.1f, 0.1f, 0.3f, 0.3f, 0.5f, 0.5f };

    for (size_t i = 0; i < std::size (input); ++i)
        EXPECT_EQ (sampleAndHold (state, input[i], 1), expected[i]) << i;

    // Rate 64 holds each value for 65 samples.
    SampleHoldState slow;
    for (int i = 0; i < 65; ++i)
        ASSERT_EQ (sampleAndHold (slow, (float) i, 64), 0.0f);
    EXPECT_EQ (sampleAndHold (slow, 65.0f, 64), 65.0f);
}

TEST (LoFi, RoutingsWithEverythingOff)
{
    SampleHoldState state;
    const float y = 0.37f;

    EXPECT_EQ (loFi (state, y, 0.0f, 16.0f, loFiSerial), y);
    EXPECT_EQ (loFi (state, y, 0.0f, 16.0f, loFiParallel), y);
    // Both stages are off and return y, so their product is y squared, not y.
    EXPECT_EQ (loFi (state, y, 0.0f, 16.0f, loFiProduct), y * y);
    EXPECT_EQ (state.counter, 0);
}

TEST (LoFi, RoutingsCombineHoldAndCrush)
{
    // Rate 1, 4 levels, the second sample of a pair (the hold repeats 0.3).
    auto secondOfPair = [] (int routing)
    {
        SampleHoldState state;
        loFi (state, 0.3f, 1.9f, 4.9f, routing); // lanes truncate toward zero
        return loFi (state, 0.1f, 1.9f, 4.9f, routing);
    };

    // Truncation gives rate 1 and 4 levels. Serial crushes the held 0.3; the other two combine the
    // held 0.3 with the crushed current input, 0.1 becoming 0.0625. An unknown routing returns the
    // input.
    EXPECT_FLOAT_EQ (secondOfPair (loFiSerial), 0.3125f);
    EXPECT_FLOAT_EQ (secondOfPair (loFiParallel), (0.0625f + 0.3f) * 0.5f);
    EXPECT_FLOAT_EQ (secondOfPair (loFiProduct), 0.0625f * 0.3f);
    EXPECT_FLOAT_EQ (secondOfPair (7), 0.1f);
}

TEST (Distortion, SineShaperFoldsAtHighDrive)
{
    EXPECT_FLOAT_EQ (sineShape (0.5f, 1.0f), std::sin (0.5f));
    EXPECT_EQ (sineShape (0.0f, 15.0f), 0.0f);

    // A full-scale ramp through drive 15 crosses zero many times.
    int signChanges = 0;
    float previous = sineShape (-1.0f, 15.0f);
    for (int i = 1; i <= 200; ++i)
    {
        const float y = sineShape (-1.0f + (float) i / 100.0f, 15.0f);
        // Zero counts as not positive, so passing exactly through 0 adds one change, not two.
        signChanges += (y > 0.0f) != (previous > 0.0f);
        previous = y;
    }
    EXPECT_GE (signChanges, 8);
}
