#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <limits>

namespace quillmoor
{

/** True when the bytes are UTF-8 throughout (up to their end or a first zero
    byte). JUCE's XML parser steps past the end of text that stops inside a
    multi-byte character, so files and blobs are checked with this first. */
inline bool isUtf8Text (const void* data, std::size_t size)
{
    return size <= (std::size_t) std::numeric_limits<int>::max()
        && juce::CharPointer_UTF8::isValidString (static_cast<const char*> (data), (int) size);
}

} // namespace quillmoor
