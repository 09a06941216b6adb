#include "engine/HalfBandDesigns.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace quillmoor;

// The oversampling's half-band filters are constants, so no C library's cos,
// acos or pow takes part in them. They are JUCE's equiripple designs
// (FilterDesign::designFIRLowpassHalfBandEquirippleMethod), which this
// recomputes here, with this system's C library, tap for tap.
// QUILLMOOR_PRINT_HALF_BAND_DESIGNS=1 prints them in the header's form.

namespace
{
std::vector<float> juceDesign (float transitionWidth, float stopbandDb)
{
    const auto coefficients = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transitionWidth, stopbandDb);
    const float* raw = coefficients->getRawCoefficients();
    return { raw, raw + coefficients->getFilterOrder() + 1 };
}
}

TEST (HalfBandDesigns, AreJucesEquirippleDesignsTapForTap)
{
    struct Design
    {
        const char* name;
        float transitionWidth, stopbandDb;
        const std::vector<float>& constants;
    };

    const Design designs[] { { "firstStage", 0.08f, -120.0f, halfbanddesigns::firstStage() },
                             { "laterUp", 0.2f, -115.0f, halfbanddesigns::laterUp() },
                             { "laterDown", 0.2f, -125.0f, halfbanddesigns::laterDown() } };

    for (const auto& d : designs)
    {
        const auto expected = juceDesign (d.transitionWidth, d.stopbandDb);

        if (std::getenv ("QUILLMOOR_PRINT_HALF_BAND_DESIGNS") != nullptr)
        {
            std::printf ("    // %s: transition %g, stopband %g dB, %d taps\n", d.name, (double) d.transitionWidth,
                         (double) d.stopbandDb, (int) expected.size());
            for (size_t i = 0; i < expected.size(); ++i)
                std::printf ("%s%a%s", i % 6 == 0 ? "        " : " ", (double) expected[i], i + 1 == expected.size() ? "\n" : (i % 6 == 5 ? ",\n" : ","));
        }

        EXPECT_EQ (d.constants.size(), expected.size()) << d.name;
        if (d.constants.size() != expected.size())
            continue;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ (d.constants[i], expected[i]) << d.name << " tap " << i;
    }
}
