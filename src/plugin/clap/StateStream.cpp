/*
 * Moves a state blob through CLAP's streams, which may handle fewer bytes than asked, so both
 * directions loop. Writing is raw; reading also unwraps a container that begins with dpfPrefix.
 */
#include "StateStream.h"

#include <cstring>
#include <string>
#include <vector>

namespace quillmoor::clap
{

namespace
{
    constexpr char dpfPrefix[] = "__dpf_";

    // Splits the bytes at zeros and decodes the word after the first "StateString" found between
    // the begin and end markers.
    std::optional<juce::MemoryBlock> blobInDpfContainer (const juce::MemoryBlock& bytes)
    {
        const auto* data = static_cast<const char*> (bytes.getData());
        const auto size = bytes.getSize();

        std::vector<std::string> words;
        for (size_t start = 0; start < size;)
        {
            const auto* end = static_cast<const char*> (std::memchr (data + start, '\0', size - start));
            // The last word may lack its zero: "ab", a zero, then "cd" gives both words.
            const auto length = end != nullptr ? (size_t) (end - (data + start)) : size - start;
            words.emplace_back (data + start, length);
            start += length + 1;
        }

        bool inStates = false;
        for (size_t i = 0; i < words.size(); ++i)
        {
            if (words[i] == "__dpf_state_begin__")
                inStates = true;
            else if (words[i] == "__dpf_state_end__")
                inStates = false;
            else if (inStates && words[i] == "StateString" && i + 1 < words.size())
            {
                juce::MemoryBlock blob;
                // This is JUCE's own format, with a decimal size and a dot in front, not standard
                // Base64.
                if (blob.fromBase64Encoding (words[i + 1]) && blob.getSize() > 0)
                    return blob;
                return std::nullopt;
            }
        }
        return std::nullopt;
    }
}

bool writeBlob (const clap_ostream_t& stream, const juce::MemoryBlock& blob)
{
    const auto* data = static_cast<const char*> (blob.getData());
    for (size_t written = 0; written < blob.getSize();)
    {
        const auto n = stream.write (&stream, data + written, blob.getSize() - written);
        // Zero counts as failure too, or the loop would never end.
        if (n <= 0)
            return false;
        written += (size_t) n;
    }
    return true;
}

std::optional<juce::MemoryBlock> readBlob (const clap_istream_t& stream)
{
    juce::MemoryBlock bytes;
    char chunk[4096];
    for (;;)
    {
        const auto n = stream.read (&stream, chunk, sizeof (chunk));
        if (n < 0)
            return std::nullopt;
        // Zero is the end of the stream; a negative count is an error.
        if (n == 0)
            break;
        bytes.append (chunk, (size_t) n);
    }

    if (bytes.getSize() == 0)
        return std::nullopt;

    // sizeof counts the terminating zero: 7 - 1 = 6 characters compared.
    if (bytes.getSize() >= sizeof (dpfPrefix) - 1 && std::memcmp (bytes.getData(), dpfPrefix, sizeof (dpfPrefix) - 1) == 0)
        return blobInDpfContainer (bytes);

    return bytes;
}

} // namespace quillmoor::clap
