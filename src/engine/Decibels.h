#pragma once

// Decibels to a linear gain, for the Amplitude parameter: the value JUCE's
// Decibels::decibelsToGain stands for (10^(dB/20) above -100 dB, else 0),
// without the C library's powf, whose last bit differs between systems.
// 10^x is taken in double as 2^k e^r, with x ln10 - k ln2 carried in two
// parts, and rounded once to float: correctly rounded wherever the double
// lies further than 2^-50 from a midpoint between floats, which every
// setting tried does (tests/unit/DecibelsTest.cpp).

#include <cstdint>
#include <cstring>

namespace quillmoor
{

namespace decibels
{
    // ln10 = ln10Hi + ln10Lo, ln10Hi with 29 significant bits, so its
    // product with a float is exact; likewise ln2 with 32 (fdlibm's split).
    constexpr double ln10Hi = 0x1.26bb1bbp+1;
    constexpr double ln10Lo = 0x1.6aaa2b05ba95bp-28;
    constexpr double ln2Hi = 0x1.62e42feep-1;
    constexpr double ln2Lo = 0x1.a39ef35793c76p-33;
    constexpr double log2Of10 = 0x1.a934f0979a371p+1;
    /** Adding and subtracting 1.5 * 2^52 rounds a double to an integer. */
    constexpr double roundingShift = 0x1.8p52;

    /** 10^x for a float x with |x| <= 300. */
    inline double powerOfTen (float x) noexcept
    {
        const double xd = (double) x;
        const double k = (xd * log2Of10 + roundingShift) - roundingShift;

        // xd ln10Hi and k ln2Hi are exact, and within a factor two of each
        // other unless k is 0, so their difference is exact too.
        const double r = (xd * ln10Hi - k * ln2Hi) + (xd * ln10Lo - k * ln2Lo);

        // e^r for |r| <= ln2/2 + a little: Taylor to r^13, error below 2^-57.
        double p = 1.0 / 6227020800.0;
        p = p * r + 1.0 / 479001600.0;
        p = p * r + 1.0 / 39916800.0;
        p = p * r + 1.0 / 3628800.0;
        p = p * r + 1.0 / 362880.0;
        p = p * r + 1.0 / 40320.0;
        p = p * r + 1.0 / 5040.0;
        p = p * r + 1.0 / 720.0;
        p = p * r + 1.0 / 120.0;
        p = p * r + 1.0 / 24.0;
        p = p * r + 1.0 / 6.0;
        p = p * r + 0.5;
        p = p * r + 1.0;
        p = p * r + 1.0;

        const std::uint64_t scaleBits = (std::uint64_t) (1023 + (std::int64_t) k) << 52;
        double scale;
        std::memcpy (&scale, &scaleBits, sizeof scale);
        return p * scale;
    }
}

/** 10^(decibels / 20) in float above -100 dB, else 0 (NaN too). The
    exponent is decibels * 0.05f in float, as JUCE takes it. */
inline float decibelsToGain (float decibels) noexcept
{
    if (! (decibels > -100.0f))
        return 0.0f;

    // Far above any setting; keeps 2^k finite.
    if (decibels > 6000.0f)
        decibels = 6000.0f;

    return (float) decibels::powerOfTen (decibels * 0.05f);
}

} // namespace quillmoor
