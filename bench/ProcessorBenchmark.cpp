// Stereo processing cost of the processor against a literal per-sample
// rendering of the same chain, at 512-sample blocks.

#include "BenchmarkSettings.h"
#include "LiteralChain.h"
#include "engine/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace quillmoor;
using namespace quillmoor::bench;

namespace
{
constexpr int blockSize = 512;
constexpr int numBlocks = 64;

struct Case
{
    const char* name;
    double sampleRate;
    const Settings* settings;
    int oversampling = 0; // the literal chain has no oversampling, so only Off is compared with it
};

const Settings defaults {};
const Case cases[] {
    { "defaults/48k", 48000.0, &defaults },
    { "heavy/48k", 48000.0, &heavySettings },
    { "heavy/96k", 96000.0, &heavySettings },
    { "heavy/48k/2x", 48000.0, &heavySettings, 1 },
    { "heavy/48k/4x", 48000.0, &heavySettings, 2 },
    { "heavy/48k/8x", 48000.0, &heavySettings, 3 },
};

juce::AudioBuffer<float> makeInput()
{
    juce::AudioBuffer<float> input (2, blockSize * numBlocks);
    juce::Random random (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (ch, i, 0.5f * std::sin ((float) i * 0.031f) + 0.1f * (random.nextFloat() - 0.5f));
    return input;
}

void setParameter (QuillmoorAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void applySettings (QuillmoorAudioProcessor& processor, const Case& c)
{
    for (const auto& [id, value] : *c.settings)
        setParameter (processor, id, value);
    setParameter (processor, "Oversampling", (float) c.oversampling);
}

constexpr double framesPerIteration = (double) blockSize * numBlocks;

void reportFrames (benchmark::State& state, double sampleRate)
{
    state.SetItemsProcessed ((int64_t) (state.iterations() * framesPerIteration));
    state.counters["sample_rate"] = sampleRate;
}

/** Times one pass of the test input through `processBlock (block)` in
    512-sample blocks, restoring the input outside the timed region. */
template <typename ProcessBlock>
void timeBlocks (benchmark::State& state, double sampleRate, ProcessBlock&& processBlock)
{
    const auto input = makeInput();
    auto audio = input;

    for (auto _ : state)
    {
        state.PauseTiming();
        audio.makeCopyOf (input, true);
        state.ResumeTiming();

        for (int b = 0; b < numBlocks; ++b)
        {
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, b * blockSize, blockSize);
            processBlock (block);
        }
        benchmark::DoNotOptimize (audio.getReadPointer (0));
    }

    reportFrames (state, sampleRate);
}

void processorBenchmark (benchmark::State& state, Case c)
{
    QuillmoorAudioProcessor processor;
    applySettings (processor, c);
    processor.prepareToPlay (c.sampleRate, blockSize);
    juce::MidiBuffer midi;

    timeBlocks (state, c.sampleRate, [&] (juce::AudioBuffer<float>& block) { processor.processBlock (block, midi); });
}

void literalBenchmark (benchmark::State& state, Case c)
{
    QuillmoorAudioProcessor processor;
    applySettings (processor, c);
    const auto settings = processor.currentSettings();

    LiteralChain literal (processor.lfoSeeds());
    literal.prepare (c.sampleRate, blockSize, settings);
    const Transport transport;

    timeBlocks (state, c.sampleRate, [&] (juce::AudioBuffer<float>& block) { literal.process (block, settings, transport); });
}

/** Prints the usual table, then the processor against the literal chain. */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && ! run.error_occurred)
                nsPerFrame[run.benchmark_name()] = run.real_accumulated_time / (double) run.iterations / framesPerIteration * 1.0e9;
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf ("\nStereo frames, %d-sample blocks. core %% = share of one core at the sample rate.\n", blockSize);
        std::printf ("%-14s %12s %10s %12s %8s\n", "setting", "ns/frame", "core %", "literal ns", "speed-up");

        for (const auto& c : cases)
        {
            const auto fast = nsPerFrame.find (std::string ("processor/") + c.name);
            const auto slow = nsPerFrame.find (std::string ("literal/") + c.name);
            if (fast == nsPerFrame.end() || slow == nsPerFrame.end())
                continue;

            const double share = fast->second * 1.0e-9 * c.sampleRate * 100.0;
            std::printf ("%-14s %12.2f %9.3f%% %12.2f %7.2fx\n", c.name, fast->second, share, slow->second,
                         slow->second / fast->second);
        }

        const auto off = nsPerFrame.find ("processor/heavy/48k");
        if (off == nsPerFrame.end())
            return;

        std::printf ("\nOversampling, heavy setting at 48 kHz, against Off.\n");
        std::printf ("%-14s %12s %10s %10s\n", "setting", "ns/frame", "core %", "x Off");
        for (const auto& c : cases)
        {
            const auto found = nsPerFrame.find (std::string ("processor/") + c.name);
            if (found == nsPerFrame.end() || c.settings != &heavySettings || c.sampleRate != 48000.0)
                continue;

            std::printf ("%-14s %12.2f %9.3f%% %9.2fx\n", c.name, found->second, found->second * 1.0e-9 * c.sampleRate * 100.0,
                         found->second / off->second);
        }
    }

private:
    std::map<std::string, double> nsPerFrame;
};
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    for (const auto& c : cases)
    {
        benchmark::RegisterBenchmark ((std::string ("processor/") + c.name).c_str(), processorBenchmark, c)->Unit (benchmark::kMillisecond);
        if (c.oversampling == 0)
            benchmark::RegisterBenchmark ((std::string ("literal/") + c.name).c_str(), literalBenchmark, c)->Unit (benchmark::kMillisecond);
    }

    benchmark::Initialize (&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
