/*
 * Settles which path to open, asks the VST3 format what plug-ins it offers, picks one and
 * instantiates it. A failure at any step returns a message with the path, and the caller's pointer
 * is assigned only by the last step, so earlier failures leave it alone.
 */
#include "render/PluginLoader.h"

namespace quillmoor::render
{

juce::Result loadPlugin (const juce::File& bundle, double sampleRate, int blockSize,
                         std::unique_ptr<juce::AudioPluginInstance>& instance)
{
    auto path = bundle.getFullPathName();

    if (! bundle.exists())
        return juce::Result::fail ("plug-in module not found: " + path + " (build and install it, or pass --plugin PATH)");

   #if JUCE_WINDOWS
    // JUCE's VST3 host on Windows opens the module file inside a bundle
    // folder, not the folder itself.
    if (bundle.isDirectory())
    {
        // The inner file has the same name as its bundle: Quillmoor.vst3 leads to
        // Quillmoor.vst3/Contents/x86_64-win/Quillmoor.vst3. If that is not a file, the folder
        // path stays in use.
        const auto module = bundle.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (bundle.getFileName());

        if (module.existsAsFile())
            path = module.getFullPathName();
    }
   #endif

    juce::VST3PluginFormat format;

    if (! format.fileMightContainThisPluginType (path))
        return juce::Result::fail ("not a VST3 module: " + path);

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, path);

    if (found.isEmpty())
        return juce::Result::fail ("could not load plug-in module " + path + ": it offers no VST3 plug-in");

    // A bundle holding several classes would be unusual; prefer ours by name.
    auto* description = found.getFirst();

    // There is no break, so the last match wins; without a match the first entry stays.
    for (auto* candidate : found)
        if (candidate->name == "Quillmoor")
            description = candidate;

    juce::String error;
    instance = format.createInstanceFromDescription (*description, sampleRate, blockSize, error);

    if (instance == nullptr)
        return juce::Result::fail ("could not load plug-in module " + path
                                   + (error.isNotEmpty() ? ": " + error : juce::String()));

    return juce::Result::ok();
}

} // namespace quillmoor::render
