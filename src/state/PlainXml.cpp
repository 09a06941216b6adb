/*
 * Checks bytes against a small, strict subset of XML before JUCE's parser gets them. isPlainXml
 * tests them as UTF-8, then runs a recursive-descent scanner over the text before the first zero
 * byte. The scanner's methods share one position and leave it just past what they accepted; a
 * rejected construct fails the whole document, so nothing needs to restore the position.
 * parsePlainXml runs the check itself and then parses the same cut text.
 */
#include "state/PlainXml.h"
#include "state/Utf8Text.h"

#include <cstring>
#include <string_view>

namespace quillmoor
{

namespace
{

/** One forward pass over the text; every step moves on or fails, so the
    check takes time in proportion to the length whatever the bytes are. */
class PlainXmlScanner
{
public:
    explicit PlainXmlScanner (std::string_view textToCheck) : text (textToCheck) {}

    bool isPlainDocument()
    {
        skipPrefix ("\xEF\xBB\xBF");

        if (skipPrefix ("<?xml") && ! readDeclaration())
            return false;

        // The root is depth 1. Reaching the end is required, so a second root or stray text after
        // the first fails.
        return readMisc() && readElement (1) && readMisc() && pos == text.size();
    }

private:
    std::string_view text;
    std::size_t pos = 0;

    bool atEnd() const { return pos >= text.size(); }
    // Past the end this gives a zero character, which can't occur in the text itself because that
    // is cut at the first zero. It is no space, quote, name character or '<', so the callers'
    // tests simply fail there.
    char peek (std::size_t ahead = 0) const { return pos + ahead < text.size() ? text[pos + ahead] : '\0'; }
    // substr throws when pos is beyond the end, so pos may reach text.size() but must not pass it.
    bool startsWith (std::string_view prefix) const { return text.substr (pos, prefix.size()) == prefix; }

    bool skipPrefix (std::string_view prefix)
    {
        if (! startsWith (prefix))
            return false;

        pos += prefix.size();
        return true;
    }

