// Cost per sample of the shaper's sine and the filter's tanh on audio-like
// input, 512 samples at a time.

#include "engine/FloatSine.h"
#include "engine/FloatTanh.h"
#include "engine/LoFi.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace quillmoor;

namespace
{
constexpr int blockSize = 512;

/** A tone with a little noise, peaking near `peak`. */
std::vector<float> audioLike (float peak)
{
    std::vector<float> samples (blockSize);
    std::uint32_t noise = 12345;
    for (int i = 0; i < blockSize; ++i)
    {
        noise = noise * 1664525u + 1013904223u;
        const float white = (float) (noise >> 8) / (float) (1u << 24) - 0.5f;
        samples[(size_t) i] = peak * (0.8f * std::sin ((float) i * 0.031f) + 0.2f * white);
    }
    return samples;
}

/** Reports the time per sample beside the usual columns. */
void reportPerSample (benchmark::State& state)
{
    state.counters["per_sample"] = benchmark::Counter (blockSize, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/** The sine pass as the processor runs it: a block of samples times a drive lane. */
void sinePass (benchmark::State& state)
{
    const auto in = audioLike (1.0f);
    const std::vector<float> drive (blockSize, (float) state.range (0));
    std::vector<float> out (blockSize);

    for (auto _ : state)
    {
        sineOfProducts (in.data(), drive.data(), out.data(), blockSize);
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    reportPerSample (state);
}

/** The per-sample shaper the single-channel path uses. */
void sineShapeScalar (benchmark::State& state)
{
    const auto in = audioLike (1.0f);
    const float drive = (float) state.range (0);
    std::vector<float> out (blockSize);

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
            out[(size_t) i] = sineShape (in[(size_t) i], drive);
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    reportPerSample (state);
}

/** tanh one sample at a time; the argument is the peak level in tenths. */
void tanhScalar (benchmark::State& state)
{
    const auto in = audioLike ((float) state.range (0) / 10.0f);
    std::vector<float> out (blockSize);

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
            out[(size_t) i] = tanhFloat (in[(size_t) i]);
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    reportPerSample (state);
}

#if QUILLMOOR_FLOAT_TANH_SSE2
/** tanh four elements at a time, counted per element. */
void tanhFourLanes (benchmark::State& state)
{
    const auto in = audioLike ((float) state.range (0) / 10.0f);
    std::vector<float> out (blockSize);

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; i += 4)
            _mm_storeu_ps (out.data() + i, tanhOfFour (_mm_loadu_ps (in.data() + i)));
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    reportPerSample (state);
}

BENCHMARK (tanhFourLanes)->Arg (2)->Arg (8)->Arg (30);
#endif

BENCHMARK (sinePass)->Arg (1)->Arg (4)->Arg (15);
BENCHMARK (sineShapeScalar)->Arg (1)->Arg (4)->Arg (15);
BENCHMARK (tanhScalar)->Arg (2)->Arg (8)->Arg (30);
} // namespace

BENCHMARK_MAIN();
