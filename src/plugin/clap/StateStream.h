// The state a CLAP host saves: the processor's own blob, byte for byte.
#pragma once

#include "clap/stream.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace quillmoor::clap
{

/** The whole blob into the host's stream, however little it takes per write. */
bool writeBlob (const clap_ostream_t&, const juce::MemoryBlock&);

/** The blob in the host's stream. Sessions saved with the DPF-built CLAP
    hold DPF's container instead (NUL-ended words: the program, the blob in
    JUCE's base64 under "StateString" between "__dpf_state_begin__" and
    "__dpf_state_end__", the parameters, then 0xfe): its blob is taken from
    it, and its parameter words left, since that blob holds the same values
    exactly where the words have six decimals. Nothing when unreadable. */
std::optional<juce::MemoryBlock> readBlob (const clap_istream_t&);

} // namespace quillmoor::clap
