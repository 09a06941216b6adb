// Stereo processing cost of the processor against a literal per-sample
// rendering of the same chain, at 512-sample blocks; the processor at the
// Oversampling factors and at smaller blocks; JUCE's own state-variable
// filter with its cutoff set every sample, for reference; and 64 processors
// at 64-sample blocks processed in turn, as a host runs them.

#include "BenchmarkSettings.h"
#include "LiteralChain.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <juce_dsp/juce_dsp.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace quillmoor;
using namespace quillmoor::bench;

namespace
{
constexpr int defaultBlockSize = 512;
constexpr int framesPerPass = 512 * 64;

struct Case
{
    const char* name;
    double sampleRate;
    const Settings* settings;
    int oversampling = 0; // the literal chain has no oversampling, so only Off is compared with it
    int blockSize = defaultBlockSize; // the literal chain runs only at the default
};

const Settings defaults {};
const Case cases[] {
    { "defaults/48k", 48000.0, &defaults },
    { "heavy/48k", 48000.0, &heavySettings },
    { "heavy/96k", 96000.0, &heavySettings },
    { "heavy/48k/2x", 48000.0, &heavySettings, 1 },
    { "heavy/48k/4x", 48000.0, &heavySettings, 2 },
    { "heavy/48k/8x", 48000.0, &heavySettings, 3 },
    { "defaults/48k/block1", 48000.0, &defaults, 0, 1 },
    { "defaults/48k/block16", 48000.0, &defaults, 0, 16 },
    { "defaults/48k/block64", 48000.0, &defaults, 0, 64 },
    { "heavy/48k/block1", 48000.0, &heavySettings, 0, 1 },
    { "heavy/48k/block16", 48000.0, &heavySettings, 0, 16 },
    { "heavy/48k/block64", 48000.0, &heavySettings, 0, 64 },
};

constexpr int numInstances = 64;
constexpr int instancesBlockSize = 64;
/** Heap in use per prepared instance, measured when the 64 are built. */
double bytesPerInstance = 0.0;

juce::AudioBuffer<float> makeInput()
{
    juce::AudioBuffer<float> input (2, framesPerPass);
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
    // Every case starts from the parameter table's defaults, not from the
    // start-up preset a new instance loads (the bank's Dazar_Avo with its
    // cable, or the user's own User_Default), so a figure means the same on
    // every machine.
    PresetState::initialiseParameters (processor.apvts, PresetState::Gestures::none);
    for (const auto& [id, value] : *c.settings)
        setParameter (processor, id, value);
    setParameter (processor, "Oversampling", (float) c.oversampling);
}

constexpr double framesPerIteration = (double) framesPerPass;

void reportFrames (benchmark::State& state, double sampleRate)
{
    state.SetItemsProcessed ((int64_t) (state.iterations() * framesPerIteration));
    state.counters["sample_rate"] = sampleRate;
}

/** Times one pass of the test input through `processBlock (block)` in
    blocks of blockSize, restoring the input outside the timed region. */
template <typename ProcessBlock>
void timeBlocks (benchmark::State& state, double sampleRate, int blockSize, ProcessBlock&& processBlock)
{
    const int numBlocks = framesPerPass / blockSize;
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
    processor.prepareToPlay (c.sampleRate, c.blockSize);
    juce::MidiBuffer midi;

    timeBlocks (state, c.sampleRate, c.blockSize, [&] (juce::AudioBuffer<float>& block) { processor.processBlock (block, midi); });
}

void literalBenchmark (benchmark::State& state, Case c)
{
    QuillmoorAudioProcessor processor;
    applySettings (processor, c);
    const auto settings = processor.currentSettings();

    LiteralChain literal (processor.lfoSeeds());
    literal.prepare (c.sampleRate, c.blockSize, settings);
    const Transport transport;

    timeBlocks (state, c.sampleRate, c.blockSize, [&] (juce::AudioBuffer<float>& block) { literal.process (block, settings, transport); });
}

/** JUCE's topology-preserving state-variable filter on the stereo input,
    low-pass, resonant, its cutoff set every sample to a sweep like the heavy
    setting's (LFO at 5 Hz over 11 to 14.5 kHz): what a plain filter costs
    when it takes a tangent per sample. */
void juceFilterBenchmark (benchmark::State& state)
{
    constexpr double sampleRate = 48000.0;
    juce::dsp::StateVariableTPTFilter<float> filter;
    filter.prepare ({ sampleRate, (juce::uint32) defaultBlockSize, 2 });
    filter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    filter.setResonance (4.0f);

    std::vector<float> cutoff ((size_t) framesPerPass);
    for (size_t i = 0; i < cutoff.size(); ++i)
        cutoff[i] = 11000.0f + 3500.0f * (0.5f + 0.5f * std::sin (6.2831853f * 5.0f * (float) i / (float) sampleRate));

    timeBlocks (state, sampleRate, defaultBlockSize, [&, start = 0] (juce::AudioBuffer<float>& block) mutable
    {
        auto* left = block.getWritePointer (0);
        auto* right = block.getWritePointer (1);
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            filter.setCutoffFrequency (cutoff[(size_t) (start + i)]);
            left[i] = filter.processSample (0, left[i]);
            right[i] = filter.processSample (1, right[i]);
        }
        start = (start + block.getNumSamples()) % framesPerPass;
    });
}

