// The footer's menus and save dialog in a real window: they open without a
// modal loop, so the caller returns at once and the message loop keeps running.

#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "state/PresetLibrary.h"
#include "support/RealPointer.h"

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
/** Lets the message loop run until `condition` holds; false if it never does. */
template <typename Condition>
bool pumpUntil (Condition&& condition)
{
    for (int i = 0; i < 500 && ! condition(); ++i)
        pumpMessages (10);
    return condition();
}

/** An open pop-up menu's item (in a window other than the editor's), found
    by its text as a screen reader finds it. */
juce::Component* openMenuItem (const juce::String& text)
{
    std::function<juce::Component* (juce::Component&)> search = [&] (juce::Component& parent) -> juce::Component*
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* handler = child->getAccessibilityHandler())
                if (handler->getTitle() == text)
                    return child;

            if (auto* found = search (*child))
                return found;
        }
        return nullptr;
    };

    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window->isShowing() && dynamic_cast<juce::AudioProcessorEditor*> (window) == nullptr)
            if (auto* found = search (*window))
                return found;

    return nullptr;
}

void clickOnScreen (const juce::Component& component)
{
    RealPointer::click (component.localPointToGlobal (component.getLocalBounds().getCentre()));
}

/** Chooses a menu item as a screen reader does; a pointer click needs the
    menu's hover tracking, which depends on timing. */
void choose (juce::Component& item)
{
    ASSERT_NE (item.getAccessibilityHandler(), nullptr);
    EXPECT_TRUE (item.getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press));
}

struct FooterWindow : ::testing::Test
{
    void SetUp() override
    {
        presetsDirectory().deleteRecursively();
        presetsDirectory().createDirectory();

        for (const auto& [name, cutoff] : { std::pair { "a1", 3000.0f }, { "B2", 2000.0f }, { "b10", 1000.0f } })
        {
            QuillmoorAudioProcessor source;
            auto* parameter = source.apvts.getParameter ("Cutoff");
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (cutoff));
            ASSERT_TRUE (savePresetFile (source.apvts.copyState(), presetFileFor (name)).wasOk());
        }

        editor.reset (static_cast<QuillmoorAudioProcessorEditor*> (processor.createEditor()));
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setTopLeftPosition (40, 40);
        editor->setVisible (true);
        pumpMessages (200);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        editor = nullptr;
        pumpMessages (50);
        presetsDirectory().deleteRecursively();
    }

    Footer& footer() { return editor->getMainComponent().footer; }

    float cutoff() { return processor.apvts.getRawParameterValue ("Cutoff")->load(); }

    QuillmoorAudioProcessor processor;
    std::unique_ptr<QuillmoorAudioProcessorEditor> editor;
};
} // namespace

TEST_F (FooterWindow, PresetMenuOpensWithoutBlockingAndLoadsTheChosenPreset)
{
    clickOnScreen (footer().getPresetButton());

    // The click has returned with the menu still open.
    ASSERT_TRUE (pumpUntil ([] { return openMenuItem ("b10") != nullptr; }));
    EXPECT_NE (openMenuItem ("SAVE PRESET..."), nullptr);
    EXPECT_NE (openMenuItem ("a1"), nullptr);

    choose (*openMenuItem ("b10"));
    ASSERT_TRUE (pumpUntil ([&] { return processor.presetState.name() == "b10"; }));
    EXPECT_EQ (cutoff(), 1000.0f);
    EXPECT_EQ (openMenuItem ("a1"), nullptr);
}

TEST_F (FooterWindow, SettingsMenuRunsTheChosenEntry)
{
    auto* parameter = processor.apvts.getParameter ("Cutoff");
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (800.0f));

    clickOnScreen (footer().getMenuButton());
    ASSERT_TRUE (pumpUntil ([] { return openMenuItem ("INITIALIZE PARAMETERS") != nullptr; }));
    EXPECT_NE (openMenuItem ("QUILLMOOR V " QUILLMOOR_PROJECT_VERSION), nullptr);
    EXPECT_EQ (cutoff(), 800.0f);

    choose (*openMenuItem ("INITIALIZE PARAMETERS"));
    EXPECT_TRUE (pumpUntil ([&] { return cutoff() == 11000.0f; }));
}

TEST_F (FooterWindow, ClosingTheEditorWithAMenuOpenIsSafe)
{
    footer().showPresetMenu();
    ASSERT_TRUE (pumpUntil ([] { return openMenuItem ("b10") != nullptr; }));

    editor = nullptr;
    EXPECT_TRUE (pumpUntil ([] { return openMenuItem ("b10") == nullptr; }));
    EXPECT_EQ (processor.presetState.name(), "Dazar_Avo"); // the start-up preset, nothing loaded since
}

TEST_F (FooterWindow, SavePresetOpensTheDialogWithoutBlocking)
{
    footer().showPresetMenu();
    ASSERT_TRUE (pumpUntil ([] { return openMenuItem ("SAVE PRESET...") != nullptr; }));
    choose (*openMenuItem ("SAVE PRESET..."));

    ASSERT_TRUE (pumpUntil ([&] { return footer().getSaveChooser() != nullptr; }));

    // The dialog's answer, as the user would give it.
    footer().savePresetTo (presetsDirectory().getChildFile ("Bass"));
    EXPECT_TRUE (presetFileFor ("Bass").existsAsFile());
    EXPECT_EQ (processor.presetState.name(), "Bass");

    // Closing the editor closes the dialog with it.
    editor = nullptr;
    pumpMessages (100);
}
