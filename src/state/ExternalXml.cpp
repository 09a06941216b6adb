#include "state/ExternalXml.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quillmoor
{

namespace
{

std::string_view textUpToFirstZero (const void* data, std::size_t size)
{
    const auto* chars = static_cast<const char*> (data);
    const auto* zero = static_cast<const char*> (std::memchr (chars, 0, size));
    return { chars, zero != nullptr ? (std::size_t) (zero - chars) : size };
}

// A C0 control (other than tab, line feed and carriage return) cannot be
// written in XML, not even as a reference, yet JUCE writes one in an attribute
// as "&#1;". Before Expat sees the text, each such reference is turned into one
// to the noncharacter standing for it (U+FDD0 + the control's code; Unicode
// keeps those 32 for a program's own use), and back once read.
constexpr juce::juce_wchar controlStandIn = 0xFDD0;

bool isControlXmlForbids (long code) { return code >= 1 && code < 0x20 && code != '\t' && code != '\n' && code != '\r'; }

/** The numeric character reference at text[pos] ("&#65;", "&#x41;"): its
    code and length, or nothing when there is none there. */
std::optional<std::pair<long, std::size_t>> characterReferenceAt (std::string_view text, std::size_t pos)
{
    if (text.compare (pos, 2, "&#") != 0)
        return std::nullopt;

    auto i = pos + 2;
    const bool hex = i < text.size() && text[i] == 'x';
    if (hex)
        ++i;

    long code = 0;
    const auto firstDigit = i;

    // Eight digits reach past every code point; longer references are left to Expat.
    for (; i < text.size() && i - firstDigit < 8; ++i)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[i]);

        if (digit < 0 || (! hex && digit > 9))
            break;

        code = code * (hex ? 16 : 10) + digit;
    }

    if (i == firstDigit || i >= text.size() || text[i] != ';')
        return std::nullopt;

    return std::make_pair (code, i + 1 - pos);
}

/** The text with every control reference turned into its stand-in's, or
    nothing when it holds none (the usual case, read as it is). */
std::optional<std::string> withControlReferencesStoodIn (std::string_view text)
{
    std::optional<std::string> rewritten;
    std::size_t copiedUpTo = 0;

    for (auto pos = text.find ("&#"); pos != std::string_view::npos; pos = text.find ("&#", pos + 1))
    {
        const auto reference = characterReferenceAt (text, pos);

        if (! reference || ! isControlXmlForbids (reference->first))
            continue;

        if (! rewritten)
            rewritten.emplace();

        rewritten->append (text.substr (copiedUpTo, pos - copiedUpTo));
        rewritten->append ("&#x" + juce::String::toHexString ((int) (controlStandIn + reference->first)).toStdString() + ";");
        copiedUpTo = pos + reference->second;
    }

    if (rewritten)
        rewritten->append (text.substr (copiedUpTo));

    return rewritten;
}

juce::String withStandInsRestored (const juce::String& value)
{
    juce::String restored;
    restored.preallocateBytes (value.getNumBytesAsUTF8());

    for (auto p = value.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const auto control = (long) c - (long) controlStandIn;
        restored += isControlXmlForbids (control) ? (juce::juce_wchar) control : c;
    }

    return restored;
}

/** Builds the element tree from Expat's callbacks, and stops it at anything
    these files never hold. */
class TreeBuilder
{
public:
    TreeBuilder (XML_Parser p, bool restoreStandIns) : parser (p), restoreControls (restoreStandIns)
    {
        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, startElement, endElement);
        XML_SetStartDoctypeDeclHandler (parser, startDoctype);
        XML_SetProcessingInstructionHandler (parser, processingInstruction);
        XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);
    }

    juce::String refusal;
    std::unique_ptr<juce::XmlElement> root;

private:
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    XML_Parser parser;
    bool restoreControls;
    std::vector<OpenElement> open;

    static TreeBuilder& of (void* userData) { return *static_cast<TreeBuilder*> (userData); }

    void refuse (const juce::String& why)
    {
        refusal = "line " + juce::String ((juce::int64) XML_GetCurrentLineNumber (parser)) + ": " + why;
        XML_StopParser (parser, XML_FALSE);
    }

    juce::String textOf (const XML_Char* utf8) const
    {
        auto text = juce::String::fromUTF8 (utf8);
        return restoreControls ? withStandInsRestored (text) : text;
    }

    static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& self = of (userData);

        if ((int) self.open.size() >= maxExternalXmlDepth)
            return self.refuse ("elements nested deeper than " + juce::String (maxExternalXmlDepth));

        auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));

        // Expat has already refused a name given twice.
        for (auto* a = attributes; *a != nullptr; a += 2)
            element->setAttribute (juce::Identifier (juce::String::fromUTF8 (a[0])), self.textOf (a[1]));

        self.open.push_back ({ std::move (element), {} });
    }

    static void XMLCALL endElement (void* userData, const XML_Char*)
    {
        auto& self = of (userData);
        auto closed = std::move (self.open.back());
        self.open.pop_back();

        // Prepending costs nothing where appending walks the list, so many
        // children cost time in proportion to their number.
        for (auto child = closed.children.rbegin(); child != closed.children.rend(); ++child)
            closed.element->prependChildElement (child->release());

        if (self.open.empty())
            self.root = std::move (closed.element);
        else
            self.open.back().children.push_back (std::move (closed.element));
    }

    static void XMLCALL startDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        of (userData).refuse ("a DOCTYPE, which these files never hold");
    }

    static void XMLCALL processingInstruction (void* userData, const XML_Char*, const XML_Char*)
    {
        of (userData).refuse ("a processing instruction, which these files never hold");
    }
};

struct ParserDeleter
{
    void operator() (XML_Parser parser) const { XML_ParserFree (parser); }
};

} // namespace

ExternalXml readExternalXml (const void* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return { nullptr, "no text" };

    const auto original = textUpToFirstZero (data, size);
    const auto rewritten = withControlReferencesStoodIn (original);
    const std::string_view text = rewritten ? std::string_view (*rewritten) : original;

    // UTF-8 whatever the declaration says: every file of ours is written so.
    const std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeleter> parser (XML_ParserCreate ("UTF-8"));

    if (parser == nullptr)
        return { nullptr, "out of memory" };

    TreeBuilder builder (parser.get(), rewritten.has_value());

    // Expat takes an int's worth at a time.
    constexpr std::size_t chunk = 1u << 30;
    auto status = XML_STATUS_OK;

    for (std::size_t done = 0; status == XML_STATUS_OK;)
    {
        const auto length = std::min (chunk, text.size() - done);
        const bool last = done + length == text.size();
        status = XML_Parse (parser.get(), text.data() + done, (int) length, last ? XML_TRUE : XML_FALSE);
        done += length;

        if (last)
            break;
    }

    if (status != XML_STATUS_OK || builder.root == nullptr)
    {
        if (builder.refusal.isNotEmpty())
            return { nullptr, builder.refusal };

        return { nullptr, "line " + juce::String ((juce::int64) XML_GetCurrentLineNumber (parser.get())) + ", column "
                              + juce::String ((juce::int64) XML_GetCurrentColumnNumber (parser.get())) + ": "
                              + juce::String (XML_ErrorString (XML_GetErrorCode (parser.get()))) };
    }

    return { std::move (builder.root), {} };
}

} // namespace quillmoor