/** 64 processors with the heavy setting at 48 kHz, 64-sample blocks, each
    block going through every instance in turn as a host runs its tracks;
    reported per stereo frame of one instance. */
void manyInstancesBenchmark (benchmark::State& state)
{
    constexpr double sampleRate = 48000.0;
    const Case c { "heavy/48k", sampleRate, &heavySettings, 0, instancesBlockSize };

    const auto before = mallinfo2();
    std::vector<std::unique_ptr<QuillmoorAudioProcessor>> processors;
    for (int n = 0; n < numInstances; ++n)
    {
        processors.push_back (std::make_unique<QuillmoorAudioProcessor>());
        applySettings (*processors.back(), c);
        processors.back()->prepareToPlay (sampleRate, instancesBlockSize);
    }
    const auto after = mallinfo2();
    bytesPerInstance = ((double) after.uordblks + (double) after.hblkhd - (double) before.uordblks - (double) before.hblkhd)
                       / numInstances;

    // Each instance its own copy of the input, as each track has its own audio.
    const auto input = makeInput();
    std::vector<juce::AudioBuffer<float>> audio ((size_t) numInstances);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        state.PauseTiming();
        for (auto& buffer : audio)
            buffer.makeCopyOf (input, true);
        state.ResumeTiming();

        for (int start = 0; start < framesPerPass; start += instancesBlockSize)
            for (size_t n = 0; n < processors.size(); ++n)
            {
                juce::AudioBuffer<float> block (audio[n].getArrayOfWritePointers(), 2, start, instancesBlockSize);
                processors[n]->processBlock (block, midi);
            }
        benchmark::DoNotOptimize (audio[0].getReadPointer (0));
    }

    state.SetItemsProcessed ((int64_t) (state.iterations() * framesPerIteration * numInstances));
    state.counters["sample_rate"] = sampleRate;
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
                nsPerFrame[run.benchmark_name()] = run.cpu_accumulated_time / (double) run.iterations / framesPerIteration * 1.0e9
                                                   / (run.benchmark_name() == std::string (instancesName) ? numInstances : 1);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf ("\nStereo frames, %d-sample blocks, in CPU time (the thread's own, so other work on the machine"
                     " counts less). core %% = share of one core at the sample rate.\n", defaultBlockSize);
        std::printf ("%-14s %12s %10s %12s %8s\n", "setting", "ns/frame", "core %", "literal ns", "speed-up");

        for (const auto& c : cases)
        {
            if (c.blockSize != defaultBlockSize)
                continue;
            const auto fast = nsPerFrame.find (std::string ("processor/") + c.name);
            const auto slow = nsPerFrame.find (std::string ("literal/") + c.name);
            if (fast == nsPerFrame.end() || slow == nsPerFrame.end())
                continue;

            const double share = fast->second * 1.0e-9 * c.sampleRate * 100.0;
            std::printf ("%-14s %12.2f %9.3f%% %12.2f %7.2fx\n", c.name, fast->second, share, slow->second,
                         slow->second / fast->second);
        }

        const auto juceFilter = nsPerFrame.find (juceFilterName);
        if (juceFilter != nsPerFrame.end())
            std::printf ("%-14s %12.2f %9.3f%%   (JUCE's StateVariableTPTFilter alone, cutoff set every sample)\n", "juce-tpt/48k",
                         juceFilter->second, juceFilter->second * 1.0e-9 * 48000.0 * 100.0);

        printBlockSizes();

        const auto off = nsPerFrame.find ("processor/heavy/48k");
        if (off == nsPerFrame.end())
            return;

        std::printf ("\nOversampling, heavy setting at 48 kHz, against Off.\n");
        std::printf ("%-14s %12s %10s %10s\n", "setting", "ns/frame", "core %", "x Off");
        for (const auto& c : cases)
        {
            const auto found = nsPerFrame.find (std::string ("processor/") + c.name);
            if (found == nsPerFrame.end() || c.settings != &heavySettings || c.sampleRate != 48000.0
                || c.blockSize != defaultBlockSize)
                continue;

            std::printf ("%-14s %12.2f %9.3f%% %9.2fx\n", c.name, found->second, found->second * 1.0e-9 * c.sampleRate * 100.0,
                         found->second / off->second);
        }
    }

    static constexpr const char* juceFilterName = "juce-tpt/48k";
    static constexpr const char* instancesName = "processor64/heavy/48k/block64";