    static bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool isNameStart (char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; }
    static bool isNameChar (char c) { return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

    void skipSpace()
    {
        while (! atEnd() && isSpace (peek()))
            ++pos;
    }

    /** Moves past the next occurrence of terminator; false when there is none. */
    bool skipPast (std::string_view terminator)
    {
        const auto found = text.find (terminator, pos);

        if (found == std::string_view::npos)
            return false;

        pos = found + terminator.size();
        return true;
    }

    bool readDeclaration()
    {
        // Only the extent is checked, not the contents. Refusing '<' and '>' in between keeps a ?>
        // inside some later attribute or text from being taken for the end of an unclosed
        // declaration.
        const auto close = text.find ("?>", pos);

        if (close == std::string_view::npos || text.substr (pos, close - pos).find_first_of ("<>") != std::string_view::npos)
            return false;

        pos = close + 2;
        return true;
    }

    /** Spaces and comments, where they may stand outside the root. */
    bool readMisc()
    {
        for (;;)
        {
            skipSpace();

            if (! startsWith ("<!--"))
                return true;

            // The opener's dashes are passed first, or an opener followed directly by '>' would
            // count as a closed comment.
            pos += 4;

            if (! skipPast ("-->"))
                return false;
        }
    }

    std::string_view readName()
    {
        const auto start = pos;

        if (! isNameStart (peek()))
            return {};

        while (! atEnd() && isNameChar (peek()))
            ++pos;

        return text.substr (start, pos - start);
    }

    /** After '&': one of the predefined names or a character number that
        names a character (not zero, not a surrogate), then ';'. */
    bool readReference()
    {
        for (const auto* name : { "lt;", "gt;", "amp;", "quot;", "apos;" })
            if (skipPrefix (name))
                return true;

        if (! skipPrefix ("#"))
            return false;

        const bool hex = skipPrefix ("x");
        // Enough digits for the highest character, 10FFFF or 1114111, while the largest value that
        // can build up, FFFFFF, still fits a 32-bit long. Hex 41 gives 4, then 4 * 16 + 1 = 65.
        // Leading zeros count towards the limit.
        const int maxDigits = hex ? 6 : 7;
        long code = 0;
        int digits = 0;

        for (; digits < maxDigits && ! atEnd(); ++digits, ++pos)
        {
            const auto c = peek();
            int digit = -1;

            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;

            if (digit < 0)
                break;

            code = code * (hex ? 16 : 10) + digit;
        }

        const bool namesACharacter = code > 0 && code <= 0x10FFFF && ! (code >= 0xD800 && code <= 0xDFFF);
        return digits > 0 && namesACharacter && skipPrefix (";");
    }

    bool readAttributeValue()
    {
        const auto quote = peek();

        if (quote != '"' && quote != '\'')
            return false;

        for (++pos; ! atEnd(); ++pos)
        {
            const auto c = peek();

            if (c == quote)
            {
                ++pos;
                return true;
            }

            if (c == '<')
                return false;

            if (c == '&')
            {
                ++pos;

                if (! readReference())
                    return false;

                --pos; // the loop steps past the ';'
            }
        }

        return false;
    }

    /** At '<' of a start tag: the element, its attributes, content and end tag. */
    bool readElement (int depth)
    {
        // readElement and readContent call each other, so this limit bounds the stack: with the
        // root at 1, an element at depth 33 fails.
        if (depth > maxPlainXmlDepth || ! skipPrefix ("<"))
            return false;

        const auto name = readName();

        if (name.empty())
            return false;

        for (;;)
        {
            // Comparing with this later shows whether any space was skipped. In a="1"b="2" the
            // second name starts at the same position and is refused; the tag's end needs no space
            // before it.
            const auto before = pos;
            skipSpace();

            if (skipPrefix ("/>"))
                return true;

            if (skipPrefix (">"))
                break;

            // An attribute must follow a space.
            if (pos == before || readName().empty())
                return false;

            skipSpace();

            if (! skipPrefix ("="))
                return false;

            skipSpace();

            if (! readAttributeValue())
                return false;
        }

        return readContent (depth) && readEndTag (name);
    }

    bool readEndTag (std::string_view name)
    {
        if (! skipPrefix ("</") || readName() != name)
            return false;

        skipSpace();
        return skipPrefix (">");
    }

    /** Text, child elements, comments and CDATA, up to the end tag's "</". */
    bool readContent (int depth)
    {
        for (;;)
        {
            if (atEnd())
                return false;

            const auto c = peek();

            if (c == '&')
            {
                ++pos;

                if (! readReference())
                    return false;

                continue;
            }

            if (c != '<')
            {
                ++pos;
                continue;
            }

            if (peek (1) == '/')
                return true;

            // Comments and CDATA are tried before readElement, which would take the '<' and fail
            // on the '!'. That failure is what turns away a DOCTYPE, and a processing instruction
            // fails likewise on its '?'.
            if (skipPrefix ("<!--"))
            {
                if (! skipPast ("-->"))
                    return false;
            }
            else if (skipPrefix ("<![CDATA["))
            {
                if (! skipPast ("]]>"))
                    return false;
            }
            else if (! readElement (depth + 1))
            {
                return false;
            }
        }
    }
};

// The view points into the caller's bytes, which must be non-null and outlive it.
std::string_view textUpToFirstZero (const void* data, std::size_t size)
{
    const auto* chars = static_cast<const char*> (data);
    const auto* zero = static_cast<const char*> (std::memchr (chars, 0, size));
    return { chars, zero != nullptr ? (std::size_t) (zero - chars) : size };
}

} // namespace

bool isPlainXml (const void* data, std::size_t size)
{
    if (data == nullptr || ! isUtf8Text (data, size))
        return false;

    return PlainXmlScanner (textUpToFirstZero (data, size)).isPlainDocument();
}

std::unique_ptr<juce::XmlElement> parsePlainXml (const void* data, std::size_t size)
{
    if (! isPlainXml (data, size))
        return nullptr;

    // Cut at the same place as in the check, so JUCE sees the text that passed and nothing after
    // it.
    const auto text = textUpToFirstZero (data, size);
    return juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
}

} // namespace quillmoor
