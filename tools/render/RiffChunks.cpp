/*
 * Hops from chunk header to chunk header by the sizes they claim and never reads a chunk's body,
 * so a huge claim costs no memory here. On success the stream is back at its start.
 */
#include "render/RiffChunks.h"

#include <cstring>

namespace quillmoor::render
{

namespace
{
bool hasId (const char* bytes, const char* id) { return std::memcmp (bytes, id, 4) == 0; }

// The four bytes come straight from the file, so anything but ASCII-style text turns into '?'
// before it reaches an error message.
juce::String printableId (const char* bytes)
{
    juce::String id;
    for (int i = 0; i < 4; ++i)
        id << (juce::CharacterFunctions::isLetterOrDigit (bytes[i]) || bytes[i] == ' ' ? bytes[i] : '?');
    return id;
}
}

juce::Result checkRiffChunks (juce::InputStream& stream)
{
    const auto fileSize = stream.getTotalLength();
    char header[12] = {};

    if (! stream.setPosition (0) || stream.read (header, 12) != 12 || ! hasId (header + 8, "WAVE"))
        return juce::Result::fail ("it is not a WAV file");

    const bool rf64 = hasId (header, "RF64") || hasId (header, "BW64");

    if (! rf64 && ! hasId (header, "RIFF"))
        return juce::Result::fail ("it is not a WAV file");

    for (juce::int64 position = 12; position + 8 <= fileSize;)
    {
        char chunk[8] = {};

        if (! stream.setPosition (position) || stream.read (chunk, 8) != 8)
            return juce::Result::fail ("its chunks cannot be read");

        // Widened to 64 bits, so a size near 4 GB neither turns negative nor overflows the sums
        // below.
        const auto size = (juce::int64) juce::ByteOrder::littleEndianInt (chunk + 4);
        const auto start = position + 8;

        // With the real size held in ds64, the next header's position is unknown here, so the walk
        // ends.
        if (rf64 && hasId (chunk, "data") && size == 0xffffffff)
            break;

        if (size > fileSize - start)
            return juce::Result::fail ("its '" + printableId (chunk) + "' chunk claims " + juce::String (size)
                                       + " bytes, more than the file holds");

        // Chunks are padded to an even length: a 5-byte chunk at 12 has its body at 20 and the
        // next header at 26.
        position = start + size + (size & 1);
    }

    stream.setPosition (0);
    return juce::Result::ok();
}

} // namespace quillmoor::render
