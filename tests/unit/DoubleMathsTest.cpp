#include "engine/Decibels.h"
#include "engine/DoubleSine.h"
#include "engine/DoubleTan.h"
#include "engine/FloatBits.h"
#include "engine/StateVariableFilter.h"
#include "engine/WavetableLFO.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <vector>

using namespace quillmoor;

// The engine's own tan, sine and decibels, which stand where the C library's
// would: each checked against long double over the range the engine uses.
// The C library appears here only as a reference.

namespace
{
/** |got - reference| in units of the double ulp at the reference. */
double ulpError (double got, long double reference)
{
    if (reference == 0.0L)
        return got == 0.0 ? 0.0 : INFINITY;
    const long double ulp = std::ldexp (1.0L, std::ilogb ((double) reference) - 52);
    return (double) (std::fabs ((long double) got - reference) / ulp);
}

std::uint64_t bitsOfDouble (double x) { return doubletan::bitsOf (x); }

constexpr double halfPi = 1.5707963267948966192313216916398;

struct TanSweep
{
    double worst = 0.0, worstAt = 0.0;
    std::uint64_t mismatches = 0;

    void check (double x)
    {
        const double scalar = tanDouble (x);
        // Beside a neighbour on each other path, so every element takes its own steps.
        for (const double neighbour : { 0.1, 0.7, 1.2, 1.5707963 })
        {
            double pair[] { neighbour, x };
            tanOfEach (pair, pair, 2);
            if (bitsOfDouble (pair[1]) != bitsOfDouble (scalar) && ++mismatches <= 5)
                ADD_FAILURE() << std::hexfloat << "tanDouble(" << x << ") = " << scalar << " but beside " << neighbour
                              << " the vector form gives " << pair[1];
        }

        const double error = ulpError (scalar, std::tan ((long double) x));
        if (error > worst)
        {
            worst = error;
            worstAt = x;
        }
    }
};
}

TEST (DoubleTan, WithinOneUlpAndLanesAgreeOnADenseSweepUpToHalfPi)
{
    TanSweep sweep;
    constexpr int steps = 2000000;
    for (int i = 0; i < steps; ++i)
        sweep.check (halfPi * (double) i / (double) steps);

    // Around each place where the steps change course: 2^-27, 0.6744 (and
    // pi/2 less it), pi/4, the last 2^-20 before pi/2, and pi/2 itself.
    for (const double edge : { 0x1p-27, 0.6744, halfPi - 0.6744, halfPi / 2.0, 0x1.921fbp+0, halfPi })
    {
        double x = edge;
        for (int k = 0; k < 20000; ++k)
            x = std::nextafter (x, 0.0);
        for (int k = 0; k < 40000 && x < halfPi; ++k, x = std::nextafter (x, 2.0))
            sweep.check (x);
    }

    // What the filter asks for: pi f / rate up to its guard at 0.49 of the rate.
    for (const double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 384000.0 })
        for (double f = 1.0; f <= 0.49 * rate; f *= 1.0001)
            sweep.check (3.1415926535897932 * f / rate);

    EXPECT_EQ (sweep.mismatches, 0u);
    EXPECT_LT (sweep.worst, 1.0) << std::hexfloat << "at " << sweep.worstAt;
    std::cout << "max error " << sweep.worst << " ulp" << std::endl;
}

TEST (DoubleTan, IsOddAndSpecialValues)
{
    for (const double x : { 0.0, 1e-300, 1e-9, 0.3, 0.7, 1.0, 1.5, 1.5707963267 })
    {
        EXPECT_EQ (bitsOfDouble (tanDouble (-x)), bitsOfDouble (-tanDouble (x))) << x;
        double pair[] { -x, x };
        tanOfEach (pair, pair, 2);
        EXPECT_EQ (bitsOfDouble (pair[0]), bitsOfDouble (-pair[1])) << x;
    }

    EXPECT_TRUE (std::signbit (tanDouble (-0.0)));
    EXPECT_TRUE (std::isnan (tanDouble (NAN)));
    double pair[] { NAN, 0.5 };
    tanOfEach (pair, pair, 2);
    EXPECT_TRUE (std::isnan (pair[0]));
}

