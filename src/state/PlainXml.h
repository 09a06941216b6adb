#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace quillmoor
{

/** True when the bytes, up to their end or a first zero byte, are UTF-8 and
    well-formed XML of the plain kind that presets, host states and
    preferences are written in: an optional declaration, comments, one root
    element nested at most maxPlainXmlDepth deep, quoted attributes, and only
    the five predefined or numeric character references. No DOCTYPE, no
    entities of its own, no processing instructions past the declaration.

    JUCE's XML parser loops for ever or recurses without bound on some broken
    text (a declaration inside an attribute, for one), and expands entities a
    file declares; text that passes this check never reaches those paths. */
bool isPlainXml (const void* data, std::size_t size);

constexpr int maxPlainXmlDepth = 32;

/** Parses bytes with JUCE's parser once isPlainXml accepts them; nullptr when
    it doesn't or JUCE finds no element. */
std::unique_ptr<juce::XmlElement> parsePlainXml (const void* data, std::size_t size);

} // namespace quillmoor
