// The standalone app: JUCE's standalone window (editor, "Options" button with
// the audio and MIDI settings) around the same processor as the plug-ins. Our
// own application class only so that the window's settings (audio device,
// last state) live in the maker folder beside Quillmoor.prefs rather than in
// JUCE's default ~/.config/Quillmoor.settings.

#include <juce_core/system/juce_TargetPlatform.h>
#include <juce_audio_plugin_client/utility/juce_CheckSettingMacros.h>
#include <juce_audio_plugin_client/utility/juce_IncludeSystemHeaders.h>
#include <juce_audio_plugin_client/utility/juce_IncludeModuleHeaders.h>

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "state/Preferences.h"

namespace quillmoor
{

class StandaloneApp : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override    { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override          { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // The file is created when there is something to keep (on quit or
        // after a settings change), not at start-up.
        auto settings = std::make_unique<juce::PropertiesFile> (standaloneSettingsLocation(), preferencesOptions());

        window = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            settings.release(), true);

        window->setVisible (true);
    }

    void shutdown() override
    {
        // However the app is ended (window, menu, Ctrl+C), the sound is kept.
        if (window != nullptr)
            window->pluginHolder->savePluginState();

        // The audio settings dialog listens to the window's device manager,
        // so when the app ends with it open (Ctrl+C), it goes first rather
        // than with JUCE's last clean-up. Such dialogs delete themselves
        // when dismissed anyway; this is only sooner.
        auto& modal = *juce::ModalComponentManager::getInstance();
        for (int i = modal.getNumModalComponents(); --i >= 0;)
            if (auto* dialog = dynamic_cast<juce::DialogWindow*> (modal.getModalComponent (i)))
                delete dialog;

        window = nullptr;
    }

    void systemRequestedQuit() override
    {
        // A dialog still open (audio settings, file chooser) closes first.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, []
            {
                if (auto* app = JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
            return;
        }

        quit();
    }

private:
    std::unique_ptr<juce::StandaloneFilterWindow> window;
};

} // namespace quillmoor

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new quillmoor::StandaloneApp(); }
