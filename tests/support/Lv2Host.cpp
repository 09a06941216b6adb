/*
 * Loads the built bundle through JUCE's LV2 hosting, and moves the plug-in's own state in and out
 * of the state that host saves. Loading is a chain: the URIs found in the bundle's folder lead to
 * one description, and that to a prepared instance; a break in it records a test failure and gives
 * null. The two state functions treat the host state as Turtle text and find the blob by the same
 * quoted span, one to decode it, the other to splice new base64 over it.
 */
#include "support/Lv2Host.h"

#include <gtest/gtest.h>

namespace quillmoor::test
{

namespace
{
    // One lilv world for the process: hosts keep theirs for their lifetime,
    // and its instances share it.
    juce::LV2PluginFormat& format()
    {
        static juce::LV2PluginFormat instance;
        return instance;
    }
}

juce::File Lv2Host::bundle() { return juce::File (QUILLMOOR_LV2_PATH); }

juce::File Lv2Host::bundleFolder() { return bundle().getParentDirectory(); }

juce::StringArray Lv2Host::urisInBundleFolder()
{
    // Read once: lilv warns about every bundle it is asked to load again.
    static const auto uris = format().searchPathsForPlugins (juce::FileSearchPath (bundleFolder().getFullPathName()), false, false);
    return uris;
}

std::unique_ptr<juce::PluginDescription> Lv2Host::describe()
{
    const auto uris = urisInBundleFolder();
    // The whole folder is searched, so a second plug-in beside the bundle fails here instead of
    // being picked by chance.
    if (uris.size() != 1)
    {
        ADD_FAILURE() << "expected one plug-in in " << bundleFolder().getFullPathName() << ", found "
                      << uris.joinIntoString (", ");
        return nullptr;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    format().findAllTypesForFile (found, uris[0]);
    if (found.size() != 1)
    {
        ADD_FAILURE() << "lilv lists " << uris[0] << " but cannot describe it";
        return nullptr;
    }

    // A copy, because the array deletes its own elements on return.
    return std::make_unique<juce::PluginDescription> (*found[0]);
}

std::unique_ptr<juce::AudioPluginInstance> Lv2Host::load (double sampleRate, int blockSize)
{
    auto description = describe();
    if (description == nullptr)
        return nullptr;

    juce::String error;
    auto instance = format().createInstanceFromDescription (*description, sampleRate, blockSize, error);

    if (instance == nullptr)
    {
        ADD_FAILURE() << "could not load the bundle: " << error;
        return nullptr;
    }

    instance->enableAllBuses();
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    return instance;
}

namespace
{
    // Character positions with `end` exclusive; -1 means the property or its quotes were not
    // found.
    struct Span { int start = -1, end = -1; };

    /** Where the base64 text of the StateString property sits in the Turtle. */
    Span stateStringText (const juce::String& turtle)
    {
        const auto property = turtle.indexOf (":StateString>");
        if (property < 0)
            return {};

        const auto open = turtle.indexOfChar (property, '"');
        if (open < 0)
            return {};

        // lilv writes long literals between triple quotes.
        const auto quotes = turtle.substring (open).startsWith ("\"\"\"") ? 3 : 1;
        // With triple quotes opening at 100 the text starts at 103. Base64 has no quote in it, so
        // the next run of the same length closes the literal.
        const auto start = open + quotes;
        const auto end = turtle.indexOf (start, juce::String::repeatedString ("\"", quotes));
        return end < 0 ? Span {} : Span { start, end };
    }
}

juce::MemoryBlock Lv2Host::pluginState (const juce::MemoryBlock& hostState)
{
    const auto turtle = hostState.toString();
    const auto span = stateStringText (turtle);
    juce::MemoryBlock blob;
    if (span.start < 0 || ! blob.fromBase64Encoding (turtle.substring (span.start, span.end).trim()))
        return {};
    return blob;
}

juce::MemoryBlock Lv2Host::withPluginState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& pluginState)
{
    const auto turtle = hostState.toString();
    const auto span = stateStringText (turtle);
    if (span.start < 0)
    {
        ADD_FAILURE() << "no StateString in the LV2 host state:\n" << turtle;
        return hostState;
    }

    // The quotes lie outside the span and stay, so the new text may be longer or shorter than the
    // old.
    const auto replaced = turtle.replaceSection (span.start, span.end - span.start, pluginState.toBase64Encoding());
    return { replaced.toRawUTF8(), replaced.getNumBytesAsUTF8() };
}

} // namespace quillmoor::test
