#pragma once

// What every fuzz target shares: a temporary HOME (nothing reaches the real
// one), JUCE started once, and checks that end the run with abort(), which
// libFuzzer reports as a crash and keeps the input that caused it.

#include "plugin/PluginProcessor.h"
#include "state/StateBlob.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <vector>

namespace quillmoor::fuzz
{

[[noreturn]] inline void fail (const char* what)
{
    std::fprintf (stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void check (bool condition, const char* what)
{
    if (! condition)
        fail (what);
}

/** A fresh temporary HOME and JUCE's message manager, for the whole run. */
inline void startUp()
{
    auto pattern = (std::filesystem::temp_directory_path() / "quillmoor-fuzz-home-XXXXXX").string();
    check (mkdtemp (pattern.data()) != nullptr, "no temporary HOME");
    setenv ("HOME", pattern.c_str(), 1);
    unsetenv ("XDG_CONFIG_HOME");

    // Never shut down: libFuzzer leaves through exit(), after which the
    // processor the target keeps must not outlive JUCE's singletons.
    juce::initialiseJuce_GUI();

    // The HOME goes when the run ends, however it ends.
    static const std::string home = pattern;
    std::atexit ([] { std::error_code ignored; std::filesystem::remove_all (home, ignored); });
}

/** Every parameter's normalised value and the LFO seeds: what a rejected
    input must leave exactly as it was. */
struct Snapshot
{
    std::vector<float> values;
    LfoSeeds seeds;

    bool operator== (const Snapshot& other) const { return values == other.values && seeds == other.seeds; }
};

inline Snapshot snapshot (QuillmoorAudioProcessor& processor)
{
    Snapshot result;
    for (auto* parameter : processor.getParameters())
        result.values.push_back (parameter->getValue());
    result.seeds = processor.lfoSeeds();
    return result;
}

/** Whatever came in, the processor's values stay in range and what it saves
    next decodes to a tree holding every parameter
    with a numeric value. */
inline void checkHealthy (QuillmoorAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();
        check (value >= 0.0f && value <= 1.0f, "a parameter's normalised value left [0, 1]");
    }

    // Decoded the way a restore decodes it, so every state saved can be
    // restored.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto xml = unwrapStateXml (saved.getData(), (int) saved.getSize());
    check (xml != nullptr, "the saved state does not decode");

    // Any root and any extra elements pass through (hosts and older versions
    // may add them), but every parameter is there with a number.
    for (const auto& info : parameterTable)
    {
        bool found = false;
        for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            if (child->getStringAttribute ("id") == info.id)
                found = found || child->getStringAttribute ("value").containsAnyOf ("0123456789");
        if (! found)
        {
            std::fprintf (stderr, "%s\nno value for %s in the saved state above\n", xml->toString().toRawUTF8(), info.id);
            fail ("the saved state lacks a parameter's value");
        }
    }
}

/** The one processor a target feeds, made at start-up and never destroyed
    (see startUp). */
inline QuillmoorAudioProcessor& processor()
{
    static auto* instance = new QuillmoorAudioProcessor();
    return *instance;
}

/** Puts the processor back into the state it was made with, so each input
    starts from the same place, and returns that state's snapshot. */
inline Snapshot restartProcessor()
{
    static const auto startState = []
    {
        juce::MemoryBlock state;
        processor().getStateInformation (state);
        return state;
    }();

    processor().setStateInformation (startState.getData(), (int) startState.getSize());
    return snapshot (processor());
}

/** Writes the input to a file, replacing what was there. */
inline void writeFile (const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    file.getParentDirectory().createDirectory();
    check (file.replaceWithData (data, size), "cannot write the input file");
}

} // namespace quillmoor::fuzz
