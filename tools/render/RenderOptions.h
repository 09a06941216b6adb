#pragma once

#include "render/ParameterSetting.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quillmoor::render
{

/** What one run of the renderer does. Paths are absolute. */
struct RenderOptions
{
    juce::File plugin;                        // the Quillmoor.vst3 bundle
    juce::File preset;                        // none when it is juce::File()
    std::vector<ParameterSetting> settings;   // in command-line order, applied after the preset
    int blockSize = 512;
    double bpm = 120.0;
    juce::File input;                         // none (demo signal) when it is juce::File()
    juce::File output;
    bool showHelp = false;

    bool hasPreset() const        { return preset != juce::File(); }
    bool usesDemoSignal() const   { return input == juce::File(); }
};

/** Either the options or the reason the command line was refused. */
struct ParsedRenderOptions
{
    juce::Result result = juce::Result::ok();
    RenderOptions options;

    bool ok() const   { return result.wasOk(); }
};

constexpr int minBlockSize = 1;
constexpr int maxBlockSize = 65536;

/** The plug-in path used when no --plugin is given: ~/.vst3/Quillmoor.vst3
    (on Windows %CommonProgramFiles%\VST3\Quillmoor.vst3). */
juce::File defaultPluginPath();

/** Parses the arguments that follow the program name. Relative paths are taken
    from the current working directory. */
ParsedRenderOptions parseRenderOptions (const juce::StringArray& args);

/** The text --help prints. */
juce::String renderUsage();

} // namespace quillmoor::render
