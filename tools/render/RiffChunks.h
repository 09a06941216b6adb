#pragma once

#include <juce_core/juce_core.h>

namespace quillmoor::render
{

/** Walks a WAV file's chunk headers and fails when one claims more bytes
    than the file holds. JUCE's WAV reader allocates what a chunk claims
    before reading it, so a few hostile bytes could ask for gigabytes; files
    are checked with this first. The data chunk of an RF64 file may leave its
    size to the ds64 chunk. */
juce::Result checkRiffChunks (juce::InputStream& stream);

} // namespace quillmoor::render
