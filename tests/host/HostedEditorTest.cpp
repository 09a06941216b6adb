// The real module's editor, opened through JUCE's VST3 hosting in a real
// window and patched with real pointer events (xdotool), as a user would.

#include "support/PluginHost.h"
#include "support/RealPointer.h"
#include "state/Preferences.h"

#include <gtest/gtest.h>

using quillmoor::test::PluginHost;

using quillmoor::test::pumpMessages;
using quillmoor::test::RealPointer;

TEST (HostedEditor, OpensAtItsSizeAndPatchesACableWithTheMouse)
{
    quillmoor::preferencesFileLocation().deleteFile(); // no size left by an earlier window
    auto plugin = PluginHost::load();
    ASSERT_NE (plugin, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setTopLeftPosition (30, 30);
    editor->setVisible (true);
    pumpMessages (600);

    EXPECT_EQ (editor->getWidth(), 640);
    EXPECT_EQ (editor->getHeight(), 400);

    // Jack centres on the 640 x 400 panel: LFO 2 out, RES in.
    const auto origin = editor->getScreenPosition();
    const auto lfo2 = origin + juce::Point<int> (623, 236);
    const auto res = origin + juce::Point<int> (293, 108);

    RealPointer::drag (lfo2, res);
    pumpMessages (150);

    auto* source = plugin->getParameters()[21]; // Resonance Mod Source
    EXPECT_EQ (source->getName (100), "Resonance Mod Source");
    EXPECT_NEAR (source->getValue(), 2.0f / 3.0f, 1e-4f);
    EXPECT_EQ (plugin->getParameters()[22]->getValue(), 0.0f); // the depth is left alone

    editor = nullptr;
    pumpMessages (100);
}
