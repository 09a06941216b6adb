// The parameter values as the CLAP host set them. The host owns them here,
// as in the DPF-built formats: blocks run at them, and the processor's own
// parameters follow them only where its state is written or read.
#pragma once

#include "plugin/PluginProcessor.h"
#include "params/BlockSettings.h"

#include <array>
#include <atomic>

namespace quillmoor::clap
{

/** `plain` holds each value as the host set it (what it reads back);
    `stored` holds it as the processor's parameter would store it, which
    every block plays, so a value sounds exactly as in the VST3. Setting and
    reading are plain atomic stores and loads, for any thread. */
class HostValues
{
public:
    explicit HostValues (juce::AudioProcessor& processor)
    {
        for (size_t i = 0; i < parameters.size(); ++i)
            parameters[i] = static_cast<juce::RangedAudioParameter*> (processor.getParameters()[(int) i]);
    }

    void set (Param p, double value) noexcept
    {
        const auto i = (size_t) p;
        const auto& info = infoOf (p);
        const auto plainValue = juce::jlimit (info.start, info.end, (float) value);
        plain[i].store (plainValue, std::memory_order_relaxed);
        stored[i].store (asStored (i, plainValue), std::memory_order_relaxed);
    }

    float get (Param p) const noexcept { return plain[(size_t) p].load (std::memory_order_relaxed); }

    BlockSettings settings() const noexcept
    {
        BlockSettings result;
        for (size_t i = 0; i < stored.size(); ++i)
            result.values[i] = stored[i].load (std::memory_order_relaxed);
        return result;
    }

    /** The processor's parameters to these values, before its state is
        written (or read, for the parameters a blob may leave out). Main thread. */
    void giveTo (QuillmoorAudioProcessor& processor) const
    {
        const auto current = processor.currentSettings();
        for (size_t i = 0; i < stored.size(); ++i)
            if (current.values[i] != stored[i].load (std::memory_order_relaxed))
                parameters[i]->setValueNotifyingHost (parameters[i]->convertTo0to1 (plain[i].load (std::memory_order_relaxed)));
    }

    /** These values to the processor's, after a state was read. Main thread. */
    void takeFrom (const QuillmoorAudioProcessor& processor) noexcept
    {
        const auto current = processor.currentSettings();
        for (size_t i = 0; i < stored.size(); ++i)
        {
            plain[i].store (current.values[i], std::memory_order_relaxed);
            stored[i].store (current.values[i], std::memory_order_relaxed);
        }
    }

private:
    /** To 0..1 and back twice, snapping each way, as a saved and restored
        value comes back. The parameters' own arithmetic: no allocation. */
    float asStored (size_t i, float value) const noexcept
    {
        const auto& parameter = *parameters[i];
        return parameter.convertFrom0to1 (parameter.convertTo0to1 (
            parameter.convertFrom0to1 (parameter.convertTo0to1 (value))));
    }

    std::array<juce::RangedAudioParameter*, numParameters> parameters {};
    std::array<std::atomic<float>, numParameters> plain {}, stored {};
};

} // namespace quillmoor::clap
