/*
 * Checks the XML reader that outside text passes through: what it accepts, what it refuses and
 * with what message, and that a refused text leaves the processor's state as it was. The first two
 * tests mostly call the reader directly, on strings written here or built by nesting and
 * repetition. The last goes in through a host's state and through a preset file, and compares the
 * saved state before and after.
 */
#include "plugin/PluginProcessor.h"
#include "state/ExternalXml.h"
#include "state/StateBlob.h"

#include <gtest/gtest.h>

#include <string>

using namespace quillmoor;

namespace
{
// Passes the length along with the pointer, so bytes after a zero are handed over too and the
// reader decides where the text ends.
ExternalXml read (const std::string& text) { return readExternalXml (text.data(), text.size()); }

// Builds one chain of elements, each inside the last, so depth equals the number of start tags:
// the limit of 32 is accepted and 33 is refused.
std::string nested (int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}
}

TEST (ExternalXml, ReadsWhatStatesPresetsAndPreferencesAreWrittenIn)
{
    // JUCE writes the controls as references XML has no place for; they come back.
    QuillmoorAudioProcessor processor;
    processor.presetState.setName ("Tab\t<&>\"'\x01\x0b\x1f \xc3\xa9t\xc3\xa9 \xef\xb7\x90");
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    // Shows that the name's control character really was saved as a reference, so the round trip
    // covers that case. The string takes an explicit length because the block is binary and may
    // hold zero bytes.
    ASSERT_NE (std::string (static_cast<const char*> (blob.getData()), blob.getSize()).find ("&#1;"), std::string::npos);
    const auto roundTrip = unwrapStateXml (blob.getData(), (int) blob.getSize());
    ASSERT_NE (roundTrip, nullptr);
    EXPECT_EQ (roundTrip->getChildByName (presetNameTag.toString())->getStringAttribute (presetNameTag),
               processor.presetState.name());

    for (const auto* text : {
             "<a/>",
             "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c --><a x='1' y = \"&lt;&#65;&#x1F600;\"/>\n",
             "<PROPERTIES>\n  <VALUE name=\"k\" val=\"v\"/>\n  text &amp; more > <![CDATA[<raw>]]><!-- -->\n</PROPERTIES >",
             "<a>&#00000065;</a>",
             "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a x=\"\xc3\xa9\"/>" })
        EXPECT_TRUE (read (text)) << text << ": " << read (text).error;

    EXPECT_TRUE (read (nested (maxExternalXmlDepth)));

    // Attributes and children in the file's order; the declared encoding
    // does not count, every file is UTF-8.
    const auto xml = read ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                           "<r b=\"2\" a=\"&#233;\"><x i=\"0\"/>text<y i=\"1\"><z/></y><x i=\"2\" v=\"\xc3\xa9\"/></r>");
    ASSERT_TRUE (xml);
    // The loose text between the children is dropped, attribute b stays ahead of a, and an
    // accented letter given as a reference or as UTF-8 bytes comes out as the same reference.
    EXPECT_EQ (xml.root->toString (juce::XmlElement::TextFormat().withoutHeader().singleLine()),
               "<r b=\"2\" a=\"&#233;\"><x i=\"0\"/><y i=\"1\"><z/></y><x i=\"2\" v=\"&#233;\"/></r>");

    // Many children keep their order (and are not appended one walk at a time).
    std::string many = "<r>";
    for (int i = 0; i < 100000; ++i)
        many += "<p i=\"" + std::to_string (i) + "\"/>";
    many += "</r>";
    const auto wide = read (many);
    ASSERT_TRUE (wide);
    EXPECT_EQ (wide.root->getNumChildElements(), 100000);
    EXPECT_EQ (wide.root->getFirstChildElement()->getIntAttribute ("i"), 0);
    EXPECT_EQ (wide.root->getChildElement (99999)->getIntAttribute ("i"), 99999);
}

