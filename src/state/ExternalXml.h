#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace quillmoor
{

/** What reading external XML gave: the root element, or why there is none. */
struct ExternalXml
{
    std::unique_ptr<juce::XmlElement> root;
    juce::String error; ///< empty when root is set

    explicit operator bool() const noexcept { return root != nullptr; }
};

constexpr int maxExternalXmlDepth = 32;

/** Reads XML that comes from outside the instance (preset files, host
    states, the preferences file) with Expat, never with JUCE's parser.

    The bytes are UTF-8 whatever their declaration says, and end at their
    end or a first zero byte. They must be well-formed XML of the plain kind
    those files are written in: no DOCTYPE (so no entities of their own), no
    processing instructions, elements nested at most maxExternalXmlDepth deep.
    Text content is dropped: none of those files has any.

    Character references to C0 controls (&#1; and the like) are not XML, but
    JUCE writes a control character in an attribute that way, so a preset
    name holding one stays readable: such a reference reads as its
    character. */
ExternalXml readExternalXml (const void* data, std::size_t size);

} // namespace quillmoor
