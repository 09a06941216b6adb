#pragma once

// sin in double for tables built once (the LFO's sine wave, the band
// guard's window), so they hold the same numbers on every C library.
//
// The steps of Sun's fdlibm sin (freely redistributable) for |x| up to
// 2^19 pi/2: x less the nearest multiple of pi/2, carried in up to three
// parts as cancellation calls for, then the sine or cosine polynomial on
// [-pi/4, pi/4]. Plain double arithmetic, nothing fused; below 1 ulp.

#include <cstdint>
#include <cstring>
#include <limits>

namespace quillmoor
{

namespace doublesine
{
    inline std::uint32_t highWord (double x) noexcept
    {
        std::uint64_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        return (std::uint32_t) (bits >> 32);
    }

    /** sin (x + y) for |x| <= pi/4, y a correction below ulp(x) (none when
        withCorrection is false). */
    inline double kernelSine (double x, double y, bool withCorrection) noexcept
    {
        constexpr double S1 = -0x1.5555555555549p-3, S2 = 0x1.111111110f8a6p-7, S3 = -0x1.a01a019c161d5p-13,
                         S4 = 0x1.71de357b1fe7dp-19, S5 = -0x1.ae5e68a2b9cebp-26, S6 = 0x1.5d93a5acfd57cp-33;

        const double z = x * x;
        const double w = z * z;
        const double r = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
        const double v = z * x;

        if (! withCorrection)
            return x + v * (S1 + z * r);

        return x - ((z * (0.5 * y - v * r) - y) - v * S1);
    }

    /** cos (x + y) for |x| <= pi/4, y a correction below ulp(x). */
    inline double kernelCosine (double x, double y) noexcept
    {
        constexpr double C1 = 0x1.555555555554cp-5, C2 = -0x1.6c16c16c15177p-10, C3 = 0x1.a01a019cb159p-16,
                         C4 = -0x1.27e4f809c52adp-22, C5 = 0x1.1ee9ebdb4b1c4p-29, C6 = -0x1.8fae9be8838d4p-37;

        const double z = x * x;
        const double w = z * z;
        const double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
        const double hz = 0.5 * z;
        const double u = 1.0 - hz;
        return u + (((1.0 - u) - hz) + (z * r - x * y));
    }
}

/** sin x for |x| <= 2^19 pi/2; NaN beyond it and for infinities. */
inline double sineDouble (double x) noexcept
{
    using namespace doublesine;

    // pi/2 in pieces whose products with n (below 2^20) are exact.
    constexpr double inversePio2 = 0x1.45f306dc9c883p-1;
    constexpr double pio2_1 = 0x1.921fb544p+0, pio2_1t = 0x1.0b4611a626331p-34;
    constexpr double pio2_2 = 0x1.0b4611a6p-34, pio2_2t = 0x1.3198a2e037073p-69;
    constexpr double pio2_3 = 0x1.3198a2ep-69, pio2_3t = 0x1.b839a252049c1p-104;
    constexpr double roundingShift = 0x1.8p52;

    const std::uint32_t ix = highWord (x) & 0x7fffffff;

    if (ix <= 0x3fe921fb) // |x| <= pi/4; below 2^-26 sin x rounds to x
        return ix < 0x3e500000 ? x : kernelSine (x, 0.0, false);

    if (ix > 0x413921fb) // beyond 2^19 pi/2, infinities and NaN
        return std::numeric_limits<double>::quiet_NaN();

    const double fn = (x * inversePio2 + roundingShift) - roundingShift;
    const int n = (int) fn;
    double r = x - fn * pio2_1;
    double w = fn * pio2_1t;
    double y0 = r - w;

    // Where r - w cancelled many bits, the next pieces of pi/2 are needed.
    const int exponent = (int) (ix >> 20);
    if (exponent - (int) ((highWord (y0) >> 20) & 0x7ff) > 16)
    {
        double t = r;
        w = fn * pio2_2;
        r = t - w;
        w = fn * pio2_2t - ((t - r) - w);
        y0 = r - w;

        if (exponent - (int) ((highWord (y0) >> 20) & 0x7ff) > 49)
        {
            t = r;
            w = fn * pio2_3;
            r = t - w;
            w = fn * pio2_3t - ((t - r) - w);
            y0 = r - w;
        }
    }

    const double y1 = (r - y0) - w;

    switch (n & 3)
    {
        case 0:  return kernelSine (y0, y1, true);
        case 1:  return kernelCosine (y0, y1);
        case 2:  return -kernelSine (y0, y1, true);
        default: return -kernelCosine (y0, y1);
    }
}

} // namespace quillmoor
