/*
 * Checks the filter that stands between outside bytes and JUCE's XML parser: isPlainXml gives a
 * verdict on raw text, and parsePlainXml gives null for the texts refused here. The cases go from
 * text that must pass, such as the plugin's own saved state, to text that must not. The last test
 * sends one bad file through two entry points, saved state and preset file, and expects the
 * processor's state to stay the same byte for byte.
 */
#include "plugin/PluginProcessor.h"
#include "state/PlainXml.h"
#include "state/StateBlob.h"

#include <gtest/gtest.h>

#include <string>

using namespace quillmoor;

namespace
{
bool plain (const std::string& text) { return isPlainXml (text.data(), text.size()); }

// Builds depth elements inside one another, with nothing in the innermost, so the nesting limit
// can be tried exactly and one past it.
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

TEST (PlainXml, AcceptsWhatStatesPresetsAndPreferencesAreWrittenIn)
{
    QuillmoorAudioProcessor processor;
    processor.presetState.setName ("Tab\t<&>\"'\x01 \xc3\xa9t\xc3\xa9");
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    const auto roundTrip = unwrapStateXml (blob.getData(), (int) blob.getSize());
    ASSERT_NE (roundTrip, nullptr);
    // Compared with the stored name, not the literal above, so whatever setName does to the
    // control character is allowed for.
    EXPECT_EQ (roundTrip->getChildByName (presetNameTag.toString())->getStringAttribute (presetNameTag),
               processor.presetState.name());

    for (const auto* text : {
             "<a/>",
             "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c --><a x='1' y = \"&lt;&#65;&#x1F600;\"/>\n",
             "<PROPERTIES>\n  <VALUE name=\"k\" val=\"v\"/>\n  text &amp; more > <![CDATA[<raw>]]><!-- -->\n</PROPERTIES >" })
        EXPECT_TRUE (plain (text)) << text;

    EXPECT_TRUE (plain (nested (maxPlainXmlDepth)));
}

TEST (PlainXml, RefusesWhatJuceMightNotSurvive)
{
    // The length of 7 is 4 bytes of element, the zero and 2 more bytes; without it the string
    // would stop at the zero and the case would test nothing.
    const std::string zeroInside ("<a/>\0<b", 7);
    EXPECT_TRUE (plain (zeroInside)) << "the text ends at the first zero byte";

    struct Case { const char* why; std::string text; };
    const Case cases[] = {
        { "empty", "" },
        { "only a declaration", "<?xml version=\"1.0\"?>" },
        { "declaration inside an attribute", "<P>\n<V name=\"edit\"rsion=\"1.0\"<?xml version=\"1 e?>\"/></P>" },
        { "unquoted attribute", "<a x=1/>" },
        { "attribute without a space", "<a x=\"1\"y=\"2\"/>" },
        { "'<' in an attribute", "<a x=\"<\"/>" },
        { "end tag of another element", "<a><b></a></b>" },
        { "no end tag", "<a><b/>" },
        { "two roots", "<a/><b/>" },
        { "text after the root", "<a/>x" },
        { "DOCTYPE with an entity", "<!DOCTYPE a [<!ENTITY e \"<a>&e;</a>\">]><a>&e;</a>" },
        { "an entity of its own", "<a>&e;</a>" },
        { "character zero", "<a x=\"&#0;\"/>" },
        { "a surrogate", "<a>&#xD800;</a>" },
        { "past the last character", "<a>&#x110000;</a>" },
        { "too many digits", "<a>&#00000065;</a>" },
        { "bare ampersand", "<a>fish & chips</a>" },
        { "processing instruction in content", "<a><?pi x?></a>" },
        { "unterminated comment", "<a><!-- </a>" },
        { "unterminated CDATA", "<a><![CDATA[ </a>" },
        { "too deep", nested (maxPlainXmlDepth + 1) },
        { "ends inside a UTF-8 character", "<a>\xc3" },
        { "not UTF-8", "<a>\xff</a>" },
    };

    for (const auto& c : cases)
    {
        EXPECT_FALSE (plain (c.text)) << c.why;
        // parsePlainXml has to refuse the same text, so callers that go straight to it get null
        // and not a partial tree.
        EXPECT_EQ (parsePlainXml (c.text.data(), c.text.size()), nullptr) << c.why;
    }
}

TEST (PlainXml, HostileFilesChangeNothingWhereverTheyComeIn)
{
    // JUCE's parser never returns on this one; it must be turned away first.
    juce::MemoryBlock hang;
    // Fatal, since an empty block in place of the file would be refused too and the rest would
    // prove nothing.
    ASSERT_TRUE (juce::File (QUILLMOOR_FUZZ_CORPUS_DIR "/PreferencesFuzz/xml-declaration-inside-an-attribute.prefs")
                     .loadFileAsData (hang));

    QuillmoorAudioProcessor processor;
    // Moves the state away from the start-up preset, so that a refused load which reset anything
    // would show in the comparison.
    processor.presetState.setName ("Mine");
    processor.apvts.getParameter ("Drive")->setValueNotifyingHost (0.25f);
    juce::MemoryBlock before;
    processor.getStateInformation (before);

    juce::MemoryOutputStream wrapped;
    wrapped.writeInt (0x21324356);
    wrapped.writeInt ((int) hang.getSize());
    wrapped.write (hang.getData(), hang.getSize());
    processor.setStateInformation (wrapped.getData(), (int) wrapped.getDataSize());

    const auto presetFile = juce::File::createTempFile (".qmp");
    ASSERT_TRUE (presetFile.replaceWithData (hang.getData(), hang.getSize()));
    EXPECT_FALSE (loadPresetFile (presetFile, processor.apvts, nullptr).wasOk());
    presetFile.deleteFile();

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    EXPECT_EQ (after, before);
}
