#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace quillmoor
{

/** Keys of the per-user preferences file. */
namespace PreferenceKeys
{
    inline constexpr const char* editorWidth = "editor_width";
    inline constexpr const char* editorHeight = "editor_height";
}

juce::PropertiesFile::Options preferencesOptions();

/** Quillmoor.prefs in the maker folder beside the presets, where Linux users
    look for settings (JUCE's own default would be a new folder in $HOME). */
juce::File preferencesFileLocation();

/** Where a preferences file that is not text is moved, beside the preferences. */
juce::File unreadablePreferencesLocation();

/** Reads the preferences file; the file and its folder are written only when
    a preference is saved. */
std::unique_ptr<juce::PropertiesFile> createPreferencesFile();

/** The standalone app's own settings (audio device, last state), in the same
    folder as the preferences. */
juce::File standaloneSettingsLocation();

} // namespace quillmoor