private:
    /** ns per frame at each block size, against 512-sample blocks; then the 64 instances. */
    void printBlockSizes() const
    {
        std::printf ("\nBlock sizes at 48 kHz: ns per frame (x the 512-sample cost).\n");
        std::printf ("%-10s %16s %16s %16s %10s\n", "setting", "1", "16", "64", "512");
        for (const char* setting : { "defaults", "heavy" })
        {
            const auto at512 = nsPerFrame.find (std::string ("processor/") + setting + "/48k");
            if (at512 == nsPerFrame.end())
                continue;
            std::printf ("%-10s", setting);
            for (const int size : { 1, 16, 64 })
            {
                const auto found = nsPerFrame.find (std::string ("processor/") + setting + "/48k/block" + std::to_string (size));
                if (found == nsPerFrame.end())
                    std::printf (" %16s", "-");
                else
                    std::printf (" %8.2f (%4.2fx)", found->second, found->second / at512->second);
            }
            std::printf (" %10.2f\n", at512->second);
        }

        const auto many = nsPerFrame.find (instancesName);
        const auto one = nsPerFrame.find ("processor/heavy/48k/block64");
        if (many != nsPerFrame.end() && one != nsPerFrame.end())
            std::printf ("\n%d instances, heavy, 64-sample blocks in turn: %.2f ns per frame of one instance, %.2fx one instance alone;"
                         " %.2f MB of heap per prepared instance.\n",
                         numInstances, many->second, many->second / one->second, bytesPerInstance / (1024.0 * 1024.0));
    }

    std::map<std::string, double> nsPerFrame;
};
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    // QUILLMOOR_BENCH_ITERATIONS fixes the passes per benchmark, for counting
    // instructions under callgrind (--toggle-collect on processBlock).
    const char* fixedIterations = std::getenv ("QUILLMOOR_BENCH_ITERATIONS");
    const auto add = [fixedIterations] (const std::string& name, auto&& function, auto... arguments)
    {
        auto* b = benchmark::RegisterBenchmark (name.c_str(), function, arguments...)->Unit (benchmark::kMillisecond);
        if (fixedIterations != nullptr)
            b->Iterations (std::max (1, std::atoi (fixedIterations)));
    };

    for (const auto& c : cases)
    {
        add (std::string ("processor/") + c.name, processorBenchmark, c);
        if (c.oversampling == 0 && c.blockSize == defaultBlockSize)
            add (std::string ("literal/") + c.name, literalBenchmark, c);
    }

    add (RatioReporter::juceFilterName, juceFilterBenchmark);
    add (RatioReporter::instancesName, manyInstancesBenchmark);

    benchmark::Initialize (&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
