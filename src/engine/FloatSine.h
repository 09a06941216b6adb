#pragma once

namespace quillmoor
{

/** out[i] = std::sin (in[i] * drive[i]), the product taken in float as the
    sine shaper does, for a run of samples.

    Where the CPU has AVX2 and FMA and the C library is glibc, four samples go
    at a time through the same reduction and polynomials that glibc's float
    sine uses on such CPUs, fused multiply-adds in the same places, so every
    result is bit-identical to std::sin; a check at load time confirms it.
    Elsewhere it simply calls std::sin. */
void sineOfProducts (const float* in, const float* drive, float* out, int numSamples) noexcept;

/** True when sineOfProducts takes the four-at-a-time path on this CPU. */
bool sineOfProductsIsVectorised() noexcept;

} // namespace quillmoor