TEST (DoubleTan, FlushedDenormalsChangeNothing)
{
    // The audio thread runs with flush-to-zero and denormals-are-zero.
    std::vector<double> in, plain;
    for (int i = 1; i < 20000; ++i)
        in.push_back (halfPi * (double) i / 20000.0);
    plain = in;
    tanOfEach (plain.data(), plain.data(), (int) plain.size());

    juce::ScopedNoDenormals noDenormals;
    auto flushed = in;
    tanOfEach (flushed.data(), flushed.data(), (int) flushed.size());
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ (bitsOfDouble (plain[i]), bitsOfDouble (flushed[i])) << in[i];
}

TEST (DoubleSine, WithinOneUlpOverTheTablesRange)
{
    double worst = 0.0, worstAt = 0.0;
    for (int i = -2000000; i <= 2000000; ++i)
    {
        const double x = (double) i * 1.6e-5; // to +-32, past every table's arguments
        const double error = ulpError (sineDouble (x), std::sin ((long double) x));
        if (error > worst)
        {
            worst = error;
            worstAt = x;
        }
    }

    EXPECT_LT (worst, 1.0) << std::hexfloat << "at " << worstAt;
    EXPECT_EQ (sineDouble (0.0), 0.0);
    EXPECT_TRUE (std::isnan (sineDouble (INFINITY)));
}

TEST (DoubleSine, LfoSineTableIsTheRoundedSine)
{
    // Every entry is sin (2 pi i / 1024), the argument rounded to double as
    // written, then rounded once to float; the half-cycle entry keeps the
    // tiny sine of pi's double.
    const auto& table = WavetableLFO::shapeTable (sine);
    for (int i = 0; i < WavetableLFO::tableSize; ++i)
    {
        const double x = juce::MathConstants<double>::twoPi * (double) i / (double) WavetableLFO::tableSize;
        EXPECT_EQ (table[(size_t) i], (float) std::sin ((long double) x)) << i;
    }
    EXPECT_EQ (table[512], 1.2246469e-16f);
}

TEST (Decibels, CorrectlyRoundedOverTheAmplitudeRange)
{
    // Every 1013th float from -60 to +6 dB, and every hundredth of a dB,
    // against 10^x in long double, rounded once to float.
    std::uint64_t checked = 0, wrong = 0;
    const auto check = [&] (float db)
    {
        ++checked;
        const float expected = (float) std::pow (10.0L, (long double) (db * 0.05f));
        if (decibelsToGain (db) != expected && ++wrong <= 5)
            ADD_FAILURE() << std::hexfloat << db << " dB gives " << decibelsToGain (db) << ", not " << expected;
    };

    for (std::uint32_t bits = 0; bits <= quillmoor::bitsOf (6.0f); bits += 1013)
        check (quillmoor::fromBits (bits));
    for (std::uint32_t bits = 0x80000000u; bits <= quillmoor::bitsOf (-60.0f); bits += 1013)
        check (quillmoor::fromBits (bits));
    for (int hundredths = -6000; hundredths <= 600; ++hundredths)
        check ((float) hundredths / 100.0f);

    EXPECT_EQ (wrong, 0u);
    EXPECT_GT (checked, 2000000u);
}

TEST (Decibels, EdgesAndTheValuesTheAmplitudeShows)
{
    EXPECT_EQ (decibelsToGain (0.0f), 1.0f);
    EXPECT_EQ (decibelsToGain (-60.0f), 0.001f);
    EXPECT_NEAR (decibelsToGain (6.0f), 1.9952623f, 1.0e-6f); // 0x1.fec9b8p+0, as the C library's powf gives it too
    EXPECT_EQ (decibelsToGain (-20.0f), 0.1f);
    EXPECT_EQ (decibelsToGain (-100.0f), 0.0f);
    EXPECT_EQ (decibelsToGain (-1000.0f), 0.0f);
    EXPECT_EQ (decibelsToGain (NAN), 0.0f);
    EXPECT_GT (decibelsToGain (-99.9f), 0.0f);
    EXPECT_TRUE (std::isinf (decibelsToGain (INFINITY)));
}

TEST (StateVariableFilter, SaturationRootsAreTheRoundedRoots)
{
    for (const int factor : { 2, 4, 8 })
        EXPECT_EQ (StateVariableFilter::saturationGainAt (factor), (float) std::pow ((long double) 1.04, 1.0L / factor)) << factor;
    EXPECT_EQ (StateVariableFilter::saturationGainAt (1), 1.04f);
}
