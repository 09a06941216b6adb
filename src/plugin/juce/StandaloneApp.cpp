// The standalone app: JUCE's standalone window (editor, "Options" button with
// the audio and MIDI settings) around the same processor as the plug-ins. Our
// own application class only so that the window's settings (audio device,
// last state) live in the maker folder beside Quillmoor.prefs rather than in
// JUCE's default ~/.config/Quillmoor.settings, and so that the signals a
// desktop ends it with quit it as its window's close button does.

#include <juce_core/system/juce_TargetPlatform.h>
#include <juce_audio_plugin_client/utility/juce_CheckSettingMacros.h>
#include <juce_audio_plugin_client/utility/juce_IncludeSystemHeaders.h>
#include <juce_audio_plugin_client/utility/juce_IncludeModuleHeaders.h>

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "plugin/juce/QuitSignals.h"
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

        // SIGTERM (the desktop's logout, a service manager), SIGINT (Ctrl+C)
        // and SIGHUP (the terminal closing) go the way of a quit request.
        quitSignals = std::make_unique<QuitSignals> ([this] { systemRequestedQuit(); });
    }

    void shutdown() override
    {
        quitSignals = nullptr;

        // However the app is ended (window, menu, a signal), the sound is kept.
        if (window != nullptr)
            window->pluginHolder->savePluginState();

        // The audio settings dialog listens to the window's device manager,
        // so when the app ends with it open, it goes first rather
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
    std::unique_ptr<QuitSignals> quitSignals;
};

} // namespace quillmoor

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new quillmoor::StandaloneApp(); }