TEST (ExternalXml, RefusesWhatTheseFilesNeverHoldWithAReason)
{
    // The length of 7 is spelt out because a string made from the bare literal would end at the
    // zero: four bytes of element, the zero, then two bytes that would be malformed if read.
    const std::string zeroInside ("<a/>\0<b", 7);
    EXPECT_TRUE (read (zeroInside)) << "the text ends at the first zero byte";

    struct Case { const char* why; std::string text; const char* reason; };
    const Case cases[] = {
        { "empty", "", "no text" },
        { "only a declaration", "<?xml version=\"1.0\"?>", "no element" },
        { "declaration inside an attribute", "<P>\n<V name=\"edit\"rsion=\"1.0\"<?xml version=\"1 e?>\"/></P>", "line 2" },
        { "unquoted attribute", "<a x=1/>", "" },
        { "attribute without a space", "<a x=\"1\"y=\"2\"/>", "" },
        { "an attribute twice", "<a><P id=\"x\" id=\"y\"/></a>", "duplicate attribute" },
        { "'<' in an attribute", "<a x=\"<\"/>", "" },
        { "end tag of another element", "<a><b></a></b>", "mismatched tag" },
        { "no end tag", "<a><b/>", "" },
        { "two roots", "<a/><b/>", "junk after document element" },
        { "text after the root", "<a/>x", "" },
        { "DOCTYPE with an entity", "<!DOCTYPE a [<!ENTITY e \"<a>&e;</a>\">]><a>&e;</a>", "DOCTYPE" },
        { "an empty DOCTYPE", "<!DOCTYPE a><a/>", "DOCTYPE" },
        { "an entity of its own", "<a>&e;</a>", "undefined entity" },
        { "character zero", "<a x=\"&#0;\"/>", "reference to invalid character number" },
        { "a control as a character", "<a x=\"\x01\"/>", "" },
        { "a surrogate", "<a>&#xD800;</a>", "" },
        { "a surrogate in UTF-8", "<a>\xed\xa0\x80</a>", "" },
        { "past the last character", "<a>&#x110000;</a>", "" },
        { "bare ampersand", "<a>fish & chips</a>", "" },
        { "processing instruction in content", "<a><?pi x?></a>", "processing instruction" },
        { "processing instruction before the root", "<?xml-stylesheet href=\"x\"?><a/>", "processing instruction" },
        { "unterminated comment", "<a><!-- </a>", "" },
        { "unterminated CDATA", "<a><![CDATA[ </a>", "" },
        { "too deep", nested (maxExternalXmlDepth + 1), "nested deeper than 32" },
        { "ends inside a UTF-8 character", "<a>\xc3", "" },
        { "not UTF-8", "<a>\xff</a>", "" },
        { "UTF-16", std::string ("\xff\xfe<\0a\0/\0>\0", 10), "" },
    };

    for (const auto& c : cases)
    {
        const auto result = read (c.text);
        EXPECT_FALSE (result) << c.why;
        EXPECT_TRUE (result.error.isNotEmpty()) << c.why;
        EXPECT_TRUE (result.error.contains (c.reason)) << c.why << ": " << result.error;
    }
}

TEST (ExternalXml, HostileFilesChangeNothingWhereverTheyComeIn)
{
    // JUCE's parser never returns on this one; it must be turned away first.
    juce::MemoryBlock hang;
    ASSERT_TRUE (juce::File (QUILLMOOR_FUZZ_CORPUS_DIR "/PreferencesFuzz/xml-declaration-inside-an-attribute.prefs")
                     .loadFileAsData (hang));

    QuillmoorAudioProcessor processor;
    // Sets a name and a Drive value so that a load which reset the processor would alter the saved
    // state and be caught.
    processor.presetState.setName ("Mine");
    processor.apvts.getParameter ("Drive")->setValueNotifyingHost (0.25f);
    juce::MemoryBlock before;
    processor.getStateInformation (before);

    // Puts the text behind two ints, the second its length in bytes, because setStateInformation
    // takes a binary block rather than bare XML.
    juce::MemoryOutputStream wrapped;
    wrapped.writeInt (0x21324356);
    wrapped.writeInt ((int) hang.getSize());
    wrapped.write (hang.getData(), hang.getSize());
    processor.setStateInformation (wrapped.getData(), (int) wrapped.getDataSize());

    const auto presetFile = juce::File::createTempFile (".qmp");
    ASSERT_TRUE (presetFile.replaceWithData (hang.getData(), hang.getSize()));
    // EXPECT rather than ASSERT, so a failure here still goes on to delete the temporary file.
    EXPECT_FALSE (loadPresetFile (presetFile, processor.apvts, nullptr).wasOk());
    presetFile.deleteFile();

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    EXPECT_EQ (after, before);
}
