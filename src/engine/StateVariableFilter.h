#pragma once

#include "params/DiscreteValues.h"
#include "engine/DoubleTan.h"
#include "engine/FilterChannelState.h"
#include "engine/FloatTanh.h"
#include "engine/StereoSample.h"

#include <algorithm>
#include <cmath>

namespace quillmoor
{

/** Coefficients of one sample. They depend only on the cutoff and resonance
    lanes, so one set serves both channels. */
struct FilterCoefficients
{
    float g = 0.0f;
    float h = 0.0f;
    float twoRPlusG = 0.0f;
    float r = 0.0f;
    /** Gain into the band-pass saturation. */
    float saturationGain = 1.04f;
};

/** Topology-preserving state-variable filter with a saturated band-pass path. */
struct StateVariableFilter
{
    /** Keeps the prewarped cutoff below Nyquist. It never bites at 44.1 kHz
        and above (the cutoff tops out at 18 kHz), but at low host rates the
        tangent would otherwise turn negative and the filter blow up. */
    static float maxCutoffFor (double sampleRate) noexcept { return 0.49f * (float) sampleRate; }

    /** The saturation gain at `factor` (1, 2, 4 or 8) times the host rate.
        It compounds into the band-pass state once per sample, so an
        oversampled rate takes its root to keep the same growth per second, and so the
        same resonance. The roots are 1.04^(1/2), 1.04^(1/4) and 1.04^(1/8),
        rounded to float (a test recomputes them). */
    static float saturationGainAt (int factor) noexcept
    {
        switch (factor)
        {
            case 2:  return 0x1.0511dep+0f;
            case 4:  return 0x1.0285c0p+0f;
            case 8:  return 0x1.014216p+0f;
            default: return 1.04f;
        }
    }

    /** The argument of the prewarping tangent, kept apart so whole runs of
        tangents can be taken at once (tanOfEach). */
    static double tanArgument (float cutoffHz, float samplePeriod, float maxCutoffHz) noexcept
    {
        constexpr double twoPi = 6.283185307179586476925286766559;

        const float f = std::min (cutoffHz, maxCutoffHz);
        const double t = (double) samplePeriod;
        return (t * 0.5) * ((double) f * twoPi);
    }

    /** The coefficients, given tanDouble of tanArgument. */
    static FilterCoefficients coefficientsFromTan (double tangent, float resonance, float samplePeriod,
                                                   float saturationGain = 1.04f) noexcept
    {
        const float q = resonance * resonance * 9.5f + 0.5f;
        const double t = (double) samplePeriod;
        const double g = tangent * (2.0 / t) * (t * 0.5);

        FilterCoefficients c;
        c.r = (float) (1.0 / ((double) q * 2.0));
        c.h = (float) (1.0 / (2.0 * (double) c.r * g + 1.0 + g * g));
        c.twoRPlusG = (float) (2.0 * (double) c.r + g);
        c.g = (float) g;
        c.saturationGain = saturationGain;
        return c;
    }

    static FilterCoefficients coefficients (float cutoffHz, float resonance, float samplePeriod, float maxCutoffHz,
                                            float saturationGain = 1.04f) noexcept
    {
        return coefficientsFromTan (tanDouble (tanArgument (cutoffHz, samplePeriod, maxCutoffHz)), resonance,
                                    samplePeriod, saturationGain);
    }

    /** The two tangents' arguments of oversampledCoefficients: the host-rate
        filter's and the oversampled one's. */
    struct OversampledTanArguments
    {
        double host, oversampled;
    };

    static OversampledTanArguments oversampledTanArguments (float cutoffHz, float hostSamplePeriod, int factor, float maxCutoffHz) noexcept
    {
        constexpr double pi = 3.1415926535897932384626433832795;

        const double t = (double) hostSamplePeriod;
        const double f = std::max (1.0, (double) std::min (cutoffHz, maxCutoffHz));
        return { pi * std::min (f * t, 0.49), pi * f * t / factor };
    }

    /** Coefficients for running at `factor` times the host rate, with the
        tangent, the Nyquist guard and the saturation gain of the oversampled rate.
        The saturation gain feeds the band-pass state every sample, which
        takes damping away in proportion to the rate; the damping here is
        chosen so the effective resonance is the host-rate filter's, so a
        cutoff and resonance sound alike at any factor. hostTan and oversampledTan
        are tanDouble of oversampledTanArguments. */
    static FilterCoefficients oversampledCoefficientsFromTans (double hostTan, double oversampledTan, float resonance, int factor) noexcept
    {
        constexpr double k = 1.04;

        const double kOversampled = (double) saturationGainAt (factor);
        const double q = (double) resonance * (double) resonance * 9.5 + 0.5;
        const double r = 1.0 / (q * 2.0);

        // The host-rate filter's effective cutoff and damping, for a linear
        // view of its tanh; gHost keeps below its own Nyquist at low host rates.
        const double gHost = hostTan;
        const double detune = std::sqrt (2.0 * k / (1.0 + k));
        const double damping = ((1.0 - k) * (1.0 + 2.0 * gHost * gHost) + 4.0 * r * gHost) / (2.0 * (1.0 + k) * gHost * detune);

        // The same effective cutoff, prewarped at the oversampled rate, and the damping that gives it.
        const double effective = oversampledTan * detune;
        const double g = effective * std::sqrt ((1.0 + kOversampled) / (2.0 * kOversampled));
        const double rOversampled = (2.0 * (1.0 + kOversampled) * effective * damping - (1.0 - kOversampled) * (1.0 + 2.0 * g * g)) / (4.0 * g);

        FilterCoefficients c;
        c.r = (float) rOversampled;
        c.h = (float) (1.0 / (2.0 * rOversampled * g + 1.0 + g * g));
        c.twoRPlusG = (float) (2.0 * rOversampled + g);
        c.g = (float) g;
        c.saturationGain = (float) kOversampled;
        return c;
    }

    static FilterCoefficients oversampledCoefficients (float cutoffHz, float resonance, float hostSamplePeriod, int factor,
                                                  float maxCutoffHz) noexcept
    {
        const auto arguments = oversampledTanArguments (cutoffHz, hostSamplePeriod, factor, maxCutoffHz);
        return oversampledCoefficientsFromTans (tanDouble (arguments.host), tanDouble (arguments.oversampled), resonance, factor);
    }

    /** One sample. The state advances whatever the type, so switching type
        changes the tap, not the running filter. */
    static float process (FilterChannelState& s, const FilterCoefficients& c, float x, int type) noexcept
    {
        const float hp = (x - s.s1 * c.twoRPlusG - s.s2) * c.h;
        const float bp = tanhFloat ((hp * c.g + s.s1) * c.saturationGain);
        const float lp = bp * c.g + s.s2;

        s.s1 = hp * c.g + bp;
        s.s2 = bp * c.g + lp;

        switch (type)
        {
            case lowPass:  return lp;
            case highPass: return hp;
            case bandPass: return bp;
            case notch:    return (float) ((double) lp * 0.5 + (double) hp * 0.5);
            default:       return 0.0f;
        }
    }
};

/** The filter for a left/right pair. The two channels ride in one register so
    a single tanh serves both; the arithmetic per element is exactly that of
    StateVariableFilter::process. Load the states, run a stretch of samples,
    store them back: in between they never leave registers. */
class StereoStateVariableFilter
{
public:
#if QUILLMOOR_FLOAT_TANH_SSE2
    StereoStateVariableFilter (const FilterChannelState& left, const FilterChannelState& right) noexcept
        : s1 (_mm_setr_ps (left.s1, right.s1, 0.0f, 0.0f)),
          s2 (_mm_setr_ps (left.s2, right.s2, 0.0f, 0.0f))
    {
    }

    void storeTo (FilterChannelState& left, FilterChannelState& right) const noexcept
    {
        left.s1 = _mm_cvtss_f32 (s1);
        right.s1 = _mm_cvtss_f32 (_mm_shuffle_ps (s1, s1, 1));
        left.s2 = _mm_cvtss_f32 (s2);
        right.s2 = _mm_cvtss_f32 (_mm_shuffle_ps (s2, s2, 1));
    }

    StereoSample process (const FilterCoefficients& c, StereoSample in, int type) noexcept
    {
        const __m128 g = _mm_set1_ps (c.g);
        const __m128 x = _mm_setr_ps (in.left, in.right, 0.0f, 0.0f);

        const __m128 hp = _mm_mul_ps (_mm_sub_ps (_mm_sub_ps (x, _mm_mul_ps (s1, _mm_set1_ps (c.twoRPlusG))), s2), _mm_set1_ps (c.h));
        const __m128 v = _mm_mul_ps (_mm_add_ps (_mm_mul_ps (hp, g), s1), _mm_set1_ps (c.saturationGain));
        const __m128 bp = tanhLowPair (v);
        const __m128 lp = _mm_add_ps (_mm_mul_ps (bp, g), s2);

        s1 = _mm_add_ps (_mm_mul_ps (hp, g), bp);
        s2 = _mm_add_ps (_mm_mul_ps (bp, g), lp);

        switch (type)
        {
            case lowPass:  return stereoOf (lp);
            case highPass: return stereoOf (hp);
            case bandPass: return stereoOf (bp);
            case notch:
            {
                const __m128d half = _mm_set1_pd (0.5);
                return stereoOf (_mm_cvtpd_ps (_mm_add_pd (_mm_mul_pd (_mm_cvtps_pd (lp), half),
                                                          _mm_mul_pd (_mm_cvtps_pd (hp), half))));
            }
            default:       return { 0.0f, 0.0f };
        }
    }

private:
    static StereoSample stereoOf (__m128 v) noexcept
    {
        return { _mm_cvtss_f32 (v), _mm_cvtss_f32 (_mm_shuffle_ps (v, v, 1)) };
    }

    __m128 s1, s2;
#else
    StereoStateVariableFilter (const FilterChannelState& left, const FilterChannelState& right) noexcept
        : states { left, right }
    {
    }

    void storeTo (FilterChannelState& left, FilterChannelState& right) const noexcept
    {
        left = states[0];
        right = states[1];
    }

    StereoSample process (const FilterCoefficients& c, StereoSample in, int type) noexcept
    {
        return { StateVariableFilter::process (states[0], c, in.left, type),
                 StateVariableFilter::process (states[1], c, in.right, type) };
    }

private:
    FilterChannelState states[2];
#endif
};

} // namespace quillmoor
